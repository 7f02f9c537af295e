#pragma once
// Everything loaded for one skeleton: bones, slots, skins, events and animations. Shared,
// read-only, by every Skeleton made from it; it must outlive them, and its atlas must outlive it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/Skin.h"
#include "engine/skeleton/SlotData.h"

namespace engine::skeleton {

class SkeletonData {
 public:
  SkeletonData() = default;
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  // Borrowed (owned by the data); null when there is none of that name.
  const BoneData* findBone(std::string_view name) const;
  int findBoneIndex(std::string_view name) const;  // -1 when none
  const SlotData* findSlot(std::string_view name) const;
  int findSlotIndex(std::string_view name) const;  // -1 when none
  const Skin* findSkin(std::string_view name) const;
  const EventData* findEvent(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;

  const std::vector<std::unique_ptr<BoneData>>& getBones() const { return bones; }
  const std::vector<std::unique_ptr<SlotData>>& getSlots() const { return slots; }
  const std::vector<std::unique_ptr<Skin>>& getSkins() const { return skins; }
  const std::vector<std::unique_ptr<EventData>>& getEvents() const { return events; }
  const std::vector<std::unique_ptr<Animation>>& getAnimations() const { return animations; }
  // The skin named "default", or null.
  const Skin* getDefaultSkin() const { return defaultSkin; }

  // Filled by the reader.
  std::string version;  // the editor version that wrote the file, e.g. "3.8.99"; empty when not given
  std::string hash;
  float width = 0, height = 0;
  std::vector<std::unique_ptr<BoneData>> bones;  // parents before children
  std::vector<std::unique_ptr<SlotData>> slots;  // in setup draw order
  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<EventData>> events;
  std::vector<std::unique_ptr<Animation>> animations;
};

}  // namespace engine::skeleton
