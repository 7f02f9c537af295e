#pragma once
// Runs an action on another node than the one running it (e.g. a step of one node's
// sequence that moves a second node). The other node is retained while this action exists.
#include "engine/actions/Action.h"

namespace engine {

class TargetedAction : public ActionInterval {
 public:
  // Autoreleased; null (with a log line) when the node or the action is null. Both retained.
  static TargetedAction* create(Node* target, FiniteTimeAction* action);
  bool initWithTarget(Node* target, FiniteTimeAction* action);
  ~TargetedAction() override;

  // Same node, cloned action. Autoreleased.
  TargetedAction* clone() const override;
  // Same node, reversed action; none when it has none. Autoreleased.
  TargetedAction* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

  // Borrowed.
  Node* getForcedTarget() const { return _forcedTarget; }
  void setForcedTarget(Node* target);

 protected:
  TargetedAction() = default;
  Node* _forcedTarget = nullptr;  // retained
  RefPtr<FiniteTimeAction> _inner;
  bool _innerRunning = false;
};

}  // namespace engine
