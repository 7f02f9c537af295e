// Fuzz target: the desktop program's touch scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "desktop/TouchScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  TouchScript::parse(std::string(fuzz_support::text(data, size)), &error);
  return 0;
}
