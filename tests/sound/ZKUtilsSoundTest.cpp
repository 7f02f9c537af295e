// The music and effect channel: mutes that keep the remembered volume, the global factor
// that spares the music, fades, and the effects registry.
#include <gtest/gtest.h>

#include "engine/base/UserDefault.h"
#include "tests/sound/SoundChannelFixture.h"
#include "tests/support/LogCapture.h"

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;

namespace {

// Adds nothing to the shared fixture. Of its helpers, makeSound gives the path of a new file,
// while addSound gives a key that is already registered and can be played.
class SoundChannelTest : public sound_test::SoundChannelTest {};

TEST_F(SoundChannelTest, MutingTheMusicSilencesItWithoutStoppingAndUnmutingRestoresTheLastVolume) {
  const int music = ZKUtils::playBackgroundMusic(makeSound("bgm_long"), 0.6f);
  ASSERT_GT(music, 0);
  EXPECT_FLOAT_EQ(actual(music), 0.6f);

  ZKUtils::setIsBGMusicMute(true);
  EXPECT_EQ(actual(music), 0.0f);
  EXPECT_EQ(state(music), State::PLAYING);
  // The default of -1 tells a value that was never written from a stored 0, which means not muted.
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", -1), 1);

  ZKUtils::setBackgroundMusicVolume(0.3f);  // remembered, not applied while muted
  EXPECT_EQ(actual(music), 0.0f);
  EXPECT_FLOAT_EQ(ZKUtils::getBackgroundMusicVolume(), 0.3f);

  ZKUtils::setIsBGMusicMute(false);
  // 0.3 was set during the mute and 0.6 was the volume at the start; unmuting takes the latest
  // one.
  EXPECT_FLOAT_EQ(actual(music), 0.3f);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", -1), 0);
  EXPECT_EQ(ZKUtils::getBackgroundMusicId(), music);
}

TEST_F(SoundChannelTest, TheSameMuteAgainDoesNothingAtAll) {
  ZKUtils::setIsBGMusicMute(true);
  // 7 is a value that no mute writes, so it shows whether the second call touches the store: a
  // write would turn it back into 1.
  engine::UserDefault::getInstance()->setIntegerForKey("isBGMusicMute", 7);
  ZKUtils::setIsBGMusicMute(true);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isBGMusicMute", -1), 7);
}

TEST_F(SoundChannelTest, MutesAreReadFromTheStoreAtFirstUse) {
  // Written before the first sound call of the test, because the stored mutes are read at first
  // use.
  engine::UserDefault::getInstance()->setIntegerForKey("isBGMusicMute", 1);
  const int music = ZKUtils::playBackgroundMusic(makeSound("bgm_long"), 0.8f);
  EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
  EXPECT_FALSE(ZKUtils::getIsEffectMute());
  EXPECT_EQ(actual(music), 0.0f);  // started silent
  ZKUtils::setIsBGMusicMute(false);
  // The volume asked for at the start was remembered although the music began silent.
  EXPECT_FLOAT_EQ(actual(music), 0.8f);
}

TEST_F(SoundChannelTest, TheSameMusicDoesNotRestartAndAnotherStopsTheFirst) {
  const std::string first = makeSound("bgm_long");
  const int id = ZKUtils::playBackgroundMusic(first, 1.0f);
  // The file decides whether music is the same; a different volume does not make it start again.
  EXPECT_EQ(ZKUtils::playBackgroundMusic(first, 0.5f), id);
  ZKUtils::pauseBackgroundMusic();
  EXPECT_EQ(ZKUtils::playBackgroundMusic(first, 0.5f), id);  // paused still counts
  ZKUtils::resumeBackgroundMusic();

  const int other = ZKUtils::playBackgroundMusic(makeSound("bgm2_long"), 1.0f);
  EXPECT_NE(other, id);
  EXPECT_EQ(state(id), State::ERROR);
  EXPECT_EQ(state(other), State::PLAYING);
  EXPECT_TRUE(AudioEngine::isLoop(other));

  ZKUtils::stopBackgroundMusic();
  EXPECT_EQ(ZKUtils::getBackgroundMusicId(), -1);
  EXPECT_EQ(state(other), State::ERROR);
  // After a stop no music is current, so even the same file starts as a new sound with a higher
  // id.
  EXPECT_GT(ZKUtils::playBackgroundMusic(first, 1.0f), other);
}

TEST_F(SoundChannelTest, MutingEffectsSilencesThemAtOnceSparesTheMusicAndUnmutingRestoresOwnVolumes) {
  const int music = ZKUtils::playBackgroundMusic(makeSound("bgm_long"), 0.7f);
  const std::string a = addSound("a_long"), b = addSound("b_long");
  const int ea = ZKUtils::playEffect(a, true, 0.5f);
  const int eb = ZKUtils::playEffect(b, true, 0.9f);

  // The mute acts as a factor on top of each effect's own volume: 0.5 times 0 is silent, and 0.5
  // times 1 is 0.5 again afterwards. The own volumes are never overwritten, so nothing has to be
  // saved for unmuting.
  ZKUtils::setIsEffectMute(true);
  EXPECT_EQ(actual(ea), 0.0f);
  EXPECT_EQ(actual(eb), 0.0f);
  EXPECT_FLOAT_EQ(actual(music), 0.7f);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("isEffectMute", -1), 1);

  const int later = ZKUtils::playEffect(a, true, 0.4f);  // starts silent
  EXPECT_EQ(actual(later), 0.0f);
  const int forced = ZKUtils::playEffectForce(a, true, 0.4f);  // the factor stays 0 as set
  EXPECT_EQ(actual(forced), 0.0f);

  ZKUtils::setIsEffectMute(false);
  EXPECT_FLOAT_EQ(actual(ea), 0.5f);
  EXPECT_FLOAT_EQ(actual(eb), 0.9f);
  // The volume given while muted became the effect's own volume, so unmuting brings out 0.4.
  EXPECT_FLOAT_EQ(actual(later), 0.4f);
  EXPECT_EQ(state(later), State::PLAYING);  // not restarted
  EXPECT_FLOAT_EQ(actual(music), 0.7f);
}

TEST_F(SoundChannelTest, PausedGameSoundSilencesTheMusicTooAndResumeFollowsTheMutes) {
  struct Case {
    bool musicMuted, effectsMuted;
    float musicAfter, effectAfter;
  };
  // The two mutes are independent, so all four combinations are listed, each with the volumes
  // expected after resuming.
  const std::vector<Case> cases = {
      {false, false, 0.7f, 0.5f},
      {false, true, 0.7f, 0.0f},  // only the music comes back
      {true, false, 0.0f, 0.5f},
      {true, true, 0.0f, 0.0f},
  };
  const std::string bgm = makeSound("bgm_long");
  const std::string fx = addSound("fx_long");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.musicMuted << c.effectsMuted);
    // The mutes of the previous case are still in force here; they are lifted so that both sounds
    // start audible.
    ZKUtils::setIsBGMusicMute(false);
    ZKUtils::setIsEffectMute(false);
    // The same file does not restart while it is current, so without this stop each case would go
    // on with the music of the one before.
    ZKUtils::stopBackgroundMusic();
    const int music = ZKUtils::playBackgroundMusic(bgm, 0.7f);
    const int effect = ZKUtils::playEffect(fx, true, 0.5f);
    ZKUtils::setIsBGMusicMute(c.musicMuted);
    ZKUtils::setIsEffectMute(c.effectsMuted);

    ZKUtils::pauseGameSound();
    EXPECT_EQ(actual(music), 0.0f);
    EXPECT_EQ(actual(effect), 0.0f);
    // An effect started during the pause is silent at first and has to follow the same rule on
    // resume as one started before it.
    const int during = ZKUtils::playEffect(fx, true, 0.5f);
    EXPECT_EQ(actual(during), 0.0f);

    ZKUtils::resumeGameSound();
    EXPECT_FLOAT_EQ(actual(music), c.musicAfter);
    EXPECT_FLOAT_EQ(actual(effect), c.effectAfter);
    EXPECT_FLOAT_EQ(actual(during), c.effectAfter);
    // Each case starts two looped effects, which would otherwise pile up through the loop.
    ZKUtils::stopAllEffect();
  }
}

TEST_F(SoundChannelTest, AFadeReachesItsMidpointHalfwayAndStopsTheSoundAtTheEnd) {
  const int id = ZKUtils::playEffect(addSound("fx_long"), true, 1.0f);
  int ended = 0;
  const std::string key = ZKUtils::stopEffectFadeOut(id, 0.5f, 0.0f, [&] { ++ended; });
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(key.rfind("_effectTimer", 0), 0u);
  stepFrames(1);  // the first step takes the start volume
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
  stepFrames(15);  // 0.25 s counted
  EXPECT_NEAR(AudioEngine::getVolume(id), 0.5f, 0.02f);
  // 30 frames have passed and 29 are counted, about 0.48 s of 0.5 s, so the sound must still play.
  // The next frame completes the time, stops it and runs the callback.
  stepFrames(14);
  EXPECT_EQ(state(id), State::PLAYING);
  EXPECT_EQ(ended, 0);
  stepFrames(1);
  EXPECT_EQ(state(id), State::ERROR);
  EXPECT_EQ(ended, 1);
  // More frames show that the finished fade is gone and does not run its callback again.
  stepFrames(10);
  EXPECT_EQ(ended, 1);
}

TEST_F(SoundChannelTest, FadeKeysCountUpAndADelayedFadeWaits) {
  const int id = ZKUtils::playEffect(addSound("fx_long"), true, 1.0f);
  // Waits 0.5 s, then takes 0.2 s to reach volume 0.5; false leaves the sound playing at the end.
  const std::string first = ZKUtils::setEffectVolumeFadeTo(id, 0.2f, 0.5f, 0.5f, false, nullptr);
  // No sound is needed to get a key. This fade only takes the next number and is broken long
  // before its 10 s wait is over.
  const std::string second = ZKUtils::setEffectVolumeFadeTo(-1, 0.0f, 0.0f, 10.0f, false, nullptr);
  // The exact numbers hold only if counting starts afresh for this test.
  EXPECT_EQ(first, "_effectTimer1");
  EXPECT_EQ(second, "_effectTimer2");
  ZKUtils::breakEffectVolumeFade(second);
  // 29 frames are about 0.48 s, just inside the delay. With 30 more the total is about 0.98 s,
  // well past the 0.7 s that delay and fade take together.
  stepFrames(29);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
  stepFrames(30);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
  EXPECT_EQ(state(id), State::PLAYING);
}

TEST_F(SoundChannelTest, ABrokenFadeLeavesTheVolumeWhereItWas) {
  const int id = ZKUtils::playEffect(addSound("fx_long"), true, 1.0f);
  int ended = 0;
  const std::string key = ZKUtils::stopEffectFadeOut(id, 1.0f, 0.0f, [&] { ++ended; });
  // One frame for the start volume and 30 counted make 0.5 s of the 1 s fade, so the volume is
  // near 0.5.
  stepFrames(31);
  const float mid = AudioEngine::getVolume(id);
  EXPECT_NEAR(mid, 0.5f, 0.02f);
  ZKUtils::breakEffectVolumeFade(key);
  // Two more seconds would have finished the fade, stopped the sound and run the callback. The
  // volume is compared exactly because no further step may touch it.
  stepFrames(120);
  EXPECT_EQ(AudioEngine::getVolume(id), mid);
  EXPECT_EQ(state(id), State::PLAYING);
  EXPECT_EQ(ended, 0);
}

TEST_F(SoundChannelTest, AFinishedFadeOfTheMusicBecomesItsRememberedVolume) {
  const int music = ZKUtils::playBackgroundMusic(makeSound("bgm_long"), 1.0f);
  ZKUtils::setEffectVolumeFadeTo(music, 0.1f, 0.25f, 0.0f, false, nullptr);
  stepFrames(10);
  EXPECT_FLOAT_EQ(ZKUtils::getBackgroundMusicVolume(), 0.25f);
  // Unmuting applies the remembered volume. If the fade had changed only the sound itself, the
  // music would jump back to 1.0 here.
  ZKUtils::setIsBGMusicMute(true);
  ZKUtils::setIsBGMusicMute(false);
  EXPECT_FLOAT_EQ(actual(music), 0.25f);

  ZKUtils::stopEffectFadeOut(music, 0.0f, 0.0f, nullptr);  // stops the music through its own stop
  stepFrames(2);
  EXPECT_EQ(ZKUtils::getBackgroundMusicId(), -1);
  EXPECT_EQ(state(music), State::ERROR);
}

TEST_F(SoundChannelTest, AllEffectOperationsSpareTheMusic) {
  const int music = ZKUtils::playBackgroundMusic(makeSound("bgm_long"), 1.0f);
  const std::string fx = addSound("fx_long");
  const int a = ZKUtils::playEffect(fx, true), b = ZKUtils::playEffect(fx, true), c = ZKUtils::playEffect(fx, true);
  ZKUtils::pauseAllEffect();
  EXPECT_TRUE(ZKUtils::isEffectPaused(a));
  EXPECT_TRUE(ZKUtils::isEffectPlaying(music));
  ZKUtils::resumeAllEffect();
  EXPECT_TRUE(ZKUtils::isEffectPlaying(a));

  ZKUtils::stopAllEffectExcept(b, 0);
  EXPECT_FALSE(ZKUtils::isEffectPlayingOrPaused(a));
  EXPECT_TRUE(ZKUtils::isEffectPlaying(b));
  EXPECT_FALSE(ZKUtils::isEffectPlayingOrPaused(c));
  EXPECT_TRUE(ZKUtils::isEffectPlaying(music));
  ZKUtils::stopAllEffect();
  EXPECT_FALSE(ZKUtils::isEffectPlayingOrPaused(b));
  EXPECT_TRUE(ZKUtils::isEffectPlaying(music));
  // Ids that are none or gone answer false and are ignored.
  ZKUtils::pauseEffect(-1);
  ZKUtils::stopEffect(static_cast<unsigned>(a));
  EXPECT_FALSE(ZKUtils::isEffectPlayingOrPaused(-1));
}

TEST_F(SoundChannelTest, EffectKeysComeFromFileNames) {
  // Only the last extension is cut, so "a.b.mp3" keeps "a.b", and a dot in a folder name doesn't
  // count: "dir.v2/noext" gives "noext".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sound/BGM_04.mp3", "BGM_04"}, {"a.b.mp3", "a.b"}, {"noext", "noext"},
      {"dir.v2/noext", "noext"},      {"/abs/x.mp3", "x"}, {"", ""},
  };
  for (const auto& [file, key] : cases) EXPECT_EQ(ZKUtils::getEffectKeyByFileName(file), key) << file;
}

TEST_F(SoundChannelTest, AMissingFileIsNotRegisteredAndItsKeyPlaysNothing) {
  testing_support::LogCapture log;
  ZKUtils::addEffect("sound/not_there.mp3");
  EXPECT_TRUE(log.contains("WARNING addEffect: Not found sound file: sound/not_there.mp3"));
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("not_there"), -1);
  EXPECT_EQ(ZKUtils::playEffect("not_there"), -1);
  EXPECT_EQ(ZKUtils::playEffectByIndex(-1), -1);
  // Index 0 would be the first entry, so this shows that the failed add left nothing in the
  // registry.
  EXPECT_EQ(ZKUtils::playEffectByIndex(0), -1);
}

TEST_F(SoundChannelTest, ClearingAllButOneFileKeepsThatFileAndItsKeyAndUnloadsTheRest) {
  const std::string keep = makeSound("keep"), drop = makeSound("drop"), custom = makeSound("custom");
  ZKUtils::addEffect(keep);
  ZKUtils::addEffect(drop);
  ZKUtils::addEffect("my key", custom);  // a key that is not the file's base name
  ZKUtils::addEffectOnce(keep);          // already registered: nothing
  // Indexes follow the order of adding: "keep" is 0, "drop" is 1 and "my key" is 2. The repeated
  // add of "keep" moved nothing.
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("my key"), 2);
  EXPECT_TRUE(AudioEngine::isCached(drop));

  // The files to keep are given as paths, not keys, and a null pointer ends the list.
  ZKUtils::clearAllEffectExcept(keep.c_str(), nullptr);
  EXPECT_EQ(ZKUtils::getEffectFileNameByKey("keep"), keep);
  EXPECT_TRUE(AudioEngine::isCached(keep));
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("drop"), -1);
  EXPECT_FALSE(AudioEngine::isCached(drop));
  // The custom key leaves with its file, so keys and files stay paired.
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("my key"), -1);
  EXPECT_EQ(ZKUtils::getEffectFileNameByKey("my key"), "");
  // The registry has shrunk to one entry, so index 1, once "drop", is out of range.
  EXPECT_EQ(ZKUtils::playEffectByIndex(1), -1);

  // The null that ends the list comes first, so no file is kept.
  ZKUtils::clearAllEffectExcept(static_cast<const char*>(nullptr));
  EXPECT_EQ(ZKUtils::getEffectIndexByKey("keep"), -1);
  EXPECT_FALSE(AudioEngine::isCached(keep));
}

TEST_F(SoundChannelTest, ReleasingAnEffectUnloadsItButKeepsItRegistered) {
  const std::string fx = makeSound("fx");
  ZKUtils::addEffect(fx);
  ZKUtils::releaseEffectByKey("fx");
  EXPECT_FALSE(AudioEngine::isCached(fx));
  // Loaded data and registration are separate: the key still leads to its file, and that is what
  // lets the play below work.
  EXPECT_EQ(ZKUtils::getEffectFileNameByKey("fx"), fx);
  EXPECT_GT(ZKUtils::playEffect("fx"), 0);  // decoded again on play
}

}  // namespace
