#pragma once
// How the game reaches its host: three requests with an integer code and a text payload,
// and one way back, deliver(value, data, eventType), which hands the host's reports and
// answers to the one receiver the game's bridge sets. The receiver always runs on the main
// thread: a report delivered there runs it at once (inside the host's call); one delivered
// on any other thread is queued with runOnMainThread and runs at the next drain.
// Without a transport requests do nothing and queries answer "" (with a log line).
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/HostTransport.h"

namespace engine {

class HostChannel {
 public:
  using Receiver = std::function<void(int value, const std::string& data, int eventType)>;

  // The process-wide channel, created on first use; never null.
  static HostChannel* getInstance();
  // Tests only: drops the channel with its transport and receiver.
  static void destroyInstance();

  // Shared: a request under way on another thread keeps the old transport alive.
  // Any thread. Null removes it.
  void setTransport(std::shared_ptr<HostTransport> transport);
  std::shared_ptr<HostTransport> getTransport() const;

  // The requests run on the calling thread (the game's main thread) and may re-enter the
  // channel: no lock is held while the transport runs.
  void actionVoid(int code, const std::string& payload);
  void actionVoidCallback(int code, int value, const std::string& payload);
  std::string actionReturnString(int code, const std::string& payload);

  // The receiver of every report; empty drops reports (with a log line). Any thread; the
  // receiver in force when a report is handed over gets it.
  void setReceiver(Receiver receiver);
  // Any thread; `data` is copied. See above for when the receiver runs.
  void deliver(int value, const std::string& data, int eventType);

  HostChannel(const HostChannel&) = delete;
  HostChannel& operator=(const HostChannel&) = delete;

 private:
  HostChannel() = default;
  void deliverNow(int value, const std::string& data, int eventType);

  mutable std::mutex _mutex;
  std::shared_ptr<HostTransport> _transport;
  std::shared_ptr<const Receiver> _receiver;
};

}  // namespace engine
