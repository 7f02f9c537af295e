/*
 * Stops one sound through ZKUtils. The id is fixed at creation, so the effect has to be started
 * before the action is built.
 */
#include "framework/actions/ZKActionStopEffect.h"

#include "engine/scene/Node.h"
#include "framework/utils/ZKUtils.h"

ZKActionStopEffect* ZKActionStopEffect::create(unsigned audioId) {
  auto* action = new ZKActionStopEffect();
  action->_audioId = audioId;
  action->autorelease();
  return action;
}

ZKActionStopEffect* ZKActionStopEffect::clone() const { return create(_audioId); }

void ZKActionStopEffect::update(float) { ZKUtils::stopEffect(_audioId); }
