#pragma once
// A slot of a posed skeleton: the colour and the attachment its bone carries. Owned by its Skeleton.
#include "engine/base/Types.h"
#include "engine/skeleton/SlotData.h"

namespace engine::skeleton {

class Attachment;
class Bone;

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone);
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

  const SlotData& getData() const { return _data; }
  Bone& getBone() const { return _bone; }

  Color4F color = Color4F::WHITE;
  // Borrowed: from the skeleton data's skins or from whoever set it (who keeps it alive while set).
  const Attachment* getAttachment() const { return _attachment; }
  void setAttachment(const Attachment* attachment) { _attachment = attachment; }

 private:
  const SlotData& _data;
  Bone& _bone;
  const Attachment* _attachment = nullptr;
};

}  // namespace engine::skeleton
