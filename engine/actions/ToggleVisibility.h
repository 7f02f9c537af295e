#pragma once
// Flips the target's visibility at once.
#include "engine/actions/Action.h"

namespace engine {

class ToggleVisibility : public ActionInstant {
 public:
  // Autoreleased.
  static ToggleVisibility* create();

  ToggleVisibility* clone() const override;
  // Toggling undoes itself. Autoreleased.
  ToggleVisibility* reverse() const override { return clone(); }
  void update(float time) override;

 protected:
  ToggleVisibility() = default;
};

}  // namespace engine
