#include "engine/audio/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"

using engine::AudioEngine;
using engine::SdlAudioOutput;

namespace {

// The dummy driver consumes audio without a sound card, so the device thread really
// mixes; nothing here depends on how far it got.
TEST(SdlAudioOutput, PlaysThroughTheEngineAndClosesCleanly) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine::resetForTests();
  std::unique_ptr<SdlAudioOutput> output = SdlAudioOutput::create(48000);
  ASSERT_TRUE(output);
  EXPECT_GT(output->sampleRate(), 0);
  AudioEngine::setOutput(std::move(output));
  EXPECT_STREQ(AudioEngine::getOutput()->name(), "sdl");

  int a = AudioEngine::play2d(PARK_TEST_ASSETS "/audio/tone_1200ms.mp3", true, 0.5f);
  int b = AudioEngine::play2d(PARK_TEST_ASSETS "/audio/tone_500ms.mp3", false, 1.0f);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  for (int i = 0; i < 10; ++i) {
    AudioEngine::setVolume(a, 0.1f * i);
    AudioEngine::update(1.0f / 60.0f);
  }
  EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::PLAYING);
  AudioEngine::pause(a);
  AudioEngine::stop(b);
  AudioEngine::resetForTests();  // closes the device while it may be mixing
  EXPECT_STREQ(AudioEngine::getOutput()->name(), "null");
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
