#pragma once
// A posed instance of SkeletonData: bones, slots, the current skin and draw order.
// Not thread-safe; one owner (usually a SkeletonAnimation node) poses and reads it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

class Skeleton {
 public:
  // `data` is borrowed and must outlive the skeleton. Starts in the setup pose with world
  // transforms computed.
  explicit Skeleton(const SkeletonData& data);
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  const SkeletonData& getData() const { return _data; }
  const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
  const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
  std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
  const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }
  // Borrowed; null for a skeleton without bones.
  Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }

  // Borrowed; null when there is none of that name.
  Bone* findBone(std::string_view name) const;
  int findBoneIndex(std::string_view name) const { return _data.findBoneIndex(name); }
  Slot* findSlot(std::string_view name) const;
  int findSlotIndex(std::string_view name) const { return _data.findSlotIndex(name); }

  void updateWorldTransform();
  void setToSetupPose();
  void setBonesToSetupPose();
  // Setup colours, setup attachments and the setup draw order.
  void setSlotsToSetupPose();
  void setSlotToSetupAttachment(Slot& slot);
  void setDrawOrderToSetupPose();

  // Switches skin (null: none, leaving only the default skin). Slots showing an attachment of
  // the old skin take the new skin's attachment of the same name; without an old skin every
  // slot takes the new skin's attachment named by its setup pose. False for an unknown name.
  bool setSkin(std::string_view name);
  void setSkin(const Skin* skin);
  const Skin* getSkin() const { return _skin; }

  // The attachment of that name for a slot: from the current skin, else the default skin.
  // Borrowed; null when neither has it.
  const Attachment* getAttachment(int slotIndex, std::string_view name) const;
  const Attachment* getAttachment(std::string_view slotName, std::string_view name) const;
  // Shows that attachment in the slot; an empty name empties the slot. False when the slot
  // or the attachment is missing.
  bool setAttachment(std::string_view slotName, std::string_view attachmentName);

  // Axis-aligned bounds, in skeleton space, of every region and mesh attachment shown
  // (bounding boxes excluded); a zero rectangle when nothing is shown. Needs current world transforms.
  Rect getBounds() const;

  Color4F color = Color4F::WHITE;
  float x = 0, y = 0;
  // Negative to flip.
  float scaleX = 1, scaleY = 1;

 private:
  const SkeletonData& _data;
  std::vector<std::unique_ptr<Bone>> _bones;
  std::vector<std::unique_ptr<Slot>> _slots;
  std::vector<Slot*> _drawOrder;
  const Skin* _skin = nullptr;
  mutable std::vector<float> _scratch;
};

}  // namespace engine::skeleton
