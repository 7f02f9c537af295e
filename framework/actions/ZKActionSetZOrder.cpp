/*
 * Keeps a z value and applies it when the action fires; without a target it does nothing.
 */
#include "framework/actions/ZKActionSetZOrder.h"

#include "engine/scene/Node.h"

ZKActionSetZOrder* ZKActionSetZOrder::create(int z) {
  auto* action = new ZKActionSetZOrder();
  action->_z = z;
  action->autorelease();
  return action;
}

ZKActionSetZOrder* ZKActionSetZOrder::clone() const { return create(_z); }

void ZKActionSetZOrder::update(float) { if (_target) _target->setLocalZOrder(_z); }
