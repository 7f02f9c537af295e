/*
 * Forwards start, update and stop to an inner action that works on a fixed node, while the node
 * running this action only supplies the timing. The base class's _target is thus the running node,
 * and _forcedTarget the one the inner action changes.
 */
#include "engine/actions/TargetedAction.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
  if (!target || !action) {
    log(LogPriority::Warn, "Actions", "TargetedAction: a node and an action are needed");
    return nullptr;
  }
  auto* a = new TargetedAction();
  a->initWithTarget(target, action);
  a->autorelease();
  return a;
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
  if (!target || !action) return false;
  setForcedTarget(target);
  _inner = action;
  ActionInterval::initWithDuration(action->getDuration());
  return true;
}

TargetedAction::~TargetedAction() {
  if (_forcedTarget) _forcedTarget->release();
}

void TargetedAction::setForcedTarget(Node* target) {
  // Retains the new node before releasing the old one, so setting the same node again cannot drop
  // its last reference in between.
  if (target) target->retain();
  if (_forcedTarget) _forcedTarget->release();
  _forcedTarget = target;
}

TargetedAction* TargetedAction::clone() const { return TargetedAction::create(_forcedTarget, _inner->clone()); }

TargetedAction* TargetedAction::reverse() const {
  FiniteTimeAction* r = _inner->reverse();
  if (!r) return nullptr;
  return TargetedAction::create(_forcedTarget, r);
}

void TargetedAction::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerRunning = true;
  _inner->startWithTarget(_forcedTarget);
  // Read again because the inner action may set its duration when it starts, and this action's
  // progress has to span the same length.
  _duration = _inner->getDuration();
}

void TargetedAction::stop() {
  ActionInterval::stop();
  if (_innerRunning) {
    _innerRunning = false;
    _inner->stop();
  }
}

void TargetedAction::update(float time) {
  if (_target) _inner->update(time);
}

}  // namespace engine
