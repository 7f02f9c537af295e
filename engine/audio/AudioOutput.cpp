/*
 * Defines the output interface's virtual destructor out of line.
 */
#include "engine/audio/AudioOutput.h"

namespace engine {

AudioOutput::~AudioOutput() = default;

}  // namespace engine
