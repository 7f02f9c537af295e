/*
 * Supplies the observers for scene and action tests: a template that logs the lifecycle calls of
 * whatever node type it derives from, an action that counts its updates, and a helper that
 * flattens a journal into one comparable string. Journal and counter belong to the test and are
 * held as raw pointers, so they must outlive the objects that write to them, or a node must first
 * be cut off with forget().
 */
#pragma once
// A node that writes its lifecycle notifications to a shared journal, the way a
// game node does its own work first and then passes the notification on.
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace scene_test {

using Journal = std::vector<std::string>;

template <class Base>
class Recording : public Base {
 public:
  static Recording* create(Journal* journal, const std::string& name) {
    auto* n = new Recording();
    n->init();
    n->_journal = journal;
    n->setName(name);
    n->autorelease();
    return n;
  }
  ~Recording() override {
    if (_journal) _journal->push_back(this->getName() + ".destroyed");
  }
  void onEnter() override {
    // Logging before the base call puts a parent's entry ahead of those of its children, which
    // hear of it through that base call.
    note("onEnter");
    Base::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    note("didFinish");
    Base::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    note("exitStart");
    Base::onExitTransitionDidStart();
  }
  void onExit() override {
    note("onExit");
    Base::onExit();
  }
  void cleanup() override {
    note("cleanup");
    Base::cleanup();
  }
  void forget() { _journal = nullptr; }

 private:
  void note(const char* what) {
    if (_journal) _journal->push_back(this->getName() + "." + what);
  }
  Journal* _journal = nullptr;
};

using RecordingNode = Recording<engine::Node>;
using RecordingScene = Recording<engine::Scene>;

// Counts its steps; finishes after `duration` seconds.
class CountingAction : public engine::ActionInterval {
 public:
  static CountingAction* create(float duration, int* steps) {
    auto* a = new CountingAction();
    a->initWithDuration(duration);
    a->_steps = steps;
    a->autorelease();
    return a;
  }
  // The copy shares the counter, so steps of the original and of its clones add up in one place.
  CountingAction* clone() const override { return create(_duration, _steps); }
  void update(float) override { ++*_steps; }

 private:
  int* _steps = nullptr;
};

inline std::string join(const Journal& j) {
  std::string s;
  // The separator goes in only once something is there, so the result has no leading or trailing
  // space.
  for (const auto& e : j) s += (s.empty() ? "" : " ") + e;
  return s;
}

}  // namespace scene_test
