#pragma once
// Puts the target at a position at once.
#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Place : public ActionInstant {
 public:
  // Autoreleased.
  static Place* create(const Vec2& position);
  bool initWithPosition(const Vec2& position);

  Place* clone() const override;
  void update(float time) override;

 protected:
  Place() = default;
  Vec2 _position;
};

}  // namespace engine
