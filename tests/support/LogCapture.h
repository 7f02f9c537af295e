#pragma once
// Captures engine::log lines for the lifetime of the object.
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace testing_support {

struct LogLine {
  engine::LogPriority priority;
  std::string tag;
  std::string message;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // True when some captured message contains `fragment`.
  bool contains(const std::string& fragment) const;
  size_t count(const std::string& fragment) const;
  void clear();

 private:
  mutable std::mutex _mutex;
  std::vector<LogLine> _lines;
  engine::LogSink _previous;
};

}  // namespace testing_support
