#pragma once
// Calls a function at once. The function may run, stop or remove actions and nodes,
// its own target included.
#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class CallFunc : public ActionInstant {
 public:
  // Autoreleased. An empty function does nothing.
  static CallFunc* create(const std::function<void()>& func);
  bool initWithFunction(const std::function<void()>& func);

  CallFunc* clone() const override;
  void update(float time) override;
  // Calls the function now (what update does).
  virtual void execute();

 protected:
  CallFunc() = default;
  std::function<void()> _function;
};

}  // namespace engine
