#pragma once
// A full-window container. Positioned by its bottom-left corner, sized to the
// window's design size.
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  // Autoreleased.
  static Layer* create();
  bool init() override;

 protected:
  Layer() = default;
};

}  // namespace engine
