/*
 * Keeps the tag until the action fires, then hands it to the target's ZKBase, which is looked up
 * at that moment.
 */
#include "framework/actions/ZKActionSetUserTag.h"

#include "engine/scene/Node.h"
#include "framework/touch/ZKBase.h"

ZKActionSetUserTag* ZKActionSetUserTag::create(float tag) {
  auto* action = new ZKActionSetUserTag();
  action->_tag = tag;
  action->autorelease();
  return action;
}

ZKActionSetUserTag* ZKActionSetUserTag::clone() const { return create(_tag); }

void ZKActionSetUserTag::update(float) { if (ZKBase* base = ZKBase::convertToZKBase(_target)) base->setUserTag(_tag); }
