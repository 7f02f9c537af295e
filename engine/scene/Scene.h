#pragma once
// The root of a scene graph run by the Director. Its content size is the
// window's design size; it is positioned by its bottom-left corner.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  // Autoreleased; the size is the Director's window size.
  static Scene* create();
  // Autoreleased.
  static Scene* createWithSize(const Size& size);
  bool init() override;
  bool initWithSize(const Size& size);

 protected:
  Scene() = default;
};

}  // namespace engine
