#pragma once
// Finds, reads and writes the game's files. Relative names are looked up in an
// ordered list of search folders (the first folder holding the file wins); relative
// search folders hang off the resource root, and the root itself is always searched
// last. Look-ups are cached, failed ones too: a file made after a failed look-up of its name
// by other means than these calls is found once the cache is purged. XML property lists become ValueMap/ValueVector.
//
// Thread-safe: every call may be made from any thread (worker threads read files
// while the main thread changes search paths). Failures answer "", false, -1 or an
// empty container and log one line with tag "engine".
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

class FileUtils {
 public:
  // The process-wide instance, created on first use; never null.
  static FileUtils* getInstance();
  // Tests only: drops the instance (search paths, root, writable folder, cache); the next
  // getInstance makes a fresh one. No other thread may be using it.
  static void destroyInstance();

  // --- Search paths ---
  // Replaces the search folders. Relative entries are taken relative to the resource root.
  void setSearchPaths(const std::vector<std::string>& paths);
  // Adds one folder at the end, or at the front (searched first). A folder already in the
  // list is not added twice; with `front` it moves to the front.
  void addSearchPath(const std::string& path, bool front = false);
  // The folders as searched, resolved and each ending with "/"; the resource root is last.
  std::vector<std::string> getSearchPaths() const;
  // The folder relative search paths hang off ("" = the working directory).
  void setDefaultResourceRootPath(const std::string& path);
  std::string getDefaultResourceRootPath() const;

  // The full path of an existing regular file: an absolute name is answered as it is when
  // the file exists; a relative one by the search folders in order. "" when not found (no log).
  std::string fullPathForFilename(const std::string& filename) const;
  // False for "" and for folders.
  bool isFileExist(const std::string& filename) const;
  static bool isAbsolutePath(const std::string& path);
  // Forgets cached look-ups (done by every change of the search paths or root).
  void purgeCachedEntries();
  // Changes whenever a name may come to resolve to another full path (search paths,
  // resource root, purged entries): lets callers keep their own results by name.
  std::uint64_t resolutionGeneration() const { return _resolutionGeneration.load(std::memory_order_acquire); }

  // --- Reading (names resolved as by fullPathForFilename) ---
  // The whole file; empty (and a log line) when it is missing or unreadable.
  std::vector<unsigned char> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;
  // -1 when the file is missing.
  long getFileSize(const std::string& filename) const;

  // XML property lists: dict -> ValueMap, array -> ValueVector, string/date/data -> string,
  // integer -> int, real -> double, true/false -> bool. A missing or malformed list (or one
  // whose root is of the other kind) answers an empty container and logs one line.
  ValueMap getValueMapFromFile(const std::string& filename) const;
  ValueVector getValueVectorFromFile(const std::string& filename) const;
  ValueMap getValueMapFromData(const char* data, size_t size) const;
  ValueVector getValueVectorFromData(const char* data, size_t size) const;

  // --- Writing (full paths; the folder must exist). The file is replaced whole: the data
  // goes to a side file first, so a crash never leaves a half-written file. ---
  bool writeStringToFile(const std::string& data, const std::string& fullPath) const;
  bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
  // An XML property list with the dictionary's keys in byte order.
  bool writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const;

  // --- Folders and files (full paths, or relative to the working directory) ---
  // Creates the folder and its missing parents (mode 0755); true when it exists afterwards.
  bool createDirectory(const std::string& path) const;
  bool isDirectoryExist(const std::string& path) const;
  // Entries of a folder as full paths in byte order, "." and ".." left out, sub-folders
  // ending with "/". Empty when the folder cannot be read.
  std::vector<std::string> listFiles(const std::string& dirPath) const;
  bool removeFile(const std::string& fullPath);
  // Renames (or moves within one file system), replacing an existing target file.
  bool renameFile(const std::string& oldFullPath, const std::string& newFullPath);
  // The text from the last "." of the last path component, lower-cased ("" when none).
  static std::string getFileExtension(const std::string& path);

  // --- The writable folder (progress store, screenshots) ---
  // Ends with "/" and exists. By default the user's data folder + "park/".
  std::string getWritablePath() const;
  // Tests and the desktop host redirect it; the folder is created when missing.
  // "" returns to the default folder.
  void setWritablePath(const std::string& path);

  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

 private:
  FileUtils();
  std::vector<std::string> resolvedSearchPathsLocked() const;
  std::string resolveLocked(const std::string& path) const;
  // Returns `written`; after a write, drops the remembered misses.
  bool forgetMissesAfter(bool written) const;
  void clearFullPathCacheLocked();

  mutable std::mutex _mutex;
  std::vector<std::string> _searchPaths;  // as given (each ending with "/")
  std::string _resourceRoot;              // "" or ending with "/"
  mutable std::string _writablePath;      // "" until first asked or set
  // Name to full path; "" for a name no folder holds.
  mutable std::unordered_map<std::string, std::string> _fullPathCache;
  std::atomic<std::uint64_t> _resolutionGeneration{0};
};

}  // namespace engine
