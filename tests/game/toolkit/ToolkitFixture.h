#pragma once
// The toolkit's tests: the sound channel fixture (test tones under "sound/"), the game's
// test pictures, particles and font first in the search paths, the shared sound player and
// the debounce keys fresh, and the shared random generator seeded. The toolkit's own
// process-wide state (the utility node's instances, the shape loader, the drag z-order
// counter, the tile-map helper) is reset after each test.
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/toolkit/JzUtils.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "game/toolkit/tilemap/TiledMapHelper.h"
#include "tests/sound/SoundChannelFixture.h"

namespace toolkit_test {

class ToolkitTest : public sound_test::SoundChannelTest {
 protected:
  void SetUp() override {
    SoundChannelTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/", true);
    Common::sound.setFirstPlaySeedForTests(7);
    ZKUtils::resetClickDebounce();
    ZKUtils::reseedRandomEngine(12345);
  }
  void TearDown() override {
    JzUtils::resetForTests();
    PhysicsLoader::getInstance()->resetForTests();
    Box2dHandlerHelper::resetZOrderCounterForTests();
    TiledMapHelper::destroy();
    Common::sound.resetForTests();
    ZKUtils::resetClickDebounce();
    ZKBase::resetGlobalState();
    SoundChannelTest::TearDown();
    engine::TextureCache::destroyInstance();
  }
  // Seconds on the virtual clock, frame by frame at 60 per second.
  void seconds(float s) { stepFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

}  // namespace toolkit_test
