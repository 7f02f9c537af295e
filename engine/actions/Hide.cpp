#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
  auto* a = new Hide();
  a->autorelease();
  return a;
}

Hide* Hide::clone() const { return Hide::create(); }

ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float) {
  if (_target) _target->setVisible(false);
}

}  // namespace engine
