/*
 * Moves the mixer's voices on by the frame's delta, without rendering.
 */
#include "engine/audio/NullAudioOutput.h"

namespace engine {

void NullAudioOutput::update(float dt) { _mixer.advance(dt); }

}  // namespace engine
