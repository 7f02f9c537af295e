#pragma once
// The voices an output renders: where each one is in its PCM, whether it loops, is
// paused or has reached its end, and at what gain it sounds. Outputs move voices
// either by time (advance, driven by the frame clock) or by rendering them (mix,
// driven by a sound device). Thread-safe: every call takes the mixer's lock, so a
// device thread may mix while the main thread changes voices.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/PcmData.h"

namespace engine {

class AudioMixer {
 public:
  enum class Resampling { Nearest, Linear };

  // Adds (or replaces) voice `id` at the start of `pcm`, which it shares. `pcm` must hold frames.
  void add(int id, std::shared_ptr<const PcmData> pcm, bool loop, float gain);
  void remove(int id);
  void clear();

  void setPaused(int id, bool paused);
  void setLoop(int id, bool loop);
  // Linear gain, 0..1 (the audio engine's actual volume).
  void setGain(int id, float gain);
  // Moves the voice to `seconds` from its start; false for an unknown voice or a time outside 0..duration.
  bool seek(int id, double seconds);

  // Seconds from the voice's start; -1 for an unknown voice.
  double time(int id) const;
  // True once a voice that does not loop has played its last frame; it stays until removed.
  bool hasEnded(int id) const;
  bool contains(int id) const;
  size_t size() const;

  // Moves every playing voice on by `seconds` of its own time, without rendering.
  void advance(double seconds);
  // Renders `frames` stereo frames of 16-bit samples at `outputRate` into `out` (overwritten),
  // summing the playing voices with clipping, and moves them on by what was rendered.
  // Muted voices move on too, so their end is reached on time.
  void mix(int16_t* out, size_t frames, int outputRate, Resampling resampling);

 private:
  struct Voice {
    std::shared_ptr<const PcmData> pcm;
    double frame = 0;  // position in source frames
    bool loop = false;
    bool paused = false;
    bool ended = false;
    float gain = 1;
  };
  static void moveOn(Voice& voice, double sourceFrames);
  static void render(Voice& voice, float* accumulator, size_t frames, int outputRate, Resampling resampling);

  mutable std::mutex _mutex;
  std::map<int, Voice> _voices;
  std::vector<float> _accumulator;
};

}  // namespace engine
