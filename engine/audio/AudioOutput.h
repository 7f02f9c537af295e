#pragma once
// Where the audio engine's voices go. An output owns the mixer that holds the voices
// and decides what moves them on: the frame clock (NullAudioOutput) or a sound
// device (SdlAudioOutput). The audio engine owns its one output; it is chosen at start-up.
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioOutput {
 public:
  virtual ~AudioOutput();

  // The voices; borrowed, valid as long as the output. Thread-safe.
  virtual AudioMixer& mixer() = 0;
  // Main thread, once per frame before the engine looks for ended voices.
  virtual void update(float dt) = 0;
  // Short name for log lines ("null", "sdl").
  virtual const char* name() const = 0;
};

}  // namespace engine
