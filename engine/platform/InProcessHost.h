#pragma once
// A host that lives in this process, in place of the Java one: the desktop program and
// the tests derive from it and answer the three requests. The defaults log the request
// and answer nothing. report() is the host's way back into the game.
#include <string>

#include "engine/platform/HostTransport.h"

namespace engine {

class InProcessHost : public HostTransport {
 public:
  void actionVoid(int code, const std::string& payload) override;
  void actionVoidCallback(int code, int value, const std::string& payload) override;
  std::string actionReturnString(int code, const std::string& payload) override;

  // Hands a report to HostChannel::deliver. Any thread; it reaches the game's receiver on
  // the main thread (at once when called there, else at the next drain of the queue).
  void report(int value, const std::string& data, int eventType);
};

}  // namespace engine
