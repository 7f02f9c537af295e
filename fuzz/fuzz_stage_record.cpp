// Fuzz target: stored toy stages read and written back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/toy_stage/P032StageRecord.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  P032StageRecord::format(P032StageRecord::parse(std::string(fuzz_support::text(data, size))));
  return 0;
}
