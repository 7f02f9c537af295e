// Sound particles: the sound key made from the file name, played only when the sound table
// has it, and files that cannot be read.
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Creates particle systems from files and checks which sound, if any, creation starts. The tests
// that create a system fill the sound table through makeSound first, then ask the shared player
// about the key built from the path. The fixture resets that player after each test, so one test's
// sound cannot satisfy the next.
class ParticleSystemQuadExTest : public toolkit_test::ToolkitTest {};

TEST_F(ParticleSystemQuadExTest, TheSoundKeyIsEffectAndTheBareFileName) {
  struct Case {
    const char* file;
    const char* key;
  };
  // The key is what stands between the last slash and the last dot: "a/b/cheer.x.plist" loses
  // "a/b/" and ".plist" and keeps "cheer.x". A name lacking either the slash or the dot gives an
  // empty key.
  for (const Case& c : {Case{"particles/change01.plist", "Effect:change01"}, Case{"a/b/cheer.x.plist", "Effect:cheer.x"},
                        Case{"change01.plist", ""}, Case{"particles/change01", ""}, Case{"", ""}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(ParticleSystemQuadEx::soundKeyOf(c.file), c.key);
  }
}

TEST_F(ParticleSystemQuadExTest, PlaysTheFilesSoundWhenTheTableHasIt) {
  makeSound("Effect_change");
  ParticleSystemQuadEx* system = ParticleSystemQuadEx::create("particles/change01.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_TRUE(Common::sound.isPlaying("Effect:change01"));
}

TEST_F(ParticleSystemQuadExTest, PlaysNothingWithoutARowOrWithoutAFolder) {
  makeSound("Effect_change");
  ASSERT_NE(ParticleSystemQuadEx::create("particles/quiet01.plist"), nullptr);  // no "Effect:quiet01"
  EXPECT_FALSE(Common::sound.isPlayingOrPaused("Effect:quiet01"));
  // With the folder itself searched, the bare name loads. The silence then comes from the missing
  // slash, not from a failed load.
  engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/particles/", true);
  ASSERT_NE(ParticleSystemQuadEx::create("change01.plist"), nullptr);
  EXPECT_FALSE(Common::sound.isPlayingOrPaused("Effect:change01"));
}

TEST_F(ParticleSystemQuadExTest, FilesThatCannotBeReadGiveNullAndNoSound) {
  makeSound("Effect_change");
  testing_support::LogCapture log;
  EXPECT_EQ(ParticleSystemQuadEx::create("particles/missing.plist"), nullptr);
  EXPECT_EQ(ParticleSystemQuadEx::create("particles/broken.plist"), nullptr);
  EXPECT_FALSE(log.lines().empty());
  EXPECT_FALSE(Common::sound.isPlayingOrPaused("Effect:missing"));
}

}  // namespace
