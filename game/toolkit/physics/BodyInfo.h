#pragma once
// BodyInfo: the reference-counted record of one body that the kit's holder (Box2dBase) made:
// whether it is in the dynamic list, the tag it is found by, and the body
// (borrowed: the world owns it). Main thread only.
#include <box2d/box2d.h>

#include "engine/base/Ref.h"

class BodyInfo : public engine::Ref {
 public:
  // Autoreleased.
  static BodyInfo* create(int isDynamic, int tag, b2Body* body);

  int isDynamic = 0;  // 1 for a body of the dynamic list
  int tag = 0;
  b2Body* body = nullptr;  // borrowed

 protected:
  BodyInfo() = default;
};
