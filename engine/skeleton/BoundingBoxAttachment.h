#pragma once
// A polygon that is never drawn: the skeleton's hit areas.
#include "engine/skeleton/VertexAttachment.h"

namespace engine::skeleton {

class BoundingBoxAttachment : public VertexAttachment {
 public:
  explicit BoundingBoxAttachment(std::string name) : VertexAttachment(std::move(name), Type::BoundingBox) {}
};

}  // namespace engine::skeleton
