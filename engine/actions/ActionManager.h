#pragma once
// Runs actions on their targets, once per frame. Targets and actions are retained
// while they run. Safe to add or remove actions (and remove targets) from inside an
// action's step or stop; an action added during update() takes its first step in the
// next update(). A target whose last action ends is released through the autorelease
// pool, so a node kept only by its actions outlives the call that stopped them (e.g. its own
// cleanup()). Main thread only.
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager() = default;
  ~ActionManager() override;

  // Starts `action` on `target` now (retained until it is done or removed). `paused` holds a
  // target that has no running action until resumeTarget; a target that already has running
  // actions keeps its paused state. Null arguments are ignored.
  void addAction(Action* action, Node* target, bool paused);
  void removeAllActions();
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  // Removes the first action with `tag` on `target`.
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  // Borrowed; null when none.
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t getNumberOfRunningActions() const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  // Steps every action of every unpaused target by `dt` seconds.
  void update(float dt);

 private:
  struct Entry {
    RefPtr<Action> action;
    bool removed = false;
    unsigned addedInWalk = 0;  // the walk it was added during (0: outside any walk)
  };
  struct TargetActions {
    RefPtr<Ref> target;  // kept alive while actions run
    std::vector<Entry> actions;
    bool paused = false;
  };
  TargetActions* find(const Node* target);
  const TargetActions* find(const Node* target) const;
  void stopEntry(Entry& e);
  void compact();

  std::vector<const Node*> _order;  // insertion order of targets, for a stable walk
  std::unordered_map<const Node*, TargetActions> _targets;
  int _updating = 0;
  unsigned _walk = 0;  // number of the current (or last) update walk
  bool _deferReleases = true;
};

}  // namespace engine
