/*
 * Only entry sets the flag; onApply is not overridden, so later steps within the key leave
 * visibility alone.
 */
#include "engine/timeline/VisibleFrame.h"

#include "engine/scene/Node.h"

namespace engine {

VisibleFrame* VisibleFrame::create() {
  auto* f = new VisibleFrame();
  f->autorelease();
  return f;
}

void VisibleFrame::onEnter(Frame*, int) {
  if (Node* n = getNode()) n->setVisible(_visible);
}

VisibleFrame* VisibleFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_visible = _visible;
  return f;
}

}  // namespace engine
