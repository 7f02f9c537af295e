/*
 * Steps whole frames and checks that the frame loop alone moves a playing sound on, ends it and
 * fires its finish callback. The tests start the 1200 ms tone, step the loop and query the id,
 * which answers ERROR once the sound is over.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/support/AppFixture.h"

using engine::AudioEngine;
using State = engine::AudioEngine::AudioState;

namespace {

const std::string kLong = PARK_TEST_ASSETS "/audio/tone_1200ms.mp3";

class AudioFrameLoopTest : public testing_support::AppFixture {};

TEST_F(AudioFrameLoopTest, TheFrameLoopMovesSoundsOnAndCallsBack) {
  int id = AudioEngine::play2d(kLong);
  int calls = 0;
  AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++calls; });
  // 72 frames of 1/60 s make 1.2 s, so the tone still plays after 71 and ends on the next.
  stepFrames(71);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  stepFrames(1);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  EXPECT_EQ(calls, 1);
}

TEST_F(AudioFrameLoopTest, APlayFromANodesUpdateStartsCountingNextFrame) {
  int id = AudioEngine::INVALID_AUDIO_ID;
  engine::Director::getInstance()->getScheduler()->schedule(
      [&](float) {
        // The callback runs again on later frames; the guard keeps it to one play.
        if (id == AudioEngine::INVALID_AUDIO_ID) id = AudioEngine::play2d(kLong);
      },
      this, 0, false, "play");
  stepFrames(1);
  ASSERT_GT(id, 0);
  EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
  stepFrames(72);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
  // The callback refers to the local id, so it must be gone before the test returns.
  engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

TEST_F(AudioFrameLoopTest, HookComesBackAfterADirectorReset) {
  AudioEngine::play2d(kLong, true);
  engine::Director::getInstance()->reset();  // drops every scheduled update
  // The reset dropped the update that the first play relied on, so this play has to hook it up
  // again.
  int id = AudioEngine::play2d(kLong);
  stepFrames(72);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

TEST_F(AudioFrameLoopTest, StoppedLoopKeepsNoTime) {
  int id = AudioEngine::play2d(kLong);
  engine::Director::getInstance()->stopAnimation();
  stepFrames(200);
  EXPECT_EQ(AudioEngine::getState(id), State::PLAYING);
  EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
  engine::Director::getInstance()->startAnimation();
  stepFrames(72);
  EXPECT_EQ(AudioEngine::getState(id), State::ERROR);
}

}  // namespace
