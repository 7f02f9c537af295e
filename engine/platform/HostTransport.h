#pragma once
// How HostChannel's three requests reach the host: the Java host through JNI on a
// device, an in-process host on the desktop and in tests. A transport may be called
// from any thread and must copy what it keeps of the payload.
#include <string>

namespace engine {

class HostTransport {
 public:
  virtual ~HostTransport();
  // A request without answer.
  virtual void actionVoid(int code, const std::string& payload) = 0;
  // A request whose answers come back later through HostChannel::deliver (possibly at
  // once, from inside this call).
  virtual void actionVoidCallback(int code, int value, const std::string& payload) = 0;
  // A query answered at once; "" when the host has no answer.
  virtual std::string actionReturnString(int code, const std::string& payload) = 0;
};

}  // namespace engine
