#pragma once
// Runs actions on their targets, once per frame. Targets and actions are retained
// while they run. Safe to add or remove actions from inside an action's step.
// Main thread only.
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

  // Starts `action` on `target` now; `paused` holds it until resumeTarget.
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
};

}  // namespace engine
