// Decoding and mixing cost of the audio engine. The "core_share" counter is the part of
// one core the work takes per second of sound, printed with SI prefixes: "5.3m" is 0.53%
// of a core in real time.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"

namespace {

std::vector<unsigned char> readAsset(const char* name) {
  std::ifstream in(std::string(PARK_TEST_ASSETS "/audio/") + name, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void coreShare(benchmark::State& state, double soundSecondsPerIteration) {
  state.counters["core_share"] = benchmark::Counter(soundSecondsPerIteration * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeMp3(benchmark::State& state, const char* file) {
  std::vector<unsigned char> bytes = readAsset(file);
  double seconds = 0;
  for (auto _ : state) {
    engine::AudioDecoder::Result r = engine::AudioDecoder::decode(bytes.data(), bytes.size());
    if (!r.pcm) {
      state.SkipWithError(r.error.c_str());
      return;
    }
    seconds = r.pcm->duration();
    benchmark::DoNotOptimize(r.pcm->samples.data());
  }
  coreShare(state, seconds);
}
BENCHMARK_CAPTURE(BM_DecodeMp3, stereo_44k, "tone_1200ms.mp3")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DecodeMp3, mono_32k, "tone_500ms.mp3")->Unit(benchmark::kMicrosecond);

// Sixteen looping voices, half mono at 32 kHz and half stereo at 44.1 kHz, rendered at
// 48 kHz in device-sized buffers: every voice is resampled.
void BM_Mix16Voices(benchmark::State& state) {
  auto mode = static_cast<engine::AudioMixer::Resampling>(state.range(0));
  std::vector<unsigned char> a = readAsset("tone_500ms.mp3"), b = readAsset("tone_1200ms.mp3");
  auto pcmA = engine::AudioDecoder::decode(a.data(), a.size()).pcm;
  auto pcmB = engine::AudioDecoder::decode(b.data(), b.size()).pcm;
  if (!pcmA || !pcmB) {
    state.SkipWithError("fixtures did not decode");
    return;
  }
  engine::AudioMixer mixer;
  for (int id = 1; id <= 16; ++id) mixer.add(id, id % 2 ? pcmA : pcmB, true, 0.06f * static_cast<float>(id % 8 + 1));
  constexpr size_t kFrames = 1024;
  constexpr int kRate = 48000;
  std::vector<int16_t> out(kFrames * 2);
  for (auto _ : state) {
    mixer.mix(out.data(), kFrames, kRate, mode);
    benchmark::DoNotOptimize(out.data());
  }
  coreShare(state, static_cast<double>(kFrames) / kRate);
}
BENCHMARK(BM_Mix16Voices)
    ->Arg(static_cast<int>(engine::AudioMixer::Resampling::Nearest))
    ->Arg(static_cast<int>(engine::AudioMixer::Resampling::Linear))
    ->ArgName("linear");

}  // namespace
