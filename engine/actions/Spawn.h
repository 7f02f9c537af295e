#pragma once
// Runs actions side by side, all started together; lasts as long as the longest. The
// durations are read after the actions have started (an action may set its own duration
// when it starts). Shorter actions end on their own time and are stopped then.
#include <cstddef>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class Spawn : public ActionInterval {
 public:
  // Autoreleased. Actions are retained. Null actions are skipped with a log line; a trailing
  // nullptr (as in create(a, b, nullptr)) is accepted and ignored.
  template <class... More>
  static Spawn* create(FiniteTimeAction* first, More... more) {
    std::vector<FiniteTimeAction*> list;
    list.reserve(1 + sizeof...(More));
    list.push_back(first);
    (append(list, more), ...);
    return create(list);
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
  bool init(const std::vector<FiniteTimeAction*>& actions);

  // Clones every action. Autoreleased.
  Spawn* clone() const override;
  // The actions' reverses side by side; none when one has no reverse. Autoreleased.
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float time) override;

  size_t getActionCount() const { return _parts.size(); }
  // Borrowed; null when out of range.
  FiniteTimeAction* getActionAt(size_t index) const;

 protected:
  Spawn() = default;

 private:
  struct Part {
    RefPtr<FiniteTimeAction> action;
    double length = 0;  // read at start
    bool running = false;
  };
  static void append(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* action) { list.push_back(action); }
  static void append(std::vector<FiniteTimeAction*>&, std::nullptr_t) {}

  std::vector<Part> _parts;
};

}  // namespace engine
