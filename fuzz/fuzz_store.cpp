// Fuzz target: the key-value store opened on any file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <filesystem>
#include "engine/base/UserDefault.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz_support::folder() + "UserDefault.sqlite";
  // The store is closed before its files are deleted, and the next getInstance() opens the new
  // one.
  engine::UserDefault::destroyInstance();
  std::error_code ec;
  // Matching the prefix also takes SQLite's side files, such as a journal, which could otherwise
  // carry one input's state into the next.
  for (const auto& entry : std::filesystem::directory_iterator(fuzz_support::folder(), ec))
    if (entry.path().filename().string().rfind("UserDefault", 0) == 0) std::filesystem::remove(entry.path(), ec);
  fuzz_support::writeInput(data, size, "UserDefault.sqlite");
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->getIntegerForKey("heartNum");
  store->getStringForKey("stageData0");
  store->setIntegerForKey("heartNum", 3);
  store->deleteValueForKey("toy1");
  // Closes the store again, so no input leaves it open on its file.
  engine::UserDefault::destroyInstance();
  return 0;
}
