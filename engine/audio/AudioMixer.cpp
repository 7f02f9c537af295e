/*
 * Keeps voices in a map by id and sums them into interleaved stereo. Positions are counted in
 * fractional source frames; seek, advance and mix all change them through moveOn, which wraps a
 * looping voice and ends one that does not loop. render only reads a voice's position and adds its
 * samples to a float buffer, after which mix moves the voice on and converts the sum to 16 bits.
 * moveOn and render take no lock themselves and rely on the caller holding it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioMixer::add(int id, std::shared_ptr<const PcmData> pcm, bool loop, float gain) {
  // Refusing empty PCM and rates of 0 or less lets moveOn take a remainder by the length and time
  // divide by the rate without checks. A voice already under this id is then left as it was.
  if (!pcm || pcm->frames() == 0 || pcm->sampleRate <= 0) return;
  std::lock_guard<std::mutex> lock(_mutex);
  Voice& v = _voices[id];
  // Clears the position and the paused and ended flags, so a reused id starts afresh.
  v = Voice{};
  v.pcm = std::move(pcm);
  v.loop = loop;
  v.gain = gain;
}

void AudioMixer::remove(int id) {
  std::lock_guard<std::mutex> lock(_mutex);
  _voices.erase(id);
}

void AudioMixer::clear() {
  std::lock_guard<std::mutex> lock(_mutex);
  _voices.clear();
}

void AudioMixer::setPaused(int id, bool paused) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _voices.find(id);
  if (it != _voices.end()) it->second.paused = paused;
}

void AudioMixer::setLoop(int id, bool loop) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _voices.find(id);
  if (it != _voices.end() && !it->second.ended) it->second.loop = loop;
}

void AudioMixer::setGain(int id, float gain) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _voices.find(id);
  if (it != _voices.end()) it->second.gain = gain;
}

bool AudioMixer::seek(int id, double seconds) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _voices.find(id);
  if (it == _voices.end() || it->second.ended) return false;
  Voice& v = it->second;
  // Written as a negation so that NaN is refused too.
  if (!(seconds >= 0) || seconds > v.pcm->duration()) return false;
  // moveOn adds to the position, so it must start from 0. Seeking to the very end is allowed: with
  // 44100 frames at 44100 Hz, 1.0 s wraps a looping voice to 0 and ends any other.
  v.frame = 0;
  moveOn(v, seconds * v.pcm->sampleRate);
  return true;
}

double AudioMixer::time(int id) const {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _voices.find(id);
  if (it == _voices.end()) return -1;
  return it->second.frame / it->second.pcm->sampleRate;
}

bool AudioMixer::hasEnded(int id) const {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _voices.find(id);
  return it != _voices.end() && it->second.ended;
}

bool AudioMixer::contains(int id) const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _voices.count(id) != 0;
}

size_t AudioMixer::size() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _voices.size();
}

void AudioMixer::moveOn(Voice& v, double sourceFrames) {
  const double length = static_cast<double>(v.pcm->frames());
  v.frame += sourceFrames;
  if (v.frame < length) return;
  if (v.loop) {
    // Keeps the overshoot, even across several loops: position 2300 in a sound of 1000 frames
    // becomes 300.
    v.frame = std::fmod(v.frame, length);
  } else {
    v.frame = length;
    v.ended = true;
  }
}

void AudioMixer::advance(double seconds) {
  if (!(seconds > 0)) return;
  std::lock_guard<std::mutex> lock(_mutex);
  for (auto& [id, v] : _voices) {
    if (v.paused || v.ended) continue;
    moveOn(v, seconds * v.pcm->sampleRate);
  }
}

void AudioMixer::render(Voice& v, float* acc, size_t frames, int outputRate, Resampling resampling) {
  const PcmData& pcm = *v.pcm;
  const int16_t* s = pcm.samples.data();
  const size_t length = pcm.frames();
  // Source frames per output frame: a 22050 Hz sound on a 44100 Hz output steps by 0.5.
  const double step = static_cast<double>(pcm.sampleRate) / outputRate;
  const bool stereo = pcm.channels == 2;
  const float gain = v.gain * (1.0f / 32768.0f);
  double pos = v.frame;
  for (size_t i = 0; i < frames; ++i) {
    if (pos >= static_cast<double>(length)) {
      if (!v.loop) break;
      pos = std::fmod(pos, static_cast<double>(length));
    }
    size_t a = static_cast<size_t>(pos);
    float left, right;
    if (resampling == Resampling::Nearest) {
      left = s[a * pcm.channels];
      right = stereo ? s[a * 2 + 1] : left;
    } else {
      // The frame after the last is the first again when looping, silence otherwise.
      size_t b = a + 1;
      bool haveNext = b < length || v.loop;
      if (b >= length) b = 0;
      // Fraction of the way from frame a to frame b: at 10.25, samples 100 and 200 give 125.
      float t = static_cast<float>(pos - static_cast<double>(a));
      float l0 = s[a * pcm.channels], l1 = haveNext ? s[b * pcm.channels] : 0.0f;
      left = l0 + (l1 - l0) * t;
      if (stereo) {
        float r0 = s[a * 2 + 1], r1 = haveNext ? s[b * 2 + 1] : 0.0f;
        right = r0 + (r1 - r0) * t;
      } else {
        right = left;
      }
    }
    acc[2 * i] += left * gain;
    acc[2 * i + 1] += right * gain;
    pos += step;
  }
}

void AudioMixer::mix(int16_t* out, size_t frames, int outputRate, Resampling resampling) {
  if (!out || frames == 0) return;
  std::lock_guard<std::mutex> lock(_mutex);
  _accumulator.assign(frames * 2, 0.0f);
  // Without a usable rate the output is silence and the voices stay where they are.
  if (outputRate > 0) {
    for (auto& [id, v] : _voices) {
      if (v.paused || v.ended) continue;
      if (v.gain > 0) render(v, _accumulator.data(), frames, outputRate, resampling);
      // Must follow render, which starts from the old position. 1024 output frames at 44100 Hz
      // move a 22050 Hz voice by 512 source frames.
      moveOn(v, static_cast<double>(frames) * v.pcm->sampleRate / outputRate);
    }
  }
  for (size_t i = 0; i < frames * 2; ++i) {
    // Clamping the sum keeps loud mixes from wrapping around: 1.5 becomes 32767, and the lowest
    // value written is -32767.
    float x = std::clamp(_accumulator[i], -1.0f, 1.0f) * 32767.0f;
    out[i] = static_cast<int16_t>(std::lrint(x));
  }
}

}  // namespace engine
