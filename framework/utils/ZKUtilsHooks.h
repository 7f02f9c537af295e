#pragma once
// The seam through which the framework reaches the host bridge and the sound
// channel without depending on them: those libraries install their functions here
// at start-up, and ZKUtils forwards to them. An empty slot makes the ZKUtils call a
// no-op (with a log line) so the framework runs alone, as it does in its own tests.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

struct ZKUtilsHooks {
  // Plays a sound effect by key; answers the audio id, -1 when nothing plays.
  std::function<int(const std::string& key, bool loop, float volume)> playEffect;
  // Stops a playing effect by audio id.
  std::function<void(unsigned audioId)> stopEffect;
  // Runs `fn` once on the main thread after `seconds`; `fn` gets the elapsed time.
  std::function<void(float seconds, std::function<void(float)> fn)> delayExecute;
  // The host's temporary folder, as the host answers it.
  std::function<std::string()> getTemporaryFolderPath;
  // Appends folder + "/" + name for each file with `suffix`; order 1 ascending, 2 descending.
  std::function<void(const std::string& folder, std::vector<std::string>& list, const std::string& suffix, int order)>
      getFolderFiles;
  // The host's album folder for a picture name.
  std::function<std::string(const std::string& name)> getAlbumFolderPath;
  // Hands the host a picture saved into its album.
  std::function<void(const std::string& path)> albumFileSaved;
  // Tells the host that an album save has ended.
  std::function<void()> albumSaveFinished;

  // The process-wide table. Installing replaces every slot.
  static ZKUtilsHooks& get();
  static void install(ZKUtilsHooks hooks);
  // Empties every slot (tests).
  static void reset();
};
