// Fuzz target: property lists (XML and binary) read into values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* files = engine::FileUtils::getInstance();
  files->getValueMapFromData(reinterpret_cast<const char*>(data), size);
  files->getValueVectorFromData(reinterpret_cast<const char*>(data), size);
  return 0;
}
