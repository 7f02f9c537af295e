/*
 * Defines the virtual destructor through which derived attachments can be deleted.
 */
#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

Attachment::~Attachment() = default;

}  // namespace engine::skeleton
