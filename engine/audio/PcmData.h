#pragma once
// A whole sound decoded into 16-bit PCM. Immutable once made: the audio engine's
// cache and every voice that plays it share one instance through shared_ptr, so the
// output thread may keep reading it after the cache dropped it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct PcmData {
  int sampleRate = 0;
  int channels = 0;              // 1 or 2
  std::vector<int16_t> samples;  // interleaved, `channels` per frame

  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  double duration() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace engine
