/*
 * Entry sets the anchor point and stores the vector to the next anchor key, and onApply adds a
 * share of it to this key's own value.
 */
#include "engine/timeline/AnchorPointFrame.h"

#include "engine/scene/Node.h"

namespace engine {

AnchorPointFrame* AnchorPointFrame::create() {
  auto* f = new AnchorPointFrame();
  f->autorelease();
  return f;
}

void AnchorPointFrame::onEnter(Frame* nextFrame, int) {
  Node* n = getNode();
  if (!n) return;
  n->setAnchorPoint(_anchorPoint);
  auto* next = dynamic_cast<AnchorPointFrame*>(nextFrame);
  // The distance is fixed on entry: a new anchor on the next key counts once this key is entered
  // again.
  _delta = next ? next->_anchorPoint - _anchorPoint : Vec2();
}

void AnchorPointFrame::onApply(float p) {
  if (Node* n = getNode()) n->setAnchorPoint(_anchorPoint + _delta * p);
}

AnchorPointFrame* AnchorPointFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_anchorPoint = _anchorPoint;
  return f;
}

}  // namespace engine
