// The music and effect channel of ZKUtils: one background-music track, the effects
// registry (effect key to file), the two persisted mute switches and volume fades, over
// the engine's audio engine. Mutes and silences combine through its global volume factor.
#include <cstdarg>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"

using engine::AudioEngine;

namespace {

constexpr int kNone = AudioEngine::INVALID_AUDIO_ID;

// Everything the channel remembers sits in this one struct, so assigning a fresh value to it puts
// the whole channel back to its start state.
struct SoundChannelState {
  int musicMute = -1;   // -1: not read from the store yet
  int effectMute = -1;
  int musicId = kNone;
  // The volume asked for, kept even while the music is muted, so that unmuting can bring it back.
  float musicVolume = 1.0f;
  // Set by play and cleared by stop; a pause leaves it true, so a mute change still reaches a
  // paused track.
  bool musicPlaying = false;
  std::string musicFile;
  // Parallel lists: entry i is (effectKeys[i], effectFiles[i]).
  std::vector<std::string> effectKeys;
  std::vector<std::string> effectFiles;
  int fadeCounter = 0;
};

// Built on first use, so code that runs during static initialisation can call it whatever the
// order of the translation units.
SoundChannelState& channel() {
  static SoundChannelState state;
  return state;
}

// Reads the store once while the cache holds -1 and answers from the cache afterwards. Only a
// stored 1 counts as muted: a stored 5 or a missing key both become 0.
int& cachedMute(int& cache, const char* key) {
  if (cache == -1) cache = engine::UserDefault::getInstance()->getIntegerForKey(key, 0) == 1 ? 1 : 0;
  return cache;
}

void storeMute(const char* key, bool mute) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(key, mute ? 1 : 0);
  store->flush();
}

// While the effects are muted new effects start silent.
void silenceNewEffectsWhenMuted() {
  // This only ever lowers the factor. With effects unmuted it stays as setIsEffectMute,
  // pauseGameSound or resumeGameSound left it.
  if (ZKUtils::getIsEffectMute()) AudioEngine::setGlobalVolumeValue(0.0f);
}

void stopEffectById(int audioId) {
  if (audioId != kNone) AudioEngine::stop(audioId);
}

// The scheduler target of every fade: the channel's own, so that the sound library needs
// no timer of the libraries above it. Never released: the scheduler may hold fades for it
// until the process ends.
engine::Ref* fadeTimer() {
  struct FadeTimer : engine::Ref {};
  static FadeTimer* timer = new FadeTimer();
  return timer;
}

// One fade in progress.
struct Fade {
  int audioId = kNone;
  float startVolume = -1.0f;  // taken at the first step
  float elapsed = 0.0f;
  float duration = 0.0f;
  float target = 0.0f;
  bool stopAtEnd = false;
  std::function<void()> onEnd;
  std::string key;
};

void stepFade(const std::shared_ptr<Fade>& fade, float dt) {
  if (fade->startVolume < 0.0f) {
    fade->startVolume = AudioEngine::getVolume(fade->audioId);
    return;
  }
  fade->elapsed += dt;
  if (fade->elapsed < fade->duration) {
    const float volume = fade->startVolume + (fade->target - fade->startVolume) * fade->elapsed / fade->duration;
    AudioEngine::setVolume(fade->audioId, volume, false);
    return;
  }
  // The last step sets the exact target, since elapsed has usually run past the duration.
  AudioEngine::setVolume(fade->audioId, fade->target, false);
  SoundChannelState& s = channel();
  // Compared at the end, not when the fade was requested: if another track has replaced the music
  // meanwhile, the old id is handled as an ordinary effect and the new track's state stays
  // untouched.
  const bool isMusic = fade->audioId != kNone && fade->audioId == s.musicId;
  if (isMusic) s.musicVolume = fade->target;
  if (fade->stopAtEnd) {
    if (isMusic) ZKUtils::stopBackgroundMusic();
    else stopEffectById(fade->audioId);
  }
  if (fade->onEnd) fade->onEnd();
  // The timer is scheduled to repeat forever, so without this the end branch and onEnd would run
  // again on later ticks.
  engine::Director::getInstance()->getScheduler()->unschedule(fade->key, fadeTimer());
}

}  // namespace

// --- Music ---

int ZKUtils::playBackgroundMusic(const std::string& file, float volume) {
  SoundChannelState& s = channel();
  // Asking for the track that is already loaded returns its id and changes nothing else: the new
  // volume is ignored and a paused track stays paused.
  if (file == s.musicFile && isEffectPlayingOrPaused(s.musicId)) return s.musicId;
  s.musicFile = file;
  s.musicPlaying = true;
  s.musicVolume = volume;
  if (s.musicId != kNone) AudioEngine::stop(s.musicId);
  // A muted track still starts, looping at volume 0, while musicVolume holds the requested value;
  // setIsBGMusicMute(false) can then make it audible without a restart.
  s.musicId = AudioEngine::play2d(file, true, getIsBGMusicMute() ? 0.0f : volume, nullptr, true);
  return s.musicId;
}

void ZKUtils::stopBackgroundMusic() {
  SoundChannelState& s = channel();
  if (s.musicId != kNone) AudioEngine::stop(s.musicId);
  s.musicId = kNone;
  s.musicPlaying = false;
  // With the name cleared, the next request for the same file starts it afresh. musicVolume is
  // left as it was.
  s.musicFile.clear();
}

void ZKUtils::pauseBackgroundMusic() {
  if (channel().musicId != kNone) AudioEngine::pause(channel().musicId);
}

void ZKUtils::resumeBackgroundMusic() {
  if (channel().musicId != kNone) AudioEngine::resume(channel().musicId);
}

// While muted the value is only remembered. Setting 0.4 during a mute sends nothing to the engine;
// unmuting then applies 0.4.
void ZKUtils::setBackgroundMusicVolume(float volume) {
  SoundChannelState& s = channel();
  s.musicVolume = volume;
  if (!getIsBGMusicMute() && s.musicId != kNone) AudioEngine::setVolume(s.musicId, volume, true);
}

float ZKUtils::getBackgroundMusicVolume() { return channel().musicVolume; }

int ZKUtils::getBackgroundMusicId() { return channel().musicId; }

bool ZKUtils::getIsBGMusicMute() { return cachedMute(channel().musicMute, "isBGMusicMute") == 1; }

void ZKUtils::setIsBGMusicMute(bool mute) {
  SoundChannelState& s = channel();
  // An unchanged switch returns before the store is written and flushed. The getter also fills the
  // cache on the first call.
  if (getIsBGMusicMute() == mute) return;
  s.musicMute = mute ? 1 : 0;
  storeMute("isBGMusicMute", mute);
  if (s.musicPlaying && s.musicId != kNone) AudioEngine::setVolume(s.musicId, mute ? 0.0f : s.musicVolume, true);
}

// --- Effects registry ---

void ZKUtils::addEffect(const std::string& effectKey, const std::string& file) {
  // A missing file is logged and not registered, so its key later resolves to index -1 and playing
  // it gives kNone.
  if (!fileExists(file)) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "WARNING addEffect: Not found sound file: %s", file.c_str());
    return;
  }
  // Both lists grow together, because an index found in one is used in the other. A repeated key
  // is appended too, but lookups by key keep finding the first entry.
  channel().effectKeys.push_back(effectKey);
  channel().effectFiles.push_back(file);
  AudioEngine::preload(file);
}

void ZKUtils::addEffect(const std::string& file) { addEffect(getEffectKeyByFileName(file), file); }

// The check is on the derived key, not the path: after "a/click.mp3", a call with "b/click.ogg"
// adds nothing, as both give "click".
void ZKUtils::addEffectOnce(const std::string& file) {
  if (getEffectIndexByKey(getEffectKeyByFileName(file)) < 0) addEffect(file);
}

// Takes the name between the last slash and the last dot: "sound/ui/click.mp3" has begin 9 and end
// 14, giving "click".
std::string ZKUtils::getEffectKeyByFileName(const std::string& file) {
  const size_t slash = file.rfind('/');
  const size_t begin = slash == std::string::npos ? 0 : slash + 1;
  size_t end = file.rfind('.');
  // A dot before the last slash belongs to a directory. For "v1.2/click" the dot is at 2 and begin
  // is 5, so the end moves to the string's size and the key is "click".
  if (end == std::string::npos || end < begin) end = file.size();
  return file.substr(begin, end - begin);
}

int ZKUtils::getEffectIndexByKey(const std::string& effectKey) {
  const auto& keys = channel().effectKeys;
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == effectKey) return static_cast<int>(i);
  return -1;
}

std::string ZKUtils::getEffectFileNameByKey(const std::string& effectKey) {
  const int index = getEffectIndexByKey(effectKey);
  return index < 0 ? std::string() : channel().effectFiles[static_cast<size_t>(index)];
}

// The same as the force variant, except that the mute switch is applied to the global volume
// first.
int ZKUtils::playEffectByIndex(int index, bool loop, float volume) {
  silenceNewEffectsWhenMuted();
  return playEffectForceByIndex(index, loop, volume);
}

int ZKUtils::playEffectForce(const std::string& effectKey, bool loop, float volume) {
  return playEffectForceByIndex(getEffectIndexByKey(effectKey), loop, volume);
}

int ZKUtils::playEffectForceByIndex(int index, bool loop, float volume) {
  const auto& files = channel().effectFiles;
  // The -1 of a failed key lookup ends here, so callers can pass an index on unchecked and get
  // kNone back.
  if (index < 0 || static_cast<size_t>(index) >= files.size()) return kNone;
  return AudioEngine::play2d(files[static_cast<size_t>(index)], loop, volume, nullptr, false);
}

void ZKUtils::pauseEffect(int audioId) {
  if (audioId != kNone) AudioEngine::pause(audioId);
}

void ZKUtils::resumeEffect(int audioId) {
  if (audioId != kNone) AudioEngine::resume(audioId);
}

void ZKUtils::stopAllEffect() { AudioEngine::stopAllExcept(channel().musicId); }

void ZKUtils::pauseAllEffect() { AudioEngine::pauseAllExcept(channel().musicId); }

void ZKUtils::resumeAllEffect() { AudioEngine::resumeAllExcept(channel().musicId); }

// The music id joins the caller's list, since the engine call would otherwise stop the music with
// the effects.
void ZKUtils::stopAllEffectExcept(const std::vector<int>& audioIds) {
  std::vector<int> keep = audioIds;
  keep.push_back(channel().musicId);
  AudioEngine::stopAllExcept(keep);
}

// The argument list must end with 0: stopAllEffectExcept(5, 7, 0) collects {5, 7}. Without the 0
// the loop reads past the arguments, which is undefined behaviour.
void ZKUtils::stopAllEffectExcept(int firstAudioId, ...) {
  std::vector<int> ids{firstAudioId};
  va_list args;
  va_start(args, firstAudioId);
  for (int id = va_arg(args, int); id != 0; id = va_arg(args, int)) ids.push_back(id);
  va_end(args);
  stopAllEffectExcept(ids);
}

// A sound still initialising counts as playing, so a caller polling right after the start does not
// take it for finished.
bool ZKUtils::isEffectPlaying(int audioId) {
  const auto state = AudioEngine::getState(audioId);
  return state == AudioEngine::AudioState::INITIALIZING || state == AudioEngine::AudioState::PLAYING;
}

bool ZKUtils::isEffectPaused(int audioId) { return AudioEngine::getState(audioId) == AudioEngine::AudioState::PAUSED; }

bool ZKUtils::isEffectPlayingOrPaused(int audioId) {
  return AudioEngine::getState(audioId) != AudioEngine::AudioState::ERROR;
}

// Drops the cached audio only; the registry entry stays and its key still resolves.
void ZKUtils::releaseEffect(const std::string& file) { AudioEngine::uncache(file); }

void ZKUtils::releaseEffectByKey(const std::string& effectKey) {
  const int index = getEffectIndexByKey(effectKey);
  if (index >= 0) AudioEngine::uncache(channel().effectFiles[static_cast<size_t>(index)]);
}

// Entries are matched by full file path, not by key. With click at a.mp3, win at b.mp3 and only
// b.mp3 listed, a.mp3 is uncached and win moves from index 1 to 0, so indices obtained earlier are
// no longer valid.
void ZKUtils::clearAllEffectExcept(const std::vector<std::string>& files) {
  SoundChannelState& s = channel();
  std::vector<std::string> keys, kept;
  for (size_t i = 0; i < s.effectFiles.size(); ++i) {
    const std::string& file = s.effectFiles[i];
    bool keep = false;
    for (const auto& listed : files) keep = keep || listed == file;
    if (keep) {
      keys.push_back(s.effectKeys[i]);
      kept.push_back(file);
    } else {
      // Key and file leave together so the two lists stay parallel.
      AudioEngine::uncache(file);
    }
  }
  s.effectKeys = std::move(keys);
  s.effectFiles = std::move(kept);
}

// The list ends at a null char pointer, which must be passed as a pointer and not as a plain 0. A
// null first argument gives an empty list and clears the whole registry.
void ZKUtils::clearAllEffectExcept(const char* firstFile, ...) {
  std::vector<std::string> files;
  if (firstFile) {
    files.push_back(firstFile);
    va_list args;
    va_start(args, firstFile);
    while (const char* file = va_arg(args, const char*)) files.push_back(file);
    va_end(args);
  }
  clearAllEffectExcept(files);
}

void ZKUtils::clearEffect() { clearAllEffectExcept(std::vector<std::string>()); }

void ZKUtils::clearAllEffect() { clearAllEffectExcept(std::vector<std::string>()); }

bool ZKUtils::getIsEffectMute() { return cachedMute(channel().effectMute, "isEffectMute") == 1; }

void ZKUtils::setIsEffectMute(bool mute) {
  SoundChannelState& s = channel();
  if (getIsEffectMute() == mute) return;
  s.effectMute = mute ? 1 : 0;
  storeMute("isEffectMute", mute);
  AudioEngine::setGlobalVolume(mute ? 0.0f : 1.0f, s.musicId);
}

// --- Fades and game sound ---

std::string ZKUtils::setEffectVolumeFadeTo(int audioId, float duration, float targetVolume, float delay,
                                           bool stopAtEnd, std::function<void()> onEnd) {
  // Shared with the scheduled callback, which keeps the fade alive after this method returns.
  auto fade = std::make_shared<Fade>();
  fade->audioId = audioId;
  fade->duration = duration;
  fade->target = targetVolume;
  fade->stopAtEnd = stopAtEnd;
  fade->onEnd = std::move(onEnd);
  // The counter rises for each fade, giving each its own key, so several can run at once and be
  // broken off separately.
  fade->key = stringAddInt("_effectTimer", ++channel().fadeCounter, 1);
  engine::Director::getInstance()->getScheduler()->schedule([fade](float dt) { stepFade(fade, dt); },
                                                            fadeTimer(), 0.0f,
                                                            engine::Scheduler::REPEAT_FOREVER, delay, false, fade->key);
  return fade->key;
}

std::string ZKUtils::stopEffectFadeOut(int audioId, float duration, float delay, std::function<void()> onEnd) {
  return setEffectVolumeFadeTo(audioId, duration, 0.0f, delay, true, std::move(onEnd));
}

// The sound keeps the volume of the last step: the target is not set, stopAtEnd is not carried out
// and onEnd is not called.
void ZKUtils::breakEffectVolumeFade(const std::string& fadeKey) {
  engine::Director::getInstance()->getScheduler()->unschedule(fadeKey, fadeTimer());
}

// Silences by volume only, so sounds keep running; pauseSound3x is the one that really pauses
// them.
void ZKUtils::pauseGameSound() { AudioEngine::setGlobalVolume(0.0f, kNone); }

// Each half comes back only if its own mute switch is off, so a resume does not undo a mute chosen
// by the player.
void ZKUtils::resumeGameSound() {
  SoundChannelState& s = channel();
  if (!getIsBGMusicMute() && s.musicId != kNone) AudioEngine::setVolume(s.musicId, s.musicVolume, true);
  if (!getIsEffectMute()) AudioEngine::setGlobalVolume(1.0f, s.musicId);
}

void ZKUtils::pauseSound3x() { AudioEngine::pauseAll(); }

void ZKUtils::resumeSound() { AudioEngine::resumeAll(); }

// --- Set-up ---

void ZKUtils::installSoundHooks() {
  ZKUtilsHooks& hooks = ZKUtilsHooks::get();
  hooks.playEffect = [](const std::string& key, bool loop, float volume) {
    silenceNewEffectsWhenMuted();
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
  };
  // Converting the unsigned id back to int restores the original value, so an id of kNone is still
  // recognised and skipped.
  hooks.stopEffect = [](unsigned audioId) { stopEffectById(static_cast<int>(audioId)); };
}

// The mute caches return to -1 and are read from the store again. Sounds and fades already running
// are not stopped.
void ZKUtils::resetSoundChannelForTests() { channel() = SoundChannelState(); }

namespace {
// The sound player reaches playEffect and stopEffect through the hooks: fill them as
// soon as the channel is linked in, before any start-up step runs.
[[maybe_unused]] const bool kSoundHooksInstalled = (ZKUtils::installSoundHooks(), true);
}  // namespace
