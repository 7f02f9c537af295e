/*
 * Only entry writes the z order; the inherited onApply does nothing, so no in-between orders
 * appear.
 */
#include "engine/timeline/ZOrderFrame.h"

#include "engine/scene/Node.h"

namespace engine {

ZOrderFrame* ZOrderFrame::create() {
  auto* f = new ZOrderFrame();
  f->autorelease();
  return f;
}

void ZOrderFrame::onEnter(Frame*, int) {
  if (Node* n = getNode()) n->setLocalZOrder(_zOrder);
}

ZOrderFrame* ZOrderFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_zOrder = _zOrder;
  return f;
}

}  // namespace engine
