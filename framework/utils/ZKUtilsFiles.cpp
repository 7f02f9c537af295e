// ZKUtils: files, folders and local dates.
#include <cstdio>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"

// Asks the engine's file layer instead of the C library, so a path is looked up by that layer's
// rules.
bool ZKUtils::fileExists(const std::string& path) { return engine::FileUtils::getInstance()->isFileExist(path); }

// Builds the path one level at a time, so "a//./b" ends as the writable path plus "a/b/". A ".."
// is dropped and does not step back: "a/../b" also gives "a/b/". Each level is added with its "/",
// so callers can append a file name directly.
std::string ZKUtils::getWritableFolderPath(const char* subFolder) {
  auto* files = engine::FileUtils::getInstance();
  std::string path = files->getWritablePath();
  if (subFolder == nullptr || *subFolder == '\0') return path;
  std::vector<std::string> levels;
  split(subFolder, "/", levels);
  for (const std::string& level : levels) {
    if (level.empty() || level == ".") continue;
    if (level == "..") {
      // The folder asked for must stay inside the writable folder.
      engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "getWritableFolderPath",
                  "\"..\" left out of the sub-folder");
      continue;
    }
    path += level + "/";
    // Checking at every level makes a parent before its child.
    if (!files->isDirectoryExist(path)) files->createDirectory(path);
  }
  return path;
}

std::string ZKUtils::getCachesFolderPath(const char* subFolder) { return getWritableFolderPath(subFolder); }

// Returns 0 on success and non-zero on failure, as std::remove does.
int ZKUtils::deleteFile(const std::string& path) { return std::remove(path.c_str()); }

void ZKUtils::copyFile(const std::string& source, const std::string& destination) {
  FILE* in = std::fopen(source.c_str(), "rb");
  FILE* out = std::fopen(destination.c_str(), "wb");
  if (in && out) {
    char buffer[16384];
    size_t n;
    // fread returns 0 at the end of the file and on a read error, and either ends the loop. The
    // last block is usually short, so n is written and not the buffer size: 20000 bytes go as
    // 16384 and then 3616.
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
      if (std::fwrite(buffer, 1, n, out) != n) break;
    }
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
}

namespace {
std::string localTime(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buffer[64];
  // strftime returns the length without the terminator, or 0 when the text does not fit in 64
  // bytes, which makes the result empty.
  size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}
}  // namespace

// Fixed-width fields, largest unit first, make text order match time order: 14:07:09 on 5 March
// 2024 gives 20240305140709.
std::string ZKUtils::getSystemYMDHMS() { return localTime("%Y%m%d%H%M%S"); }

std::string ZKUtils::getSystemYMD() { return localTime("%Y%m%d"); }

// --- First-run flags (stepped by the bridge's start-up) ---

bool ZKUtils::isFirstRunAfterInstall() {
  // A key that was never stored reads as true, so a fresh store counts as a first run.
  return engine::UserDefault::getInstance()->getBoolForKey("isFirstRunAfterInstall", true);
}

bool ZKUtils::isInstallRun() { return engine::UserDefault::getInstance()->getBoolForKey("isFirstRunAfterInstall2", true); }
