/*
 * Renders small hand-made sample buffers through the mixer and compares the output with sums
 * worked out by hand. A voice is added under an id with its samples, loop flag and gain; mixing or
 * advancing then moves its clock, which the tests read back by id. Output is interleaved stereo,
 * so the left sample of frame i sits at index 2 * i.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::AudioMixer;
using engine::PcmData;

namespace {

std::shared_ptr<const PcmData> pcm(int rate, int channels, std::vector<int16_t> samples) {
  auto p = std::make_shared<PcmData>();
  p->sampleRate = rate;
  p->channels = channels;
  p->samples = std::move(samples);
  return p;
}

std::vector<int16_t> mix(AudioMixer& m, size_t frames, int rate,
                         AudioMixer::Resampling r = AudioMixer::Resampling::Linear) {
  // The non-zero fill shows that mix overwrites the buffer: a frame it skipped or added to would
  // not read as silence.
  std::vector<int16_t> out(frames * 2, 12345);
  m.mix(out.data(), frames, rate, r);
  return out;
}

TEST(AudioMixer, MixesGainAndChannelsAtTheSameRate) {
  AudioMixer m;
  // 16384 at gain 0.5 gives 8192 on both sides, so with the second voice the left is 9192 and the
  // right 7192.
  m.add(1, pcm(8000, 1, {16384, 16384, 16384, 16384}), false, 0.5f);
  m.add(2, pcm(8000, 2, {1000, -1000, 1000, -1000, 1000, -1000, 1000, -1000}), false, 1.0f);
  std::vector<int16_t> out = mix(m, 2, 8000);
  // Mono goes to both sides; voices add up.
  EXPECT_NEAR(out[0], 8192 + 1000, 1);
  EXPECT_NEAR(out[1], 8192 - 1000, 1);
  EXPECT_NEAR(m.time(1), 2.0 / 8000, 1e-9);
  // Rendering moves the voices on: after four frames both are at their end.
  out = mix(m, 4, 8000);
  // The first call used up source frames 0 and 1, so output frame 1 here is source frame 3, the
  // last one.
  EXPECT_NEAR(out[2], 9192, 1);
  EXPECT_EQ(out[4], 0);  // past the end: silence
  EXPECT_TRUE(m.hasEnded(1));
  EXPECT_TRUE(m.hasEnded(2));
}

TEST(AudioMixer, ClipsInsteadOfWrappingAround) {
  AudioMixer m;
  m.add(1, pcm(100, 1, {30000, -30000}), true, 1.0f);
  m.add(2, pcm(100, 1, {30000, -30000}), true, 1.0f);
  std::vector<int16_t> out = mix(m, 2, 100);
  EXPECT_EQ(out[0], 32767);
  // The sum of -60000 stops at -32767, not -32768, so the limits are symmetric.
  EXPECT_EQ(out[2], -32767);
}

TEST(AudioMixer, ResamplesNearestOrLinear) {
  // A ramp at 100 Hz rendered at 200 Hz: every other output frame falls between two samples.
  auto ramp = pcm(100, 1, {0, 1000, 2000, 3000});
  struct Case {
    AudioMixer::Resampling mode;
    std::vector<int16_t> left;
  } cases[] = {
      {AudioMixer::Resampling::Nearest, {0, 0, 1000, 1000, 2000, 2000, 3000, 3000}},
      {AudioMixer::Resampling::Linear, {0, 500, 1000, 1500, 2000, 2500, 3000, 1500}},
  };
  for (const Case& c : cases) {
    AudioMixer m;
    m.add(1, ramp, false, 1.0f);
    std::vector<int16_t> out = mix(m, 8, 200, c.mode);
    std::vector<int16_t> left;
    for (size_t i = 0; i < 8; ++i) left.push_back(out[2 * i]);
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(m.hasEnded(1));
  }
}

TEST(AudioMixer, LoopWrapsWhilePausedAndMutedVoicesKeepTheirClock) {
  AudioMixer m;
  m.add(1, pcm(100, 1, {100, 200, 300}), true, 1.0f);
  m.add(2, pcm(100, 1, {100, 200, 300}), false, 0.0f);  // muted
  m.add(3, pcm(100, 1, {100, 200, 300}), false, 1.0f);
  m.setPaused(3, true);
  std::vector<int16_t> out = mix(m, 5, 100, AudioMixer::Resampling::Nearest);
  std::vector<int16_t> left;
  for (size_t i = 0; i < 5; ++i) left.push_back(out[2 * i]);
  // Only voice 1 is heard: voice 2 has no gain and voice 3 is paused.
  EXPECT_EQ(left, (std::vector<int16_t>{100, 200, 300, 100, 200}));
  EXPECT_FALSE(m.hasEnded(1));
  EXPECT_TRUE(m.hasEnded(2));
  EXPECT_FALSE(m.hasEnded(3));
  EXPECT_EQ(m.time(3), 0.0);
  // Five frames into a three-frame loop leave the clock at frame 2, or 0.02 s.
  EXPECT_NEAR(m.time(1), 0.02, 1e-9);
}

TEST(AudioMixer, AdvanceAndSeekFollowTheVoicesOwnRate) {
  AudioMixer m;
  m.add(1, pcm(1000, 1, std::vector<int16_t>(1000)), false, 1.0f);  // 1 s
  m.advance(0.25);
  EXPECT_NEAR(m.time(1), 0.25, 1e-9);
  EXPECT_TRUE(m.seek(1, 0.9));
  // A seek past the end is refused and leaves the voice at 0.9, so the next 0.1 s brings it
  // exactly to its end.
  EXPECT_FALSE(m.seek(1, 1.5));
  EXPECT_FALSE(m.seek(7, 0.0));
  m.advance(0.1);
  EXPECT_TRUE(m.hasEnded(1));
  EXPECT_EQ(m.time(7), -1.0);
  // An ended voice stays in the mixer until it is removed.
  m.remove(1);
  EXPECT_EQ(m.size(), 0u);
  // A voice without frames is never added.
  m.add(2, pcm(1000, 1, {}), false, 1.0f);
  EXPECT_FALSE(m.contains(2));
}

}  // namespace
