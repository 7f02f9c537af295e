/*
 * Entry sets both scales and stores their differences to the next scale key, which onApply adds in
 * proportion.
 */
#include "engine/timeline/ScaleFrame.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleFrame* ScaleFrame::create() {
  auto* f = new ScaleFrame();
  f->autorelease();
  return f;
}

void ScaleFrame::onEnter(Frame* nextFrame, int) {
  Node* n = getNode();
  if (!n) return;
  n->setScaleX(_scaleX);
  n->setScaleY(_scaleY);
  auto* next = dynamic_cast<ScaleFrame*>(nextFrame);
  // From 1 to 3 the delta is 2, so a quarter of the way gives 1.5; without a following scale key
  // it is 0 and the scale holds.
  _deltaX = next ? next->_scaleX - _scaleX : 0;
  _deltaY = next ? next->_scaleY - _scaleY : 0;
}

void ScaleFrame::onApply(float p) {
  Node* n = getNode();
  if (!n) return;
  n->setScaleX(_scaleX + _deltaX * p);
  n->setScaleY(_scaleY + _deltaY * p);
}

ScaleFrame* ScaleFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_scaleX = _scaleX;
  f->_scaleY = _scaleY;
  return f;
}

}  // namespace engine
