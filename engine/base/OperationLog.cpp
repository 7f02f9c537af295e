/*
 * Logs at debug priority, passing the message as an argument so percent signs in it stay literal.
 */
#include "engine/base/OperationLog.h"

#include "engine/base/Log.h"

namespace engine {

void OperationLog::operator()(const char* operation, const std::string& message) const {
  log(LogPriority::Debug, _tag, "%s: %s", operation, message.c_str());
}

}  // namespace engine
