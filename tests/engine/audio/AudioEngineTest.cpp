/*
 * Drives the static AudioEngine through whole lives of sounds on a virtual clock, so that ends
 * fall on known frames. play2d hands out an id, and the other calls use that id to pause, seek,
 * set volumes or attach a finish callback. Time passes only through stepFrames. The tests also
 * cover the cache, logging, the instance limit, volume rules and swapping the output. The engine's
 * state is shared between tests, so the fixture resets it around each one.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;

namespace {

const std::string kShort = PARK_TEST_ASSETS "/audio/tone_500ms.mp3";   // 0.5 s
const std::string kLong = PARK_TEST_ASSETS "/audio/tone_1200ms.mp3";   // 1.2 s
const std::string kWav = PARK_TEST_ASSETS "/audio/tone_250ms_22k.wav"; // 0.25 s

// The engine keeps its voices, ids, cache and volumes in static state. Resetting before and after
// each test makes ids start at 1 again and keeps leftovers away from other suites.
class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AudioEngine::resetForTests();
    // With the virtual clock time moves only by advance, so the results do not depend on how fast
    // the machine is.
    engine::Clock::setVirtual(true);
  }
  void TearDown() override {
    AudioEngine::resetForTests();
    engine::Clock::setVirtual(false);
  }
  // One frame of the engine's virtual clock, as the frame loop would run it.
  static void stepFrames(int n, float dt = 1.0f / 60.0f) {
    // Clock and engine get the same step, and the clock moves first. At the default step 60 calls
    // make one second.
    for (int i = 0; i < n; ++i) {
      engine::Clock::advance(dt);
      AudioEngine::update(dt);
    }
  }
};

TEST_F(AudioEngineTest, IdsStartAtOneAndAreNeverReused) {
  int a = AudioEngine::play2d(kShort);
  int b = AudioEngine::play2d(kShort);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  // Stopping frees the sound but not its number, so the next play gets 3 and a kept old id can
  // never hit a newer sound.
  AudioEngine::stop(b);
  EXPECT_EQ(AudioEngine::play2d(kShort), 3);
  // A failed play takes no id.
  EXPECT_EQ(AudioEngine::play2d("missing.mp3"), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(AudioEngine::play2d(kShort), 4);
  // end() releases everything but ids go on counting.
  AudioEngine::end();
  EXPECT_EQ(AudioEngine::play2d(kShort), 5);
}

TEST_F(AudioEngineTest, ClipEndsOnTheFrameClockAndCallsBackOnce) {
  // Ids must be read before the end: once the clip is over, its state, time and duration can no
  // longer be asked for.
  int id = AudioEngine::play2d(kLong);
  ASSERT_GT(id, 0);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 1.2f);
  std::vector<std::pair<int, std::string>> calls;
  AudioEngine::setFinishCallback(id, [&](int i, const std::string& f) { calls.emplace_back(i, f); });

  // 36 frames of 1/60 s are 0.6 s.
  stepFrames(36);
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.6f, 1e-4);
  stepFrames(35);  // 71 frames: 1.183 s
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  EXPECT_TRUE(calls.empty());
  stepFrames(1);  // 72 frames: 1.2 s
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, id);
  EXPECT_EQ(calls[0].second, kLong);
  // ERROR is also the answer for an id that has ended, so callers cannot tell a finished sound
  // from an unknown one by its state.
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  EXPECT_EQ(AudioEngine::getCurrentTime(id), AudioEngine::TIME_UNKNOWN);
  EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::TIME_UNKNOWN);
  // Another second of frames shows that the callback is not repeated.
  stepFrames(60);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AudioEngineTest, FinishCallbackRunsWhenSilentAndMayPlayAgain) {
  // Muted by its own volume and by the factor: the end still comes on time.
  AudioEngine::setGlobalVolumeValue(0.0f);
  // Both the own volume and the global factor are 0. The end must come from the clock, not from
  // audible output.
  int id = AudioEngine::play2d(kShort, false, 0.0f);
  int second = AudioEngine::INVALID_AUDIO_ID;
  // The callback starts a new sound while the engine is still inside its update, so play2d has to
  // work from there.
  AudioEngine::setFinishCallback(id, [&](int, const std::string& f) { second = AudioEngine::play2d(f); });
  stepFrames(30);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  ASSERT_GT(second, id);
  // The new sound must not be ended or dropped by the same update that started it.
  EXPECT_EQ(AudioEngine::getState(second), State::PLAYING);
}

TEST_F(AudioEngineTest, StoppedSoundDoesNotCallBack) {
  int id = AudioEngine::play2d(kShort);
  bool called = false;
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { called = true; });
  AudioEngine::stop(id);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  // The clip would have ended after 30 frames, so 60 leave ample time for a wrong callback.
  stepFrames(60);
  EXPECT_FALSE(called);
}

TEST_F(AudioEngineTest, LoopNeverEndsAndWrapsItsTime) {
  int id = AudioEngine::play2d(kShort, true);
  EXPECT_TRUE(AudioEngine::isLoop(id));
  bool called = false;
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { called = true; });
  // 600 frames are 10 s, which is exactly 20 rounds of 0.5 s.
  stepFrames(600);  // 10 s: twenty rounds
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  EXPECT_FALSE(called);
  // After 606 frames, or 10.1 s, the time within the round is 0.1 s.
  stepFrames(6);
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.1f, 1e-3);
  // Once the loop is switched off the sound ends at the end of the current round.
  AudioEngine::setLoop(id, false);
  // 6 + 23 = 29 frames of the current round are over, one short of its 30.
  stepFrames(23);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  stepFrames(1);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  EXPECT_TRUE(called);
}

TEST_F(AudioEngineTest, PauseStopsTheVoicesClock) {
  int id = AudioEngine::play2d(kShort);
  stepFrames(15);
  AudioEngine::pause(id);
  EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
  // Far longer than the clip lasts. The time must stay at the 0.25 s reached before the pause.
  stepFrames(600);
  EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.25f, 1e-4);
  AudioEngine::pause(id);  // twice changes nothing
  AudioEngine::resume(id);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  // The clip has now played 15 + 14 = 29 frames, paused ones not counted, and the next one ends
  // it.
  stepFrames(14);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  stepFrames(1);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioEngineTest, SeekMovesTheEndAndRefusesTimesOutside) {
  int id = AudioEngine::play2d(kLong);
  // From 1.0 s to the end at 1.2 s there are 12 frames left, which the last steps check as 11 and
  // 1.
  EXPECT_TRUE(AudioEngine::setCurrentTime(id, 1.0f));
  EXPECT_NEAR(AudioEngine::getCurrentTime(id), 1.0f, 1e-4);
  // A refused seek returns false and leaves the position as it was; otherwise the end below would
  // come at another frame.
  EXPECT_FALSE(AudioEngine::setCurrentTime(id, -0.1f));
  EXPECT_FALSE(AudioEngine::setCurrentTime(id, 1.3f));
  EXPECT_FALSE(AudioEngine::setCurrentTime(999, 0.0f));
  stepFrames(11);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  stepFrames(1);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioEngineTest, UnknownIdsAnswerErrorAndIgnoreEverything) {
  int ended = AudioEngine::play2d(kWav);
  // The WAV lasts 0.25 s, so 15 frames end it and its id becomes a stale one.
  stepFrames(15);
  ASSERT_EQ(AudioEngine::getState(ended), State::ERROR);
  // Covers the invalid id, zero, an id that was valid once and one that was never given out.
  for (int id : {AudioEngine::INVALID_AUDIO_ID, 0, ended, 12345}) {
    SCOPED_TRACE(id);
    AudioEngine::pause(id);
    AudioEngine::resume(id);
    AudioEngine::stop(id);
    AudioEngine::setVolume(id, 0.5f);
    AudioEngine::setLoop(id, true);
    // The callback must be dropped. If it were kept and called, FAIL would report it during the
    // frames at the end.
    AudioEngine::setFinishCallback(id, [](int, const std::string&) { FAIL(); });
    EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
    EXPECT_FALSE(AudioEngine::isLoop(id));
    EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
    EXPECT_EQ(AudioEngine::getDuration(id), AudioEngine::TIME_UNKNOWN);
  }
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
  stepFrames(2);
}

TEST_F(AudioEngineTest, OwnVolumeIsClampedAndScaledByTheFactorUnlessExempt) {
  struct Case {
    // own is the requested volume limited to 0..1, and actual is what is heard. For a request of
    // 1.7 with factor 0.5, own is 1.0 and actual 0.5; an exempt sound skips the factor.
    float factor, volume;
    bool exempt;
    float own, actual;
  } cases[] = {
      {1.0f, 0.8f, false, 0.8f, 0.8f}, {0.5f, 0.8f, false, 0.8f, 0.4f}, {0.5f, 0.8f, true, 0.8f, 0.8f},
      {0.5f, 1.7f, false, 1.0f, 0.5f}, {0.5f, -2.0f, false, 0.0f, 0.0f}, {0.0f, 1.0f, false, 1.0f, 0.0f},
      {0.0f, 1.0f, true, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << " volume " << c.volume << " exempt " << c.exempt);
    AudioEngine::setGlobalVolumeValue(c.factor);
    // The long form passes a null before the exempt flag, and the shorter form below leaves it
    // out. The rows run through both.
    int played = AudioEngine::play2d(kShort, false, c.volume, nullptr, c.exempt);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(played), c.own);
    EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(played), c.actual);
    // Starts at full volume and then changes it, so setVolume must apply the same clamping and the
    // same exemption as play2d.
    int set = AudioEngine::play2d(kShort, false, 1.0f, c.exempt);
    AudioEngine::setVolume(set, c.volume, c.exempt);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(set), c.own);
    EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(set), c.actual);
    // Clears the voices before the next row changes the factor.
    AudioEngine::stopAll();
  }
  // The global factor is limited to 1 as well.
  AudioEngine::setGlobalVolumeValue(7.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getGlobalVolume(), 1.0f);
}

TEST_F(AudioEngineTest, GlobalFactorAppliesAtOnceToAllButTheSparedId) {
  // Started as exempt, so the factor would not touch it even without being spared by id.
  int music = AudioEngine::play2d(kLong, true, 0.6f, true);
  int a = AudioEngine::play2d(kShort, true, 0.5f);
  int b = AudioEngine::play2d(kShort, true, 1.0f);

  // Muting the effects spares the music.
  AudioEngine::setGlobalVolume(0.0f, music);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(music), 0.6f);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(a), 0.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(b), 0.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getVolume(a), 0.5f);  // own volume kept
  // A sound started now follows the factor.
  int c = AudioEngine::play2d(kShort, true, 0.9f);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(c), 0.0f);

  // Silencing everything reaches exempt sounds too; none is spared.
  AudioEngine::setGlobalVolume(0.0f);
  // A direct setGlobalVolume overrides the exemption. Only the id passed along is protected from
  // it.
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(music), 0.0f);

  // Restoring: the music on its own, then the rest at their own volumes.
  AudioEngine::setVolume(music, 0.6f, true);
  // The music is spared here so that it keeps the 0.6 it was just given; the others return to
  // their kept own volumes.
  AudioEngine::setGlobalVolume(1.0f, music);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(music), 0.6f);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(a), 0.5f);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(b), 1.0f);
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(c), 0.9f);

  // Setting the value only leaves playing sounds alone.
  AudioEngine::setGlobalVolumeValue(0.25f);
  // setGlobalVolumeValue stores the factor for later use without touching running sounds, unlike
  // setGlobalVolume.
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(a), 0.5f);
  EXPECT_FLOAT_EQ(AudioEngine::getGlobalVolume(), 0.25f);
  AudioEngine::setVolume(a, 0.8f);
  // setVolume applies the stored factor: 0.8 * 0.25 = 0.2.
  EXPECT_FLOAT_EQ(AudioEngine::getActualVolume(a), 0.2f);
}

TEST_F(AudioEngineTest, AllButOperationsSpareTheirIds) {
  int ids[4];
  for (int& id : ids) id = AudioEngine::play2d(kShort, true);

  AudioEngine::pauseAllExcept(ids[0]);
  EXPECT_EQ(AudioEngine::getState(ids[0]), State::PLAYING);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(AudioEngine::getState(ids[i]), State::PAUSED);

  // Before the resume, ids 0 to 3 are all paused, so the sound that stays paused can only be the
  // spared one.
  AudioEngine::pause(ids[0]);
  AudioEngine::resumeAllExcept(ids[1]);
  EXPECT_EQ(AudioEngine::getState(ids[0]), State::PLAYING);
  EXPECT_EQ(AudioEngine::getState(ids[1]), State::PAUSED);
  EXPECT_EQ(AudioEngine::getState(ids[2]), State::PLAYING);

  AudioEngine::pauseAll();
  for (int id : ids) EXPECT_EQ(AudioEngine::getState(id), State::PAUSED);
  AudioEngine::resumeAll();
  for (int id : ids) EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);

  // An id that does not exist may stand in the list and changes nothing.
  AudioEngine::stopAllExcept(std::vector<int>{ids[1], ids[3], 999});
  EXPECT_EQ(AudioEngine::getState(ids[0]), State::ERROR);
  EXPECT_EQ(AudioEngine::getState(ids[1]), State::PLAYING);
  EXPECT_EQ(AudioEngine::getState(ids[2]), State::ERROR);
  EXPECT_EQ(AudioEngine::getState(ids[3]), State::PLAYING);

  AudioEngine::stopAllExcept(ids[3]);
  EXPECT_EQ(AudioEngine::getState(ids[1]), State::ERROR);
  EXPECT_EQ(AudioEngine::getState(ids[3]), State::PLAYING);
  // With nobody to spare, an empty list stops whatever is left.
  AudioEngine::stopAllExcept(std::vector<int>{});
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, BadFilesGiveInvalidIdAndOneLogLine) {
  struct Case {
    std::string file, fragment;
  } cases[] = {
      {PARK_TEST_ASSETS "/audio/no_such_sound.mp3", "not found"},
      {"", "not found"},
      {PARK_TEST_ASSETS "/audio", "not found"},  // a folder
      {PARK_TEST_ASSETS "/audio/empty.mp3", "empty file"},
      {PARK_TEST_ASSETS "/audio/not_audio.mp3", "not an MP3"},
      {PARK_TEST_ASSETS "/audio/truncated.mp3", "not an MP3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new capture for each row, so the count of one line belongs to that file alone.
    testing_support::LogCapture logs;
    EXPECT_EQ(AudioEngine::play2d(c.file), AudioEngine::INVALID_AUDIO_ID);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_NE(logs.lines()[0].message.find(c.fragment), std::string::npos) << logs.lines()[0].message;
    EXPECT_NE(logs.lines()[0].message.find(c.file), std::string::npos);

    // Starts as true, so the false below proves that the callback ran, and ran before preload
    // returned.
    bool result = true;
    AudioEngine::preload(c.file, [&](bool ok) { result = ok; });
    EXPECT_FALSE(result);
    // A failed preload must not leave an entry that looks usable.
    EXPECT_FALSE(AudioEngine::isCached(c.file));
  }
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

// A road plays the same broken sound again and again: it is decoded and reported once.
TEST_F(AudioEngineTest, AnUndecodableFileIsReportedOnceUntilUncached) {
  const std::string broken = PARK_TEST_ASSETS "/audio/not_audio.mp3";
  testing_support::LogCapture logs;
  // The first play decodes and logs. The later four must remember the failure and still answer
  // with the invalid id.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AudioEngine::play2d(broken), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(logs.count("cannot decode"), 1u);
  // Dropping the entry also forgets the failure, so the file is tried and reported once more. This
  // allows a repaired file to be picked up.
  AudioEngine::uncache(broken);
  EXPECT_EQ(AudioEngine::play2d(broken), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(logs.count("cannot decode"), 2u);
}

TEST_F(AudioEngineTest, PreloadCachesAndUncacheLetsPlayingSoundsFinish) {
  bool result = false;
  AudioEngine::preload(kLong, [&](bool ok) { result = ok; });
  EXPECT_TRUE(result);
  EXPECT_TRUE(AudioEngine::isCached(kLong));
  // Preloading only fills the cache and starts no voice.
  EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);

  int id = AudioEngine::play2d(kLong);
  // The playing sound must hold its own share of the samples, as the cache entry goes away beneath
  // it.
  AudioEngine::uncache(kLong);
  EXPECT_FALSE(AudioEngine::isCached(kLong));
  bool finished = false;
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { finished = true; });
  // 72 frames are the full 1.2 s of the clip.
  stepFrames(72);
  EXPECT_TRUE(finished);

  // Playing a file caches it too, not only preloading it.
  AudioEngine::play2d(kShort);
  AudioEngine::preload(kWav);
  EXPECT_TRUE(AudioEngine::isCached(kShort));
  AudioEngine::uncacheAll();
  EXPECT_FALSE(AudioEngine::isCached(kShort));
  EXPECT_FALSE(AudioEngine::isCached(kWav));
}

TEST_F(AudioEngineTest, RelativeNamesUseTheSearchPathsAndShareTheCache) {
  // The search path makes the bare file name resolve to the same file as the full path in kShort.
  engine::FileUtils::getInstance()->addSearchPath(PARK_TEST_ASSETS "/audio", true);
  AudioEngine::preload(kShort);
  EXPECT_TRUE(AudioEngine::isCached("tone_500ms.mp3"));  // one entry for both spellings
  int id = AudioEngine::play2d("tone_500ms.mp3");
  std::string reported;
  AudioEngine::setFinishCallback(id, [&](int, const std::string& f) { reported = f; });
  stepFrames(30);
  EXPECT_EQ(reported, "tone_500ms.mp3");  // as the caller named it
  AudioEngine::uncache("tone_500ms.mp3");
  // Removing the entry by one spelling removes it for the other.
  EXPECT_FALSE(AudioEngine::isCached(kShort));
  // The search path lives in FileUtils, which the fixture does not reset, so it has to be dropped
  // here before other tests resolve names.
  engine::FileUtils::destroyInstance();
}

TEST_F(AudioEngineTest, InstanceLimitRefusesWithALogLine) {
  ASSERT_TRUE(AudioEngine::setMaxAudioInstance(2));
  // A limit of 0 is refused and the limit of 2 stays in force, as the third play below shows.
  EXPECT_FALSE(AudioEngine::setMaxAudioInstance(0));
  EXPECT_GT(AudioEngine::play2d(kShort), 0);
  EXPECT_GT(AudioEngine::play2d(kShort), 0);
  testing_support::LogCapture logs;
  // The third sound is over the limit: it is refused, not exchanged for an older one.
  EXPECT_EQ(AudioEngine::play2d(kShort), AudioEngine::INVALID_AUDIO_ID);
  EXPECT_EQ(logs.lines().size(), 1u);
  stepFrames(30);  // both end, which frees their places
  EXPECT_GT(AudioEngine::play2d(kShort), 0);
}

TEST_F(AudioEngineTest, CallbacksMayStopOtherSoundsAndReset) {
  int a = AudioEngine::play2d(kWav);
  int b = AudioEngine::play2d(kWav);
  int c = AudioEngine::play2d(kLong);
  std::vector<int> order;
  // The hardest case for the update loop: the callback stops another sound and resets the whole
  // engine while a second callback is still due. What is due in this frame must therefore survive
  // the reset.
  AudioEngine::setFinishCallback(a, [&](int id, const std::string&) {
    order.push_back(id);
    AudioEngine::stop(c);
    AudioEngine::resetForTests();
  });
  AudioEngine::setFinishCallback(b, [&](int id, const std::string&) { order.push_back(id); });
  // Both short clips end on frame 15, while c has most of its 1.2 s left.
  stepFrames(15);
  // Both ended in the same frame: callbacks in id order, the second one still called.
  EXPECT_EQ(order, (std::vector<int>{a, b}));
  EXPECT_EQ(AudioEngine::getState(c), State::ERROR);
  // The reset inside the callback took effect, so numbering begins at 1 again.
  EXPECT_EQ(AudioEngine::play2d(kWav), 1);
}

TEST_F(AudioEngineTest, OutputCanBeReplacedAtStartUp) {
  int id = AudioEngine::play2d(kShort, true);
  // Passing null selects the silent output named "null". The change drops playing sounds, so their
  // ids are dead afterwards.
  AudioEngine::setOutput(nullptr);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  ASSERT_NE(AudioEngine::getOutput(), nullptr);
  EXPECT_STREQ(AudioEngine::getOutput()->name(), "null");
  id = AudioEngine::play2d(kShort);
  // The voice lives in the output's mixer under its id for as long as it plays, and the silent
  // output still lets it end on time.
  EXPECT_TRUE(AudioEngine::getOutput()->mixer().contains(id));
  stepFrames(30);
  EXPECT_FALSE(AudioEngine::getOutput()->mixer().contains(id));
}

}  // namespace
