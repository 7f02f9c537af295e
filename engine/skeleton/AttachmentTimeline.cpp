/*
 * Switches a slot's attachment by key: apply takes the name stored at the index findKey gives and
 * has the skeleton look it up. Times and names are parallel arrays, sized together by the
 * constructor and filled by setKey.
 */
#include "engine/skeleton/AttachmentTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

AttachmentTimeline::AttachmentTimeline(int slotIndex, int keyCount)
    : Timeline(Type::Attachment, slotIndex), _names(static_cast<size_t>(keyCount)) {
  _times.resize(static_cast<size_t>(keyCount));
}

void AttachmentTimeline::setKey(int key, float time, std::string attachmentName) {
  _times[static_cast<size_t>(key)] = time;
  _names[static_cast<size_t>(key)] = std::move(attachmentName);
}

void AttachmentTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
  // An attachment cannot be blended, so it switches whole: alpha 0.4 leaves the slot alone, 0.5
  // changes it.
  if (alpha < 0.5f) return;
  int key = findKey(time);
  if (key < 0) return;
  const std::string& name = _names[static_cast<size_t>(key)];
  Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTargetIndex())];
  slot.setAttachment(name.empty() ? nullptr : skeleton.getAttachment(getTargetIndex(), name));
}

void AttachmentTimeline::mixToSetup(Skeleton& skeleton, float alpha) const {
  if (alpha < 0.5f) return;
  skeleton.setSlotToSetupAttachment(*skeleton.getSlots()[static_cast<size_t>(getTargetIndex())]);
}

}  // namespace engine::skeleton
