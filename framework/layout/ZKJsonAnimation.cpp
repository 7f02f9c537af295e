#include "framework/layout/ZKJsonAnimation.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

void ZKJsonAnimation::playAnimation(bool stopAll) {
  for (size_t i = 0; i < targets.size(); ++i) {
    engine::Node* target = targets[i].get();
    engine::Action* action = actions[i].get();
    if (stopAll)
      target->stopAllActions();
    else
      target->stopActionByTag(action->getTag());
    // The same action object runs every time: make sure it is not still running.
    target->stopAction(action);
    target->runAction(action);
  }
}

void ZKJsonAnimation::stopAnimation() {
  for (size_t i = 0; i < targets.size(); ++i) targets[i]->stopActionByTag(actions[i]->getTag());
}

bool ZKJsonAnimation::isAnimationPlaying() const {
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i]->getActionByTag(actions[i]->getTag())) return true;
  return false;
}
