#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& func) {
  auto* a = new CallFunc();
  a->initWithFunction(func);
  a->autorelease();
  return a;
}

bool CallFunc::initWithFunction(const std::function<void()>& func) {
  _function = func;
  return true;
}

CallFunc* CallFunc::clone() const { return CallFunc::create(_function); }

void CallFunc::update(float) { execute(); }

void CallFunc::execute() {
  if (!_function) return;
  RefPtr<CallFunc> keep(this);  // the function may drop the last owner of this action
  auto func = _function;
  func();
}

}  // namespace engine
