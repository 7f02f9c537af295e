/*
 * Swaps the engine's log sink for one that appends to a mutex-guarded list, and puts the former
 * sink back on destruction, so nested captures must end in reverse order.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() {
  _previous = engine::setLogSink([this](engine::LogPriority p, const std::string& tag, const std::string& msg) {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.push_back({p, tag, msg});
  });
}

LogCapture::~LogCapture() { engine::setLogSink(std::move(_previous)); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lines;
}

bool LogCapture::contains(const std::string& fragment) const { return count(fragment) > 0; }

// Counts messages, not occurrences: a message holding the fragment twice adds one, and an empty
// fragment matches every line.
size_t LogCapture::count(const std::string& fragment) const {
  std::lock_guard<std::mutex> lock(_mutex);
  size_t n = 0;
  for (auto& l : _lines)
    if (l.message.find(fragment) != std::string::npos) ++n;
  return n;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(_mutex);
  _lines.clear();
}

}  // namespace testing_support
