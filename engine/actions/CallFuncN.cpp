/*
 * Stores a function and calls it with the target on update, whatever the progress value.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/scene/Node.h"

namespace engine {

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) {
  auto* a = new CallFuncN();
  a->initWithFunction(func);
  a->autorelease();
  return a;
}

bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func) {
  _function = func;
  return true;
}

CallFuncN* CallFuncN::clone() const { return CallFuncN::create(_function); }

void CallFuncN::update(float) { execute(); }

void CallFuncN::execute() {
  if (!_function) return;
  RefPtr<CallFuncN> keep(this);  // the function may drop the last owner of this action
  // Holds the node for the whole call, even if the function removes it.
  RefPtr<Node> target(_target);
  // A local copy keeps the running function intact if the call replaces _function.
  auto func = _function;
  func(target.get());
}

}  // namespace engine
