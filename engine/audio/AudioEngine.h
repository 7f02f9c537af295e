#pragma once
// The audio engine: plays decoded sound files as numbered voices through one output.
// Ids start at 1 and are never reused within the process; -1 (INVALID_AUDIO_ID) is
// "no sound". An id is known while its sound plays or is paused; once it ends or is
// stopped its state is ERROR and every operation on it does nothing.
//
// Volumes: each id has its own volume (clamped to 0..1) and an actual volume, which is
// the own volume, or the own volume times the global factor when the call that set it
// was not exempt. The exemption is an argument of each call, not a property of the id:
// setGlobalVolume recomputes every known id but the one it spares.
//
// Files are decoded in full on first use (MP3, or PCM WAV) and cached by full path.
// Main thread only; finish callbacks run on the main thread from update(), which the
// engine's frame loop calls once per frame after the first play.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioOutput;
// Playback profiles are not supported; calls that take one expect nullptr.
struct AudioProfile;

class AudioEngine {
 public:
  enum class AudioState { ERROR = -1, INITIALIZING = 0, PLAYING = 1, PAUSED = 2 };

  static constexpr int INVALID_AUDIO_ID = -1;
  static constexpr float TIME_UNKNOWN = -1.0f;

  // Called once when a sound that does not loop reaches its end by itself (not when stopped),
  // with its id and the file it was played with. May call any AudioEngine function.
  using FinishCallback = std::function<void(int audioId, const std::string& filePath)>;
  using PreloadCallback = std::function<void(bool isSuccess)>;

  // --- Start-up and end ---
  // Replaces the output (null: the silent NullAudioOutput, the default). Stops every sound first.
  // The engine owns the output.
  static void setOutput(std::unique_ptr<AudioOutput> output);
  // The current output; borrowed, valid until the next setOutput or end.
  static AudioOutput* getOutput();
  // Stops every sound, empties the cache and releases the output. Ids keep counting on.
  static void end();
  // Tests only: end() plus a fresh id counter (next id 1), global factor 1 and default limits.
  static void resetForTests();

  // --- Playing ---
  // Starts `filePath` (found through the search paths) at `volume`, times the global factor
  // unless `exempt`. Returns the new id, or INVALID_AUDIO_ID with one log line when the file
  // is missing, empty or not decodable, or when getMaxAudioInstance() sounds are already known.
  static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f,
                    const AudioProfile* profile = nullptr, bool exempt = false);
  static int play2d(const std::string& filePath, bool loop, float volume, bool exempt);

  static void setLoop(int audioId, bool loop);
  static bool isLoop(int audioId);

  // Sets the own volume (clamped to 0..1) and the actual volume: own when `exempt`, else own x factor.
  static void setVolume(int audioId, float volume, bool exempt = false);
  // The own volume; 0 for an id that is not known.
  static float getVolume(int audioId);
  // The volume the sound is heard at; 0 for an id that is not known.
  static float getActualVolume(int audioId);

  // --- The global volume factor (0..1, 1 at start) ---
  // Stores the factor (clamped) and at once sets every known id but `exceptId` to own x factor
  // (INVALID_AUDIO_ID spares none).
  static void setGlobalVolume(float factor, int exceptId = INVALID_AUDIO_ID);
  // Stores the factor only; sounds already known keep their actual volume.
  static void setGlobalVolumeValue(float factor);
  static float getGlobalVolume();

  // --- Pause, resume, stop ---
  static void pause(int audioId);
  static void pauseAll();
  // Pauses every playing sound but `audioId`.
  static void pauseAllExcept(int audioId);
  static void resume(int audioId);
  static void resumeAll();
  // Resumes every paused sound but `audioId`.
  static void resumeAllExcept(int audioId);
  // Stops without calling the finish callback; the id is forgotten at once.
  static void stop(int audioId);
  static void stopAll();
  static void stopAllExcept(int audioId);
  static void stopAllExcept(const std::vector<int>& audioIds);

  // --- Position and state ---
  // Seconds from the start; false for an unknown id or a time outside 0..duration.
  static bool setCurrentTime(int audioId, float seconds);
  // Seconds from the start (wrapping when looped); TIME_UNKNOWN for an unknown id.
  static float getCurrentTime(int audioId);
  // The sound's length in seconds; TIME_UNKNOWN for an unknown id.
  static float getDuration(int audioId);
  // ERROR for an unknown or ended id. INITIALIZING is never reported: files decode before play2d returns.
  static AudioState getState(int audioId);
  // Replaces the id's finish callback (an empty function clears it); ignored for an unknown id.
  static void setFinishCallback(int audioId, const FinishCallback& callback);
  // How many ids are known (playing or paused).
  static int getPlayingAudioCount();

  static int getMaxAudioInstance();
  // Between 1 and 256; false otherwise.
  static bool setMaxAudioInstance(int maxInstances);

  // --- Cache ---
  // Decodes `filePath` into the cache; the callback, when given, runs before preload returns.
  static void preload(const std::string& filePath);
  static void preload(const std::string& filePath, const PreloadCallback& callback);
  // Drops the file's decoded data; sounds playing it play on to their end.
  static void uncache(const std::string& filePath);
  static void uncacheAll();
  // Whether the file's decoded data is cached.
  static bool isCached(const std::string& filePath);

  // --- Frame ---
  // Moves the voices on by `dt` (silent output), forgets the ids that ended and calls their
  // finish callbacks in id order. The frame loop calls it; tests may call it directly.
  static void update(float dt);

 private:
  AudioEngine() = delete;
};

}  // namespace engine
