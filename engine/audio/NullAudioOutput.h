#pragma once
// The silent output of headless runs and tests: every voice moves on by the frame's
// delta, so sounds end, and their finish callbacks fire, on the engine's (virtual) clock.
#include "engine/audio/AudioOutput.h"

namespace engine {

class NullAudioOutput : public AudioOutput {
 public:
  AudioMixer& mixer() override { return _mixer; }
  void update(float dt) override;
  const char* name() const override { return "null"; }

 private:
  AudioMixer _mixer;
};

}  // namespace engine
