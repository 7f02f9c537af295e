#pragma once
// The desktop's output: an SDL2 audio device playing 16-bit stereo, into which the
// mixer renders every playing voice, resampled from the voice's own rate. The device's
// thread mixes under the mixer's lock; everything else is main thread only.
#include <memory>

#include "engine/audio/AudioOutput.h"

namespace engine {

class SdlAudioOutput : public AudioOutput {
 public:
  // Opens the default device at `sampleRate` (SDL may pick another rate, which is then used).
  // Null with a log line when no device opens. The caller owns the result.
  static std::unique_ptr<SdlAudioOutput> create(int sampleRate = 44100,
                                                AudioMixer::Resampling resampling = AudioMixer::Resampling::Linear);
  // Closes the device; mixing has stopped when this returns.
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  AudioMixer& mixer() override { return _mixer; }
  // Nothing to do: the device's clock moves the voices.
  void update(float) override {}
  const char* name() const override { return "sdl"; }

  int sampleRate() const { return _sampleRate; }

 private:
  SdlAudioOutput() = default;
  static void fill(void* self, unsigned char* stream, int bytes);

  AudioMixer _mixer;
  unsigned _device = 0;
  int _sampleRate = 0;
  AudioMixer::Resampling _resampling = AudioMixer::Resampling::Linear;
};

}  // namespace engine
