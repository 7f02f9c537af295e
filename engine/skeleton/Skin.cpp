/*
 * Keeps a skin's attachments in one list per slot index and finds them by a linear search on the
 * name, which addAttachment keeps unique within a slot.
 */
#include "engine/skeleton/Skin.h"

namespace engine::skeleton {

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
  if (slotIndex < 0 || !attachment) return;
  // Slots below the new index get empty lists: a first attachment for slot 5 makes lists 0 to 5.
  if (static_cast<size_t>(slotIndex) >= _bySlot.size()) _bySlot.resize(static_cast<size_t>(slotIndex) + 1);
  auto& entries = _bySlot[static_cast<size_t>(slotIndex)];
  for (auto& e : entries) {
    if (e.name == name) {
      // Assigning destroys the old attachment, so pointers to it from getAttachment end here.
      e.attachment = std::move(attachment);
      return;
    }
  }
  entries.push_back({name, std::move(attachment)});
}

const Attachment* Skin::getAttachment(int slotIndex, std::string_view name) const {
  if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _bySlot.size()) return nullptr;
  for (auto& e : _bySlot[static_cast<size_t>(slotIndex)])
    if (e.name == name) return e.attachment.get();
  return nullptr;
}

void Skin::forEach(const std::function<void(int, const std::string&, const Attachment&)>& fn) const {
  for (size_t i = 0; i < _bySlot.size(); ++i)
    for (auto& e : _bySlot[i]) fn(static_cast<int>(i), e.name, *e.attachment);
}

}  // namespace engine::skeleton
