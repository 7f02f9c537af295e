/*
 * Acts as a host that writes each request to the debug log and answers nothing, while report()
 * sends data the other way through the shared channel.
 */
#include "engine/platform/InProcessHost.h"

#include "engine/base/Log.h"
#include "engine/platform/HostChannel.h"

namespace engine {

void InProcessHost::actionVoid(int code, const std::string& payload) {
  log(LogPriority::Debug, "engine", "%s: %s", "actionVoid",
      formatString("no host service for code %d (payload \"%s\")", code, payload.c_str()).c_str());
}

// No report follows, so a caller waiting for an answer gets none unless a derived host overrides
// this.
void InProcessHost::actionVoidCallback(int code, int value, const std::string& payload) {
  log(LogPriority::Debug, "engine", "%s: %s", "actionVoidCallback",
      formatString("no host service for code %d, value %d (payload \"%s\")", code, value, payload.c_str()).c_str());
}

std::string InProcessHost::actionReturnString(int code, const std::string& payload) {
  log(LogPriority::Debug, "engine", "%s: %s", "actionReturnString",
      formatString("no host answer for code %d (payload \"%s\")", code, payload.c_str()).c_str());
  return {};
}

// The channel is fetched on every call, so a report made after a replacement reaches the new one.
void InProcessHost::report(int value, const std::string& data, int eventType) {
  HostChannel::getInstance()->deliver(value, data, eventType);
}

}  // namespace engine
