#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
  auto* a = new Show();
  a->autorelease();
  return a;
}

Show* Show::clone() const { return Show::create(); }

ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float) {
  if (_target) _target->setVisible(true);
}

}  // namespace engine
