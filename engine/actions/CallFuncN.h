#pragma once
// Calls a function with the target node at once. The function may run, stop or remove
// actions and nodes, its own target included.
#include <functional>

#include "engine/actions/Action.h"

namespace engine {

class CallFuncN : public ActionInstant {
 public:
  // Autoreleased. An empty function does nothing.
  static CallFuncN* create(const std::function<void(Node*)>& func);
  bool initWithFunction(const std::function<void(Node*)>& func);

  CallFuncN* clone() const override;
  void update(float time) override;
  // Calls the function with the target now (what update does).
  virtual void execute();

 protected:
  CallFuncN() = default;
  std::function<void(Node*)> _function;
};

}  // namespace engine
