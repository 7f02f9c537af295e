/*
 * Sets the node's position in update whatever time is passed in, so repeated calls give the same
 * place; without a target it does nothing.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
  auto* a = new Place();
  a->initWithPosition(position);
  a->autorelease();
  return a;
}

bool Place::initWithPosition(const Vec2& position) {
  _position = position;
  return true;
}

Place* Place::clone() const { return Place::create(_position); }

void Place::update(float) {
  if (_target) _target->setPosition(_position);
}

}  // namespace engine
