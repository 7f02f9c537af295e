#pragma once
// The toolkit's tests: the sound channel fixture (test tones under "sound/"), the game's
// test pictures, particles and font first in the search paths, the shared sound player and
// the debounce keys fresh, and the shared random generator seeded.
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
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
