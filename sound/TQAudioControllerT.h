#pragma once
// TQAudioControllerT: the key-driven sound player over a table of sound rows (row type
// T with key, files, mode, duration, delay, loop, group and volume; the game uses it over
// SoundTemplate). It picks a key's file by the row's mode, refuses a key while one of
// its group sounds, delays the start and cuts the sound off after a duration, keeps one
// playback record per key and preloads each file once. Playing goes through the effect
// channel of ZKUtils. Main thread only; the tick runs on the engine's scheduler.
//
// Record states: 0 created, 1 waiting for its delay, 2 started with a duration limit,
// 3 started without limit, limit ran out, or stopped.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigDataTemplate.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/utils/ZKUtils.h"

template <class T>
class TQAudioControllerT : public engine::Ref {
 public:
  // The playback record of one key.
  struct ConParam {
    int audioId = -1;         // the last sound started for the key; kept after it ended
    float duration = 0.0f;    // seconds left before the cut (counts down in state 2)
    float delay = 0.0f;       // seconds left before the start (counts down in state 1)
    std::string effectKey = "none";
    bool paused = false;      // freezes both countdowns
    bool loop = true;
    int state = 0;
    float volume = 1.0f;
  };

  TQAudioControllerT() = default;
  ~TQAudioControllerT() override {
    if (_tickScheduled) engine::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
  }

  // Plays `key` with its row's settings; -1 when it has no row, is blocked or plays nothing.
  int play(const std::string& key) {
    const T* row = rowOf(key);
    if (!row) return -1;
    return play(key, row->duration, row->delay, row->loop, row, row->volume);
  }

  // Plays `key` (row: borrowed; null looks the key's row up). Returns the new audio id, the
  // previous one for a delayed start (-1 when the key never played), or -1 when the key has
  // no row, its group is sounding, or its file is not registered.
  int play(const std::string& key, float duration, float delay, bool loop, const T* row, float volume) {
    startTicking();
    if (!row) row = rowOf(key);
    if (!row) return -1;
    if (isGroupSounding(*row)) return -1;
    preload(key, *row);
    const std::string file = pickFile(key, *row);
    ConParam* p = getFreeConParam(key);
    p->state = delay > 0.0f ? 1 : duration > 0.0f ? 2 : 0;
    p->effectKey = ZKUtils::getEffectKeyByFileName(file);
    p->duration = duration;
    p->delay = delay;
    p->paused = false;
    p->loop = loop;
    p->volume = volume;
    if (p->state == 0 || p->state == 2) {
      p->audioId = ZKUtils::playEffect(p->effectKey, p->loop, p->volume);
      if (p->state == 0) p->state = 3;
    }
    return p->audioId;
  }

  // Clears the paused flag, marks the record stopped and stops its sound. Unknown keys: nothing.
  void stop(const std::string& key) {
    ConParam* p = find(key);
    if (!p) return;
    p->paused = false;
    p->state = 3;
    ZKUtils::stopEffect(static_cast<unsigned>(p->audioId));
  }

  // Freezes the record's countdowns and pauses a started sound. A new play or a stop undoes it.
  void pause(const std::string& key) {
    ConParam* p = find(key);
    if (!p) return;
    p->paused = true;
    if (p->state == 2 || p->state == 3) ZKUtils::pauseEffect(p->audioId);
  }

  bool isPlaying(const std::string& key) {
    ConParam* p = find(key);
    if (!p) return false;
    if (p->state == 2) return !p->paused;
    return ZKUtils::isEffectPlaying(p->audioId);
  }

  bool isPlayingOrPaused(const std::string& key) {
    ConParam* p = find(key);
    if (!p) return false;
    if (p->state == 2) return true;
    return ZKUtils::isEffectPlayingOrPaused(p->audioId);
  }

  // Once per key: creates its record and registers and preloads its files not yet known.
  void preloadOne(const std::string& key) {
    const T* row = rowOf(key);
    if (!row) {
      engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "preloadOne", ("no sound row: " + key).c_str());
      return;
    }
    preload(key, *row);
  }

  // The file for this play by the row's mode (row: borrowed; null looks the key's row up).
  // Updates the key's last index. "" when the key has no row.
  std::string getSoundFilePath(const std::string& key, const T* row) {
    if (!row) row = rowOf(key);
    if (!row) return std::string();
    return pickFile(key, *row);
  }

  // The key's record, created with the initial values when it has none. Borrowed: valid
  // until releaseAll.
  ConParam* getFreeConParam(const std::string& key) {
    auto& slot = _records[key];
    if (!slot) slot = std::make_unique<ConParam>();
    return slot.get();
  }

  // Appends the pieces between separators: "" gives one empty piece, a trailing separator
  // an empty last piece.
  static void split(const std::string& text, const std::string& separator, std::vector<std::string>& out) {
    if (separator.empty()) {
      out.push_back(text);
      return;
    }
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
      out.push_back(text.substr(from, at - from));
      from = at + separator.size();
    }
    out.push_back(text.substr(from));
  }

  // Plays a file of the key's row as the looped background music at the row's volume.
  void playBackgroundMusic(const std::string& key) {
    const T* row = rowOf(key);
    if (!row) return;
    ZKUtils::playBackgroundMusic(pickFile(key, *row), row->volume);
  }

  // Fades the sound the key's record holds now (-1 without a record); at the end stops the
  // key when asked, then calls `onEnd`. Returns the fade's key.
  std::string setVolumeFadeTo(const std::string& key, float duration, float targetVolume, float delay, bool stopAtEnd,
                              std::function<void()> onEnd) {
    ConParam* p = find(key);
    const int audioId = p ? p->audioId : -1;
    return ZKUtils::setEffectVolumeFadeTo(audioId, duration, targetVolume, delay, false,
                                          [this, key, stopAtEnd, onEnd = std::move(onEnd)] {
                                            if (stopAtEnd) stop(key);
                                            if (onEnd) onEnd();
                                          });
  }

  // Marks every record still waiting for its delay or running under a duration limit as
  // finished (state 3), so that no delayed sound starts later. Stops nothing itself.
  void finishAllTracked() {
    for (auto& entry : _records)
      if (entry.second->state == 1 || entry.second->state == 2) entry.second->state = 3;
  }

  // Forgets every record, stops every sound but the music and unloads every effect.
  void releaseAll() {
    for (auto& entry : _records) {
      entry.second->state = 3;
      entry.second->paused = false;
    }
    ZKUtils::stopAllEffect();
    _records.clear();
    ZKUtils::clearAllEffect();
    _fileCounts.clear();
    _lastIndex.clear();
  }

  // Every 0.1 s: counts the delays and durations of the unpaused records down.
  void tick(float dt) {
    for (auto& entry : _records) {
      ConParam* p = entry.second.get();
      if (p->paused) continue;
      if (p->state == 1) {
        p->delay -= dt;
        if (p->delay <= 0.0f) {
          p->audioId = ZKUtils::playEffect(p->effectKey, p->loop, p->volume);
          p->state = p->duration <= 0.0f ? 3 : 2;
        }
      } else if (p->state == 2) {
        p->duration -= dt;
        if (p->duration < 0.0f) {
          ZKUtils::stopEffect(static_cast<unsigned>(p->audioId));
          p->state = 3;
        }
      }
    }
  }

  // How many preloaded keys use `file` (0 when unknown).
  int getFileCount(const std::string& file) const {
    auto it = _fileCounts.find(file);
    return it == _fileCounts.end() ? 0 : it->second;
  }
  bool isTickScheduled() const { return _tickScheduled; }

  // Tests only: the first play seeds the shared random source with `seed` instead of the clock.
  void setFirstPlaySeedForTests(long seed) { _testSeed = seed; }
  // Tests only: forgets everything and stops ticking; the next play seeds and ticks anew.
  void resetForTests() {
    releaseAll();
    engine::Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
    _tickScheduled = false;
    _testSeed.reset();
  }

 private:
  static constexpr const char* kTickKey = "TQAudioControllerTick";

  static const T* rowOf(const std::string& key) { return ConfigDataTemplate<T>::Tem(key); }

  ConParam* find(const std::string& key) const {
    auto it = _records.find(key);
    return it == _records.end() ? nullptr : it->second.get();
  }

  void startTicking() {
    if (_tickScheduled) return;
    if (_testSeed) srand48(*_testSeed);
    else ZKUtils::randomize();
    engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { tick(dt); }, this, 0.1f, false,
                                                              kTickKey);
    _tickScheduled = true;
  }

  // A record blocks while its limit counts down or its last sound is still known.
  bool isGroupSounding(const T& row) const {
    if (row.group.empty()) return false;
    std::vector<std::string> keys;
    split(row.group, ",", keys);
    for (const auto& key : keys) {
      ConParam* p = find(key);
      if (p && (p->state == 2 || ZKUtils::isEffectPlayingOrPaused(p->audioId))) return true;
    }
    return false;
  }

  void preload(const std::string& key, const T& row) {
    if (find(key)) return;
    getFreeConParam(key);
    std::vector<std::string> files;
    split(row.files, ":", files);
    for (const auto& file : files) {
      auto it = _fileCounts.find(file);
      if (it == _fileCounts.end()) {
        ZKUtils::addEffect(file);
        it = _fileCounts.emplace(file, 0).first;
      }
      ++it->second;
    }
  }

  std::string pickFile(const std::string& key, const T& row) {
    std::vector<std::string> files;
    split(row.files, ":", files);
    const int n = static_cast<int>(files.size());
    const int r = static_cast<int>(lrand48() % n);
    auto last = _lastIndex.find(key);
    int index = r;
    if (row.mode == "Order") {
      index = last == _lastIndex.end() ? 0 : (last->second + 1) % n;
      _lastIndex[key] = index;
    } else if (row.mode == "NoRepetitionRandom") {
      if (last == _lastIndex.end()) {
        _lastIndex[key] = r;
      } else if (n >= 2) {
        std::vector<int> others;
        for (int i = 0; i < n; ++i)
          if (i != last->second) others.push_back(i);
        index = others[static_cast<size_t>(lrand48() % static_cast<long>(others.size()))];
        last->second = index;
      }
    }
    return files[static_cast<size_t>(index)];
  }

  std::map<std::string, std::unique_ptr<ConParam>> _records;
  std::map<std::string, int> _fileCounts;
  std::map<std::string, int> _lastIndex;
  bool _tickScheduled = false;
  std::optional<long> _testSeed;
};

struct SoundTemplate;

// The process's one sound player over the sound-key table: a static object made while the
// library loads. The game core's Common::sound refers to it. Borrowed; lives for the process.
TQAudioControllerT<SoundTemplate>& sharedSoundPlayer();
