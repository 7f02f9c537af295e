/*
 * Opens an SDL audio device whose callback, fill, pulls samples from the mixer. create sets the
 * resampling mode and the rate the device really got before unpausing it, because fill reads both
 * on SDL's thread. The destructor closes the device while the mixer still exists.
 */
#include "engine/audio/SdlAudioOutput.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::create(int sampleRate, AudioMixer::Resampling resampling) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log(LogPriority::Error, "AudioEngine", "SDL audio did not start: %s", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlAudioOutput> output(new SdlAudioOutput());
  output->_resampling = resampling;

  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate > 0 ? sampleRate : 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::fill;
  want.userdata = output.get();
  // Only the rate may differ from what was asked; SDL converts the rest.
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    log(LogPriority::Error, "AudioEngine", "no audio device opened: %s", SDL_GetError());
    // Undoes the init here, because _device is still 0 and the destructor will therefore skip its
    // own cleanup.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  output->_device = device;
  output->_sampleRate = have.freq;
  SDL_PauseAudioDevice(device, 0);
  return output;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioOutput::fill(void* self, unsigned char* stream, int bytes) {
  auto* output = static_cast<SdlAudioOutput*>(self);
  // A frame is two 16-bit samples, 4 bytes, so 4096 bytes ask for 1024 frames.
  size_t frames = bytes > 0 ? static_cast<size_t>(bytes) / (2 * sizeof(int16_t)) : 0;
  output->_mixer.mix(reinterpret_cast<int16_t*>(stream), frames, output->_sampleRate, output->_resampling);
}

}  // namespace engine
