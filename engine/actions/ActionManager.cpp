/*
 * Keeps a list of actions per target and steps them in the order the targets were added. Removal
 * has two stages: an entry is first marked and its action stopped, and compact() erases it later,
 * once no update walk is running. Indexes therefore stay valid while an action's step adds or
 * removes others. Because callbacks can change the containers, the walk looks its target up again
 * after each step instead of keeping pointers.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() {
  _deferReleases = false;  // no frame end is coming
  removeAllActions();
}

ActionManager::TargetActions* ActionManager::find(const Node* target) {
  auto it = _targets.find(target);
  return it == _targets.end() ? nullptr : &it->second;
}

const ActionManager::TargetActions* ActionManager::find(const Node* target) const {
  auto it = _targets.find(target);
  return it == _targets.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  auto* entry = find(target);
  if (!entry) {
    TargetActions t;
    t.target = target;
    t.paused = paused;
    _targets.emplace(target, std::move(t));
    _order.push_back(target);
    entry = find(target);
  } else if (getNumberOfRunningActionsInTarget(target) == 0) {
    entry->paused = paused;  // only finished entries remain: the target starts over
  }
  // Stored before it is started, so code called from startWithTarget already finds the action
  // here. The walk number makes a running update pass over it.
  entry->actions.push_back({RefPtr<Action>(action), false, _updating > 0 ? _walk : 0u});
  action->startWithTarget(target);
}

// Marks the entry before calling stop(), so a nested removal of the same action does nothing. The
// local reference keeps the action alive through the call, and `e` is not touched afterwards
// because stop() may move or erase the entries.
void ActionManager::stopEntry(Entry& e) {
  if (e.removed) return;
  e.removed = true;
  RefPtr<Action> keep = e.action;
  keep->stop();
}

void ActionManager::removeAllActions() {
  // Walks a copy, because each removal may compact `_order` and stop() may add targets to it.
  for (auto* t : std::vector<const Node*>(_order)) removeAllActionsFromTarget(const_cast<Node*>(t));
  if (_updating == 0) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  auto* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    entry = find(target);  // stop() may add or remove entries
    if (!entry || i >= entry->actions.size()) break;
    stopEntry(entry->actions[i]);
  }
  if (_updating == 0) compact();
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (auto& [node, t] : _targets)
    for (auto& e : t.actions)
      if (e.action.get() == action && !e.removed) {
        stopEntry(e);
        if (_updating == 0) compact();
        // Leaves at once: stopping and compacting can invalidate the iterators of both loops.
        return;
      }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  auto* entry = find(target);
  if (!entry) return;
  for (auto& e : entry->actions)
    if (!e.removed && e.action->getTag() == tag) {
      stopEntry(e);
      break;
    }
  if (_updating == 0) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  auto* entry = find(target);
  if (!entry) return;
  for (size_t i = 0; i < entry->actions.size(); ++i) {
    entry = find(target);
    if (!entry || i >= entry->actions.size()) break;
    if (!entry->actions[i].removed && entry->actions[i].action->getTag() == tag) stopEntry(entry->actions[i]);
  }
  if (_updating == 0) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  auto* entry = find(target);
  if (!entry) return nullptr;
  for (auto& e : entry->actions)
    if (!e.removed && e.action->getTag() == tag) return e.action.get();
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  auto* entry = find(target);
  if (!entry) return 0;
  // Entries stopped during a walk stay in the list until compaction, so they must be left out of
  // the count.
  return std::count_if(entry->actions.begin(), entry->actions.end(), [](const Entry& e) { return !e.removed; });
}

size_t ActionManager::getNumberOfRunningActions() const {
  size_t n = 0;
  for (auto& [node, t] : _targets) n += getNumberOfRunningActionsInTarget(node);
  return n;
}

void ActionManager::pauseTarget(Node* target) {
  // An unknown target is ignored and the pause is not remembered; for a new target the `paused`
  // argument of addAction decides.
  if (auto* entry = find(target)) entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (auto* entry = find(target)) entry->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  auto* entry = find(target);
  return entry && entry->paused;
}

void ActionManager::update(float dt) {
  // Only the outermost update takes a new number; a nested one shares it, so actions added in
  // either wait for the next walk.
  if (_updating == 0 && ++_walk == 0) _walk = 1;  // 0 marks entries added outside a walk
  ++_updating;
  // Targets added during the walk wait for the next frame; the vector may grow.
  const size_t targetCount = _order.size();
  for (size_t ti = 0; ti < targetCount && ti < _order.size(); ++ti) {
    const Node* key = _order[ti];
    auto* entry = find(key);
    if (!entry || entry->paused) continue;
    // Holds the target through its steps, since the manager may be its last owner.
    RefPtr<Ref> keepTarget = entry->target;
    const size_t actionCount = entry->actions.size();
    for (size_t ai = 0; ai < actionCount; ++ai) {
      entry = find(key);
      if (!entry || entry->paused || ai >= entry->actions.size()) break;
      // An action added in walk 7 is skipped while `_walk` is 7 and takes its first step in walk
      // 8.
      if (entry->actions[ai].removed || entry->actions[ai].addedInWalk == _walk) continue;
      RefPtr<Action> action = entry->actions[ai].action;
      action->step(dt);
      entry = find(key);
      if (!entry || ai >= entry->actions.size()) break;
      // An action already stopped by its own step is not stopped again.
      if (!entry->actions[ai].removed && action->isDone()) stopEntry(entry->actions[ai]);
    }
  }
  --_updating;
  if (_updating == 0) compact();
}

// Erases marked entries and then targets left with none, whose paused state goes with them. Must
// not run during a walk, because it shifts the indexes update() relies on.
void ActionManager::compact() {
  // Drop finished entries and empty targets; done outside of walks only.
  std::vector<RefPtr<Ref>> released;  // release targets after the containers are consistent
  for (auto it = _order.begin(); it != _order.end();) {
    auto mit = _targets.find(*it);
    if (mit == _targets.end()) {
      it = _order.erase(it);
      continue;
    }
    auto& acts = mit->second.actions;
    acts.erase(std::remove_if(acts.begin(), acts.end(), [](const Entry& e) { return e.removed; }), acts.end());
    if (acts.empty()) {
      // Deferred to the end of the frame: the target may be in the middle of a call that
      // stopped its actions (cleanup, a callback), with the manager as its last owner.
      if (_deferReleases && mit->second.target) mit->second.target->autorelease()->retain();
      // Moved out before the map entry is erased, so the manager's reference is dropped only when
      // `released` goes out of scope, after the loop.
      released.push_back(std::move(mit->second.target));
      _targets.erase(mit);
      it = _order.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
