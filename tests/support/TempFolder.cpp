/*
 * Creates a uniquely named directory, points the engine's writable path at it and undoes both on
 * destruction, closing the key-value store before each switch of path.
 */
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"

namespace testing_support {

TempFolder::TempFolder() {
  // An empty TMPDIR counts as unset.
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/park-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) throw std::runtime_error("TempFolder: mkdtemp failed for " + pattern);
  _path = std::string(buf.data()) + "/";
  engine::UserDefault::destroyInstance();  // the next use opens a store in the new folder
  engine::FileUtils::getInstance()->setWritablePath(_path);
}

TempFolder::~TempFolder() {
  engine::UserDefault::destroyInstance();
  engine::FileUtils::getInstance()->setWritablePath("");
  // With an error_code, a failed deletion is reported in ec instead of being thrown out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(_path, ec);
}

}  // namespace testing_support
