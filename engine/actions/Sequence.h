#pragma once
// Runs actions one after another. The steps' durations are read each time the sequence
// starts (a step may have changed its own duration meanwhile), and time left over when a
// step ends flows into the next one within the same frame, so zero-length steps (calls,
// shows, places) run in order in the frame that reaches them.
#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Sequence : public ActionInterval {
 public:
  // Autoreleased. Steps are retained. Null steps are skipped with a log line; a trailing
  // nullptr (as in create(a, b, nullptr)) is accepted and ignored.
  template <class... More>
  static Sequence* create(FiniteTimeAction* first, More... more) {
    std::vector<FiniteTimeAction*> list;
    list.reserve(1 + sizeof...(More));
    list.push_back(first);
    (append(list, more), ...);
    return create(list);
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
  bool init(const std::vector<FiniteTimeAction*>& actions);

  // Clones every step. Autoreleased.
  Sequence* clone() const override;
  // The steps' reverses in reverse order; none when a step has no reverse. Autoreleased.
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

  size_t getActionCount() const { return _steps.size(); }
  // Borrowed; null when out of range.
  FiniteTimeAction* getActionAt(size_t index) const;

 protected:
  Sequence() = default;

 private:
  struct Step {
    RefPtr<FiniteTimeAction> action;
    double start = 0, end = 0;  // seconds from the sequence's start, read at its start
    bool started = false, finished = false;
  };
  static void append(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) { list.push_back(action); }
  static void append(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}
  void rewindTo(double time);

  std::vector<Step> _steps;
  size_t _current = 0;
};

}  // namespace engine
