/*
 * Keeps the table of known sounds and drives an output's mixer from it. A play resolves the file,
 * takes its samples from the cache or decodes them, then records the sound and adds a mixer voice
 * under the same id; later calls look the id up and change both sides together. A per-frame update
 * advances the output, collects the voices that ended and then runs their finish callbacks. All
 * state sits in one unlocked process-wide object, so calls must stay on one thread.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <climits>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {
namespace {

constexpr const char* kTag = "AudioEngine";
constexpr int kDefaultMaxInstances = 32;

// The engine's record of one sound; the mixer holds a voice under the same id. Sharing the samples
// by pointer is what lets a sound play on after its file is uncached.
struct Instance {
  std::string file;  // as the caller named it, for the finish callback
  std::shared_ptr<const PcmData> pcm;
  float ownVolume = 1;
  float actualVolume = 1;
  bool loop = false;
  AudioEngine::AudioState state = AudioEngine::AudioState::PLAYING;
  AudioEngine::FinishCallback onFinish;
};

// Every process-wide piece of the audio engine, in one place so that one reset clears it.
struct EngineState {
  std::unique_ptr<AudioOutput> output;
  std::map<int, Instance> instances;  // the known ids, in id order
  std::unordered_map<std::string, std::shared_ptr<const PcmData>> cache;  // by full path
  // Files that failed to decode, by full path: a broken sound is read and reported once,
  // not at every play (uncaching it lets a replaced file be tried again).
  std::unordered_set<std::string> undecodable;
  // Not reset by end(), so an id kept from before it can never name a newer sound.
  int nextId = 1;
  float factor = 1;
  int maxInstances = kDefaultMaxInstances;
};

EngineState& engineState() {
  static EngineState s;
  return s;
}

// Creates the silent output on demand, so callers get a usable mixer before the first setOutput
// and after end().
AudioOutput& output() {
  EngineState& s = engineState();
  if (!s.output) s.output = std::make_unique<NullAudioOutput>();
  return *s.output;
}

// The pointer stays good while other ids come and go, because map nodes do not move; it dangles
// once this id is erased.
Instance* find(int id) {
  auto& instances = engineState().instances;
  auto it = instances.find(id);
  return it == instances.end() ? nullptr : &it->second;
}

// NaN and negatives become 0, anything above 1 becomes 1.
float clampVolume(float v) {
  if (!(v > 0)) return 0;
  return v > 1 ? 1 : v;
}

std::string fullPathFor(const std::string& file) { return FileUtils::getInstance()->fullPathForFilename(file); }

// The decoded data of `file`, from the cache or decoded now; null with one log line.
std::shared_ptr<const PcmData> load(const std::string& file, const char* operation) {
  std::string path = fullPathFor(file);
  if (path.empty()) {
    log(LogPriority::Error, kTag, "%s: sound file not found: %s", operation, file.c_str());
    return nullptr;
  }
  EngineState& s = engineState();
  auto cached = s.cache.find(path);
  if (cached != s.cache.end()) return cached->second;
  if (s.undecodable.count(path)) return nullptr;
  std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
  // A file that has bytes but gave none could not be read; FileUtils logged why.
  if (bytes.empty() && FileUtils::getInstance()->getFileSize(path) > 0) return nullptr;
  // A file of zero length gets this far as well: the decoder refuses it and it is remembered as
  // undecodable. A failed read returned above without being remembered, so the next play tries it
  // again.
  AudioDecoder::Result decoded = AudioDecoder::decode(bytes.data(), bytes.size());
  if (!decoded.pcm) {
    log(LogPriority::Error, kTag, "%s: cannot decode %s: %s", operation, path.c_str(), decoded.error.c_str());
    s.undecodable.insert(path);
    return nullptr;
  }
  s.cache.emplace(path, decoded.pcm);
  return decoded.pcm;
}

// The scheduler target of the per-frame update. It runs before every other update, so a
// sound started during frame N first moves on in frame N + 1.
char gFrameHookTarget;

// Registers the per-frame update with the frame loop, again after a Director reset dropped it.
void ensureFrameHook() {
  // The hook is identified by the address of gFrameHookTarget; its value is not used. Asking the
  // scheduler each time, instead of keeping a flag, is what notices that a reset dropped the hook.
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  if (scheduler && !scheduler->isUpdateScheduled(&gFrameHookTarget))
    scheduler->scheduleUpdate(&gFrameHookTarget, INT_MIN, false, [](float dt) { AudioEngine::update(dt); });
}

// Sets own and actual volume and passes the latter to the mixer. With own 0.5 and factor 0.4 the
// sound is heard at 0.2, or at 0.5 when exempt. The exemption is not stored, so a later
// setGlobalVolume that does not spare the id applies the factor after all.
void applyVolume(int id, Instance& inst, float volume, bool exempt) {
  inst.ownVolume = clampVolume(volume);
  inst.actualVolume = exempt ? inst.ownVolume : inst.ownVolume * engineState().factor;
  output().mixer().setGain(id, inst.actualVolume);
}

// Drops the record and the voice together; removing just one would leave a voice nobody can reach
// or an id without sound. No finish callback runs.
void forget(int id) {
  engineState().instances.erase(id);
  output().mixer().remove(id);
}

// Stops every sound for which `spare` returns false.
void stopWhere(const std::function<bool(int)>& spare) {
  auto& instances = engineState().instances;
  for (auto it = instances.begin(); it != instances.end();) {
    int id = it->first;
    // Step on before forget() erases the node, which would invalidate an iterator still pointing
    // at it.
    ++it;
    if (!spare(id)) forget(id);
  }
}

}  // namespace

void AudioEngine::setOutput(std::unique_ptr<AudioOutput> newOutput) {
  // Must come before the swap: the new mixer has no voices for the old ids, so records left behind
  // would refer to nothing.
  stopAll();
  EngineState& s = engineState();
  s.output = newOutput ? std::move(newOutput) : std::make_unique<NullAudioOutput>();
}

AudioOutput* AudioEngine::getOutput() { return &output(); }

// Finish callbacks are dropped without being called. The volume factor and the instance limit
// survive, like the id counter; the next call that needs an output gets a silent one.
void AudioEngine::end() {
  EngineState& s = engineState();
  s.instances.clear();
  s.output.reset();
  s.cache.clear();
  s.undecodable.clear();
}

void AudioEngine::resetForTests() {
  end();
  EngineState& s = engineState();
  s.nextId = 1;
  s.factor = 1;
  s.maxInstances = kDefaultMaxInstances;
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, const AudioProfile*, bool exempt) {
  EngineState& s = engineState();
  // Checked before loading, so a refused play neither reads nor decodes the file. Paused sounds
  // count towards the limit too.
  if (static_cast<int>(s.instances.size()) >= s.maxInstances) {
    log(LogPriority::Error, kTag, "play2d: %d sounds already playing, not starting %s", s.maxInstances,
        filePath.c_str());
    return INVALID_AUDIO_ID;
  }
  std::shared_ptr<const PcmData> pcm = load(filePath, "play2d");
  if (!pcm) return INVALID_AUDIO_ID;

  // Taken only once the samples are there, so a failed play uses up no id.
  int id = s.nextId++;
  Instance& inst = s.instances[id];
  inst.file = filePath;
  // Copied, not moved: the same pointer is handed to the mixer below.
  inst.pcm = pcm;
  inst.loop = loop;
  inst.ownVolume = clampVolume(volume);
  // Same rule as applyVolume, worked out here because the mixer has no voice for this id until
  // add() receives its starting gain.
  inst.actualVolume = exempt ? inst.ownVolume : inst.ownVolume * s.factor;
  output().mixer().add(id, std::move(pcm), loop, inst.actualVolume);
  ensureFrameHook();
  return id;
}

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume, bool exempt) {
  return play2d(filePath, loop, volume, nullptr, exempt);
}

void AudioEngine::setLoop(int audioId, bool loop) {
  if (Instance* inst = find(audioId)) {
    inst->loop = loop;
    output().mixer().setLoop(audioId, loop);
  }
}

bool AudioEngine::isLoop(int audioId) {
  Instance* inst = find(audioId);
  return inst && inst->loop;
}

void AudioEngine::setVolume(int audioId, float volume, bool exempt) {
  if (Instance* inst = find(audioId)) applyVolume(audioId, *inst, volume, exempt);
}

float AudioEngine::getVolume(int audioId) {
  Instance* inst = find(audioId);
  return inst ? inst->ownVolume : 0.0f;
}

float AudioEngine::getActualVolume(int audioId) {
  Instance* inst = find(audioId);
  return inst ? inst->actualVolume : 0.0f;
}

// Recomputes from the own volume, so repeated changes do not pile up: own 0.8 is heard at 0.4 with
// factor 0.5, and at 0.2, not 0.1, when the factor then becomes 0.25.
void AudioEngine::setGlobalVolume(float factor, int exceptId) {
  EngineState& s = engineState();
  s.factor = clampVolume(factor);
  for (auto& [id, inst] : s.instances) {
    if (id == exceptId) continue;
    applyVolume(id, inst, inst.ownVolume, false);
  }
}

// The new factor is heard from the next play2d or setVolume that is not exempt.
void AudioEngine::setGlobalVolumeValue(float factor) { engineState().factor = clampVolume(factor); }

float AudioEngine::getGlobalVolume() { return engineState().factor; }

// Acts only on a playing sound, so a second pause does not reach the mixer.
void AudioEngine::pause(int audioId) {
  Instance* inst = find(audioId);
  if (!inst || inst->state != AudioState::PLAYING) return;
  inst->state = AudioState::PAUSED;
  output().mixer().setPaused(audioId, true);
}

// Real ids start at 1, so the invalid id matches none and nothing is spared.
void AudioEngine::pauseAll() { pauseAllExcept(INVALID_AUDIO_ID); }

void AudioEngine::pauseAllExcept(int audioId) {
  for (auto& [id, inst] : engineState().instances)
    if (id != audioId) pause(id);
}

void AudioEngine::resume(int audioId) {
  Instance* inst = find(audioId);
  if (!inst || inst->state != AudioState::PAUSED) return;
  inst->state = AudioState::PLAYING;
  output().mixer().setPaused(audioId, false);
  // A Director reset may have dropped the hook while the sound was paused; without it the sound
  // would never be reported as finished.
  ensureFrameHook();
}

void AudioEngine::resumeAll() { resumeAllExcept(INVALID_AUDIO_ID); }

void AudioEngine::resumeAllExcept(int audioId) {
  for (auto& [id, inst] : engineState().instances)
    if (id != audioId) resume(id);
}

void AudioEngine::stop(int audioId) {
  if (find(audioId)) forget(audioId);
}

// Looks at the stored pointer rather than calling output(), which would create a silent output
// just to clear it.
void AudioEngine::stopAll() {
  engineState().instances.clear();
  if (engineState().output) engineState().output->mixer().clear();
}

// An id that is not known spares nothing, so every sound stops.
void AudioEngine::stopAllExcept(int audioId) {
  stopWhere([audioId](int id) { return id == audioId; });
}

// An empty list stops every sound.
void AudioEngine::stopAllExcept(const std::vector<int>& audioIds) {
  stopWhere([&audioIds](int id) { return std::find(audioIds.begin(), audioIds.end(), id) != audioIds.end(); });
}

bool AudioEngine::setCurrentTime(int audioId, float seconds) {
  if (!find(audioId)) return false;
  return output().mixer().seek(audioId, seconds);
}

float AudioEngine::getCurrentTime(int audioId) {
  if (!find(audioId)) return TIME_UNKNOWN;
  double t = output().mixer().time(audioId);
  // A negative time from the mixer means it has no position to give.
  return t < 0 ? TIME_UNKNOWN : static_cast<float>(t);
}

// Read from the decoded samples, so the mixer is not involved.
float AudioEngine::getDuration(int audioId) {
  Instance* inst = find(audioId);
  return inst ? static_cast<float>(inst->pcm->duration()) : TIME_UNKNOWN;
}

AudioEngine::AudioState AudioEngine::getState(int audioId) {
  Instance* inst = find(audioId);
  return inst ? inst->state : AudioState::ERROR;
}

void AudioEngine::setFinishCallback(int audioId, const FinishCallback& callback) {
  if (Instance* inst = find(audioId)) inst->onFinish = callback;
}

int AudioEngine::getPlayingAudioCount() { return static_cast<int>(engineState().instances.size()); }

int AudioEngine::getMaxAudioInstance() { return engineState().maxInstances; }

// Lowering the limit stops nothing. With 10 sounds known and a new limit of 4, plays are refused
// until fewer than 4 remain.
bool AudioEngine::setMaxAudioInstance(int maxInstances) {
  if (maxInstances < 1 || maxInstances > 256) return false;
  engineState().maxInstances = maxInstances;
  return true;
}

void AudioEngine::preload(const std::string& filePath) { preload(filePath, nullptr); }

// A file already remembered as undecodable reports false at once, with no second log line.
void AudioEngine::preload(const std::string& filePath, const PreloadCallback& callback) {
  bool ok = load(filePath, "preload") != nullptr;
  if (callback) callback(ok);
}

// Also clears a remembered decode failure. Sounds still playing keep their own reference to the
// samples.
void AudioEngine::uncache(const std::string& filePath) {
  std::string path = fullPathFor(filePath);
  if (path.empty()) return;
  engineState().cache.erase(path);
  engineState().undecodable.erase(path);
}

void AudioEngine::uncacheAll() {
  engineState().cache.clear();
  engineState().undecodable.clear();
}

// False as well for a file that was tried and could not be decoded.
bool AudioEngine::isCached(const std::string& filePath) {
  std::string path = fullPathFor(filePath);
  return !path.empty() && engineState().cache.count(path) != 0;
}

// Advances the output first, so a voice that reaches its end in this step is reported in the same
// call.
void AudioEngine::update(float dt) {
  AudioOutput& out = output();
  out.update(dt);
  // Ended ids are forgotten before any callback runs, so a callback sees a consistent
  // engine and may play, stop or reset freely.
  std::vector<std::pair<int, Instance>> ended;
  auto& instances = engineState().instances;
  for (auto it = instances.begin(); it != instances.end();) {
    if (out.mixer().hasEnded(it->first)) {
      out.mixer().remove(it->first);
      // Moves the record out before the erase, so the callback and file name outlive the map
      // entry.
      ended.emplace_back(it->first, std::move(it->second));
      it = instances.erase(it);
    } else {
      ++it;
    }
  }
  // Works only on the local list, since a callback may replace the output or clear the table. The
  // list is in id order because the map was walked in that order.
  for (auto& [id, inst] : ended)
    if (inst.onFinish) inst.onFinish(id, inst.file);
}

}  // namespace engine
