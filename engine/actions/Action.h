#pragma once
// Base classes of every action. An action is started on a target node by the
// ActionManager, stepped once per frame and stopped when done. Main thread only.
//
// Timing: a timed action's first step already counts that frame's `dt`, so at 60 steps a
// second a 0.5 s action ends in its 30th step (sums within TIME_TOLERANCE count as reached).
// Its last update is always update(1), so every action lands exactly on its end value.
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // A copy with the same settings and no target or tag; runs independently. Autoreleased.
  virtual Action* clone() const = 0;
  // The opposite action where one exists (null otherwise). Autoreleased.
  virtual Action* reverse() const { return nullptr; }

  // Binds the target and rewinds (borrowed: the manager keeps the target alive while the
  // action runs). Starting again after a stop runs the action afresh.
  virtual void startWithTarget(Node* target);
  // Called once when the action is removed, done or not; clears the target. Composite actions
  // check for a cleared target after calling into their children (a child may stop its parent).
  virtual void stop();
  virtual bool isDone() const { return true; }
  // One frame of `dt` seconds.
  virtual void step(float dt);
  // Progress in [0, 1] for timed actions (eases may pass values slightly outside); instant
  // actions act here.
  virtual void update(float time);

  Node* getTarget() const { return _target; }
  void setTarget(Node* target) { _target = target; }
  Node* getOriginalTarget() const { return _originalTarget; }
  void setOriginalTarget(Node* target) { _originalTarget = target; }
  int getTag() const { return _tag; }
  void setTag(int tag) { _tag = tag; }

 protected:
  Action() = default;
  Node* _target = nullptr;
  Node* _originalTarget = nullptr;
  int _tag = INVALID_TAG;
};

// An action of known duration (seconds; negative values read as 0).
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return _duration; }
  void setDuration(float d) { _duration = d > 0 ? d : 0; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override { return nullptr; }

 protected:
  float _duration = 0;
};

// A timed action: `update` receives the elapsed share of the duration.
class ActionInterval : public FiniteTimeAction {
 public:
  // Elapsed time within this much of the duration counts as the end (float frame sums).
  static constexpr double TIME_TOLERANCE = 1e-5;

  bool initWithDuration(float d);
  float getElapsed() const { return static_cast<float>(_elapsed); }
  bool isDone() const override;
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

 protected:
  double _elapsed = 0;
  bool _done = false;
};

// An action that acts once, in its first step (or when a composite reaches it).
class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return _done; }
  void step(float dt) override;
  void startWithTarget(Node* target) override;
  ActionInstant* clone() const override = 0;
  // Instant actions without an opposite reverse to a copy of themselves, so that sequences
  // holding them can still be reversed.
  ActionInstant* reverse() const override { return clone(); }

 protected:
  bool _done = false;
};

}  // namespace engine
