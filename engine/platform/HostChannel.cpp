/*
 * Passes the game's requests to a replaceable transport and the host's reports to a replaceable
 * receiver. Both are held by shared pointers, copied under the channel's mutex and used after it
 * is released, so a swap on another thread cannot free one in use. Reports go from deliver() to
 * deliverNow(), directly on the main thread and through its queue from elsewhere.
 */
#include "engine/platform/HostChannel.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/OperationLog.h"

namespace engine {
namespace {

constexpr engine::OperationLog logLine("engine");

std::mutex gInstanceMutex;
HostChannel* gInstance = nullptr;

}  // namespace

HostChannel* HostChannel::getInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  if (!gInstance) gInstance = new HostChannel();
  return gInstance;
}

// Pointers obtained from getInstance() earlier dangle after this; the next getInstance() builds an
// empty channel.
void HostChannel::destroyInstance() {
  std::lock_guard<std::mutex> lock(gInstanceMutex);
  delete gInstance;
  gInstance = nullptr;
}

void HostChannel::setTransport(std::shared_ptr<HostTransport> transport) {
  std::lock_guard<std::mutex> lock(_mutex);
  _transport = std::move(transport);
}

std::shared_ptr<HostTransport> HostChannel::getTransport() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _transport;
}

void HostChannel::actionVoid(int code, const std::string& payload) {
  if (auto transport = getTransport())
    transport->actionVoid(code, payload);
  else
    logLine("actionVoid", formatString("no host for code %d", code));
}

void HostChannel::actionVoidCallback(int code, int value, const std::string& payload) {
  if (auto transport = getTransport())
    transport->actionVoidCallback(code, value, payload);
  else
    logLine("actionVoidCallback", formatString("no host for code %d", code));
}

std::string HostChannel::actionReturnString(int code, const std::string& payload) {
  if (auto transport = getTransport()) return transport->actionReturnString(code, payload);
  logLine("actionReturnString", formatString("no host for code %d", code));
  return {};
}

void HostChannel::setReceiver(Receiver receiver) {
  // An empty function becomes a null pointer, which is what deliverNow() tests before calling.
  auto shared = receiver ? std::make_shared<const Receiver>(std::move(receiver)) : nullptr;
  std::lock_guard<std::mutex> lock(_mutex);
  _receiver = std::move(shared);
}

// A report made on the main thread runs at once and so overtakes reports still queued from other
// threads.
void HostChannel::deliver(int value, const std::string& data, int eventType) {
  if (isMainThread()) {
    deliverNow(value, data, eventType);
    return;
  }
  // The channel is looked up again when the report runs: tests may replace it meanwhile.
  runOnMainThread([value, copy = data, eventType] { getInstance()->deliverNow(value, copy, eventType); });
}

void HostChannel::deliverNow(int value, const std::string& data, int eventType) {
  std::shared_ptr<const Receiver> receiver;
  {
    // The lock ends with this block: std::mutex is not recursive, so a receiver calling
    // setReceiver() under it would deadlock.
    std::lock_guard<std::mutex> lock(_mutex);
    receiver = _receiver;
  }
  // Held by the shared pointer, the receiver may replace itself while it runs.
  if (receiver)
    (*receiver)(value, data, eventType);
  else
    logLine("deliver", formatString("no receiver; report dropped (value %d, type %d)", value, eventType));
}

}  // namespace engine
