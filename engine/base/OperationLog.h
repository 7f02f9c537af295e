#pragma once
// OperationLog: a file's debug log, each line "<operation>: <message>" under one tag. A file
// makes one, with its operation fixed (its scene's or class's name) or named at each line.
#include <string>

namespace engine {

class OperationLog {
 public:
  constexpr explicit OperationLog(const char* tag, const char* operation = "") : _tag(tag), _operation(operation) {}

  // A line under the fixed operation.
  void operator()(const std::string& message) const { (*this)(_operation, message); }
  void operator()(const char* operation, const std::string& message) const;

 private:
  const char* _tag;
  const char* _operation;
};

}  // namespace engine
