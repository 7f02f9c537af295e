/*
 * Looks up the parts of a loaded skeleton by name. Every lookup is a linear scan returning the
 * first match, so among duplicate names the earliest entry wins, and frequent callers do better to
 * keep the result.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {
namespace {

// Needs a public name field; skins and animations have getName() instead, hence their own loops
// below.
template <class T>
const T* findByName(const std::vector<std::unique_ptr<T>>& list, std::string_view name) {
  for (auto& item : list)
    if (item->name == name) return item.get();
  return nullptr;
}

// The position found equals the index field that the JSON reader gives bones and slots.
template <class T>
int indexByName(const std::vector<std::unique_ptr<T>>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace

const BoneData* SkeletonData::findBone(std::string_view name) const { return findByName(bones, name); }
int SkeletonData::findBoneIndex(std::string_view name) const { return indexByName(bones, name); }
const SlotData* SkeletonData::findSlot(std::string_view name) const { return findByName(slots, name); }
int SkeletonData::findSlotIndex(std::string_view name) const { return indexByName(slots, name); }
const EventData* SkeletonData::findEvent(std::string_view name) const { return findByName(events, name); }

const Skin* SkeletonData::findSkin(std::string_view name) const {
  for (auto& s : skins)
    if (s->getName() == name) return s.get();
  return nullptr;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
  for (auto& a : animations)
    if (a->getName() == name) return a.get();
  return nullptr;
}

}  // namespace engine::skeleton
