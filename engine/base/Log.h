#pragma once
// The engine's log, in the Android log's form: a priority, a tag and a message.
// Thread-safe. Tests install a sink to capture lines.
#include <functional>
#include <string>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& message)>;

// printf-style; the formatted message is handed to the sink (stderr when none is set).
void log(LogPriority priority, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Replaces the sink; returns the previous one. An empty sink restores stderr.
LogSink setLogSink(LogSink sink);

// Formats like printf into a std::string (C locale for numbers).
std::string formatString(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace engine
