#pragma once
// An in-process host for tests: it records every request, answers queries from canned
// texts per code, and sends reports back into the game (send). install() makes a fresh
// one the channel's transport. Thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/InProcessHost.h"

namespace testing_support {

struct HostCall {
  enum class Kind { Void, VoidCallback, ReturnString };
  Kind kind;
  int code;
  int value;  // 0 except for VoidCallback
  std::string payload;
};

class RecordingHost : public engine::InProcessHost {
 public:
  // A new host installed as HostChannel's transport (the channel shares it).
  static std::shared_ptr<RecordingHost> install();

  void actionVoid(int code, const std::string& payload) override;
  void actionVoidCallback(int code, int value, const std::string& payload) override;
  std::string actionReturnString(int code, const std::string& payload) override;

  // The answer to queries with `code` ("" for codes without one).
  void setAnswer(int code, const std::string& answer);
  // Runs after each request is recorded, inside the request (e.g. to report back at once).
  void setOnCall(std::function<void(const HostCall&)> onCall);

  std::vector<HostCall> calls() const;
  std::vector<HostCall> callsWithCode(int code) const;
  // The payloads of every request with `code`, in order.
  std::vector<std::string> payloads(int code) const;
  bool wasCalled(int code) const;
  void clearCalls();

  // A report from the host: HostChannel::deliver (see InProcessHost::report).
  void send(int value, const std::string& data, int eventType) { report(value, data, eventType); }

 private:
  void record(HostCall call);

  mutable std::mutex _mutex;
  std::vector<HostCall> _calls;
  std::map<int, std::string> _answers;
  std::function<void(const HostCall&)> _onCall;
};

}  // namespace testing_support
