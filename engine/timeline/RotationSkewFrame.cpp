/*
 * The two axes are independent: entry sets both skews and stores both differences, and onApply
 * adds the eased share of each.
 */
#include "engine/timeline/RotationSkewFrame.h"

#include "engine/scene/Node.h"

namespace engine {

RotationSkewFrame* RotationSkewFrame::create() {
  auto* f = new RotationSkewFrame();
  f->autorelease();
  return f;
}

void RotationSkewFrame::onEnter(Frame* nextFrame, int) {
  Node* n = getNode();
  if (!n) return;
  n->setRotationSkewX(_skewX);
  n->setRotationSkewY(_skewY);
  auto* next = dynamic_cast<RotationSkewFrame*>(nextFrame);
  // Plain subtraction, with no turn the shorter way round: from 350 to 10 degrees the delta is
  // -340, passing 180 at the midpoint.
  _deltaX = next ? next->_skewX - _skewX : 0;
  _deltaY = next ? next->_skewY - _skewY : 0;
}

void RotationSkewFrame::onApply(float p) {
  Node* n = getNode();
  if (!n) return;
  n->setRotationSkewX(_skewX + _deltaX * p);
  n->setRotationSkewY(_skewY + _deltaY * p);
}

RotationSkewFrame* RotationSkewFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_skewX = _skewX;
  f->_skewY = _skewY;
  return f;
}

}  // namespace engine
