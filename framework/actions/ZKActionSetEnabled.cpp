/*
 * Carries the two flags until the action fires and looks up the target's ZKBase only then, so the
 * action itself is bound to no node before it starts.
 */
#include "framework/actions/ZKActionSetEnabled.h"

#include "engine/scene/Node.h"
#include "framework/touch/ZKBase.h"

ZKActionSetEnabled* ZKActionSetEnabled::create(bool enabled, bool recursive) {
  auto* action = new ZKActionSetEnabled();
  action->_enabled = enabled;
  action->_recursive = recursive;
  action->autorelease();
  return action;
}

ZKActionSetEnabled* ZKActionSetEnabled::clone() const { return create(_enabled, _recursive); }

void ZKActionSetEnabled::update(float) { if (ZKBase* base = ZKBase::convertToZKBase(_target)) base->setEnabled(_enabled, _recursive); }
