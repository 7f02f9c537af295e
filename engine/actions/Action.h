#pragma once
// Base classes of every action. An action is started on a target node by the
// ActionManager, stepped once per frame and stopped when done. Main thread only.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // A copy that can run on another target. Autoreleased.
  virtual Action* clone() const = 0;
  // The opposite action where one exists (null otherwise). Autoreleased.
  virtual Action* reverse() const { return nullptr; }

  // Binds the target (borrowed: the manager keeps the target alive while the action runs).
  virtual void startWithTarget(Node* target);
  // Called once when the action is removed, done or not.
  virtual void stop();
  virtual bool isDone() const { return true; }
  // One frame of `dt` seconds.
  virtual void step(float dt);
  // Progress in [0, 1] for timed actions; instant actions act here.
  virtual void update(float time);

  Node* getTarget() const { return _target; }
  void setTarget(Node* target) { _target = target; }
  Node* getOriginalTarget() const { return _originalTarget; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 protected:
  Action() = default;
  Node* _target = nullptr;
  Node* _originalTarget = nullptr;
  int _tag = INVALID_TAG;
};

// An action of known duration (seconds).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }
  void setDuration(float d) { _duration = d; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  float _duration = 0;
};

// A timed action: `update` receives the elapsed share of the duration.
class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float d);
  float getElapsed() const { return _elapsed; }
  bool isDone() const override;
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

 protected:
  float _elapsed = 0;
  bool _firstTick = true;
  bool _done = false;
};

// An action that acts once, in its first step.
class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return _done; }
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  ActionInstant* clone() const override = 0;
  ActionInstant* reverse() const override { return nullptr; }

 protected:
  bool _done = false;
};

}  // namespace engine
