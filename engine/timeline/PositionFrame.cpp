#include "engine/timeline/PositionFrame.h"

#include <typeinfo>

#include "engine/scene/Node.h"

namespace engine {

PositionFrame* PositionFrame::create() {
  auto* f = new PositionFrame();
  f->autorelease();
  return f;
}

void PositionFrame::onEnter(Frame* nextFrame, int) {
  Node* n = getNode();
  if (!n) return;
  n->setPosition(_position);
  // A timeline's frames are mostly of this very kind, which needs no walk of the class tree.
  auto* next = nextFrame && typeid(*nextFrame) == typeid(PositionFrame) ? static_cast<PositionFrame*>(nextFrame)
                                                                        : dynamic_cast<PositionFrame*>(nextFrame);
  _delta = next ? next->_position - _position : Vec2();
}

void PositionFrame::onApply(float p) {
  if (Node* n = getNode()) n->setPosition(_position + _delta * p);
}

PositionFrame* PositionFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_position = _position;
  return f;
}

}  // namespace engine
