/*
 * Inverts the target's visible flag on each update, so the result depends on its state at that
 * moment and two updates cancel out.
 */
#include "engine/actions/ToggleVisibility.h"

#include "engine/scene/Node.h"

namespace engine {

ToggleVisibility* ToggleVisibility::create() {
  auto* a = new ToggleVisibility();
  a->autorelease();
  return a;
}

ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }

void ToggleVisibility::update(float) {
  if (_target) _target->setVisible(!_target->isVisible());
}

}  // namespace engine
