/*
 * Stands in for the platform side of the host channel: the three action methods turn a request
 * into a HostCall and pass it to record, which stores it and then runs the optional callback.
 * Queries are afterwards answered from a map keyed by code. One mutex guards the calls, the
 * answers and the callback, and readers get copies.
 */
#include "tests/support/RecordingHost.h"

#include "engine/platform/HostChannel.h"

namespace testing_support {

std::shared_ptr<RecordingHost> RecordingHost::install() {
  auto host = std::make_shared<RecordingHost>();
  engine::HostChannel::getInstance()->setTransport(host);
  return host;
}

void RecordingHost::record(HostCall call) {
  // The callback is copied under the lock and run after it is released; the mutex is not
  // recursive, so a callback that called calls() or setAnswer() would otherwise deadlock.
  std::function<void(const HostCall&)> onCall;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    _calls.push_back(call);
    onCall = _onCall;
  }
  if (onCall) onCall(call);
}

void RecordingHost::actionVoid(int code, const std::string& payload) {
  record({HostCall::Kind::Void, code, 0, payload});
}

void RecordingHost::actionVoidCallback(int code, int value, const std::string& payload) {
  record({HostCall::Kind::VoidCallback, code, value, payload});
}

std::string RecordingHost::actionReturnString(int code, const std::string& payload) {
  record({HostCall::Kind::ReturnString, code, 0, payload});
  // Looked up after record, so an answer set by the callback during this query is already the one
  // returned.
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _answers.find(code);
  return it == _answers.end() ? std::string() : it->second;
}

void RecordingHost::setAnswer(int code, const std::string& answer) {
  std::lock_guard<std::mutex> lock(_mutex);
  _answers[code] = answer;
}

void RecordingHost::setOnCall(std::function<void(const HostCall&)> onCall) {
  std::lock_guard<std::mutex> lock(_mutex);
  _onCall = std::move(onCall);
}

std::vector<HostCall> RecordingHost::calls() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _calls;
}

std::vector<HostCall> RecordingHost::callsWithCode(int code) const {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<HostCall> out;
  for (auto& c : _calls)
    if (c.code == code) out.push_back(c);
  return out;
}

std::vector<std::string> RecordingHost::payloads(int code) const {
  std::vector<std::string> out;
  for (auto& c : callsWithCode(code)) out.push_back(c.payload);
  return out;
}

bool RecordingHost::wasCalled(int code) const { return !callsWithCode(code).empty(); }

void RecordingHost::clearCalls() {
  std::lock_guard<std::mutex> lock(_mutex);
  _calls.clear();
}

}  // namespace testing_support
