#pragma once
// A named set of attachments, keyed by slot and attachment name. Owns its attachments.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Skin {
 public:
  explicit Skin(std::string name) : _name(std::move(name)) {}
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  const std::string& getName() const { return _name; }
  // Takes the attachment over; replaces one of the same slot and name.
  void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
  // Borrowed; null when the skin has none of that slot and name.
  const Attachment* getAttachment(int slotIndex, std::string_view name) const;
  // Every entry: slot index, attachment name (the key, which may differ from the attachment's own), attachment.
  void forEach(const std::function<void(int slotIndex, const std::string& name, const Attachment&)>& fn) const;

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<Attachment> attachment;
  };
  std::string _name;
  std::vector<std::vector<Entry>> _bySlot;
};

}  // namespace engine::skeleton
