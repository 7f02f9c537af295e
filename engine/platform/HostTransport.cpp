#include "engine/platform/HostTransport.h"

namespace engine {

// Out of line so the interface's vtable lives in one unit.
HostTransport::~HostTransport() = default;

}  // namespace engine
