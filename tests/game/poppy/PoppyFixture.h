#pragma once
// The heroine's and the bubble's tests: the toolkit fixture (sound tones, the game's test
// assets first, fresh debounce keys and sound player), a fresh GameManager and an empty
// skeleton cache after each test, and helpers to read what a skeleton slot shows.
#include <string>

#include "engine/events/Touch.h"
#include "engine/skeleton/AtlasPage.h"
#include "engine/skeleton/AtlasRegion.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Slot.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/touch/ZKTouchEvent.h"
#include "game/GameManager.h"
#include "tests/game/toolkit/ToolkitFixture.h"

namespace poppy_test {

class PoppyTestBase : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    GameManager::destroyInstance();
  }
  void TearDown() override {
    GameManager::destroyInstance();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ToolkitTest::TearDown();
  }

  // What the slot shows: the picture file of a replacement image, else the region's name of
  // the skeleton's own attachment; "" for an empty or unknown slot.
  static std::string shown(ZKSkeletonAnimation* skeleton, const std::string& slotName) {
    engine::skeleton::Slot* slot = skeleton->findSlot(slotName);
    if (!slot || !slot->getAttachment()) return "";
    const auto* attachment = slot->getAttachment();
    if (attachment->getType() != engine::skeleton::Attachment::Type::Region) return attachment->getName();
    const auto* region = static_cast<const engine::skeleton::RegionAttachment*>(attachment)->getRegion();
    if (!region) return attachment->getName();
    if (attachment->getName() == ZKSkeletonAnimation::kSlotAttachmentName) return region->page->name;
    return region->name;
  }

  // A touch event at a world point, as the framework hands it to a callback.
  struct TouchAt {
    explicit TouchAt(const engine::Vec2& p) {
      touch.setTouchInfo(0, p);
      event.touch = &touch;
      event.location = p;
    }
    engine::Touch touch;
    ZKTouchEvent event;
  };
};

}  // namespace poppy_test
