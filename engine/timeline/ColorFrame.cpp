/*
 * Entry sets the key's colour and stores a signed difference per channel; onApply rebuilds the
 * colour from the key each time, so rounding errors do not add up from step to step.
 */
#include "engine/timeline/ColorFrame.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Clamped before the cast, since an eased percent above 1 could wrap the byte: 250 + 10 * 1.2 is
// 262, held at 255.
uint8_t channel(uint8_t from, int delta, float p) {
  return static_cast<uint8_t>(std::clamp(std::lround(from + delta * p), 0L, 255L));
}
}  // namespace

ColorFrame* ColorFrame::create() {
  auto* f = new ColorFrame();
  f->autorelease();
  return f;
}

void ColorFrame::onEnter(Frame* nextFrame, int) {
  Node* n = getNode();
  if (!n) return;
  n->setColor(_color);
  auto* next = dynamic_cast<ColorFrame*>(nextFrame);
  _deltaR = next ? int(next->_color.r) - _color.r : 0;
  _deltaG = next ? int(next->_color.g) - _color.g : 0;
  _deltaB = next ? int(next->_color.b) - _color.b : 0;
}

void ColorFrame::onApply(float p) {
  if (Node* n = getNode())
    n->setColor(Color3B(channel(_color.r, _deltaR, p), channel(_color.g, _deltaG, p), channel(_color.b, _deltaB, p)));
}

ColorFrame* ColorFrame::clone() const {
  auto* f = create();
  cloneProperty(f);
  f->_color = _color;
  return f;
}

}  // namespace engine
