// Fuzz target: the host's reports and answers: one byte the value, one the kind, the rest the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/HostChannel.h"
#include "framework/utils/ZKUtils.h"
#include "host/HostEvent.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::FrameAtEnd frame;
  static const bool installed = (ZKUtils::installHostBridge(), true);
  (void)installed;
  if (size < 2) return 0;
  const std::string payload(fuzz_support::text(data + 2, size - 2));
  const int type = data[1];
  if (type == HostEvent::Quit) return 0;  // it ends the engine, and every later input with it
  engine::HostChannel::getInstance()->deliver(static_cast<int8_t>(data[0]), payload, type);
  fuzz_support::stepFrames(8);  // reports reach the game 0.1 s later
  return 0;
}
