#pragma once
// Which attachment a slot shows, keyed by attachment name (empty for none).
#include <string>

#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class AttachmentTimeline : public Timeline {
 public:
  AttachmentTimeline(int slotIndex, int keyCount);

  void setKey(int key, float time, std::string attachmentName);
  const std::string& getAttachmentName(int key) const { return _names[static_cast<size_t>(key)]; }

  void apply(Skeleton& skeleton, float time, float alpha) const override;
  void mixToSetup(Skeleton& skeleton, float alpha) const override;

 private:
  std::vector<std::string> _names;
};

}  // namespace engine::skeleton
