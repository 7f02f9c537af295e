/*
 * Entering the key writes its opacity and stores the signed distance to the next alpha key, which
 * onApply scales by the eased percent.
 */
#include "engine/timeline/AlphaFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

AlphaFrame* AlphaFrame::create() {
  auto* f = new AlphaFrame();
  f->autorelease();
  return f;
}

void AlphaFrame::onEnter(Frame* nextFrame, int) {
  Node* n = getNode();
  if (!n) return;
  n->setOpacity(_alpha);
  auto* next = dynamic_cast<AlphaFrame*>(nextFrame);
  // Ints keep a falling fade negative: from 200 to 50 the delta is -150, and halfway gives 125.
  _delta = next ? int(next->_alpha) - int(_alpha) : 0;
}

void AlphaFrame::onApply(float p) {
  if (Node* n = getNode()) n->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(_alpha + _delta * p), 0L, 255L)));
}

AlphaFrame* AlphaFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_alpha = _alpha;
  return f;
}

}  // namespace engine
