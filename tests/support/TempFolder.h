#pragma once
// A fresh, empty folder for one test, made the engine's writable folder for the
// lifetime of the object: the key-value store is closed on entry and exit, so the
// store in use meanwhile is a fresh one in this folder (as are screenshots).
// The folder and everything in it are removed at the end; the previous writable
// folder is the default one again afterwards. Main thread; one at a time.
#include <string>

namespace testing_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends with "/".
  const std::string& path() const { return _path; }
  // path() + relative name.
  std::string file(const std::string& name) const { return _path + name; }

 private:
  std::string _path;
};

}  // namespace testing_support
