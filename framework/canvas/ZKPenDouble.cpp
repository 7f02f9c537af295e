/*
 * Runs two brushes in step: each override first does the work on the pen itself, the outer brush,
 * and then repeats the call on innerPen. The base call has closed the outer render texture before
 * the inner pen opens its own, so the two are not nested. Each brush keeps its own last point and
 * pending rotation.
 */
#include "framework/canvas/ZKPenDouble.h"

ZKPenDouble* ZKPenDouble::create(const std::string& outerFile, uint8_t outerOpacity, const std::string& innerFile) {
  auto* pen = new ZKPenDouble();
  // The inner picture is loaded only if the outer one was. The overrides use innerPen without a
  // null check, so no pen is returned without one.
  ZKPen* inner = pen->initWithFile(outerFile) ? ZKPen::create(innerFile) : nullptr;
  if (inner == nullptr) {
    delete pen;
    return nullptr;
  }
  pen->autorelease();
  // The opacity applies to the outer brush only; the inner pen keeps its own.
  pen->setPenOpacity(outerOpacity);
  pen->innerPen = inner;
  pen->addChild(inner, 1);
  return pen;
}

void ZKPenDouble::setPenRender(engine::RenderTexture* outer, engine::RenderTexture* inner) {
  setDrawContinuousLineRender(outer);
  innerPen->setDrawContinuousLineRender(inner);
}

void ZKPenDouble::beginDrawContinuousLine() {
  ZKPen::beginDrawContinuousLine();
  innerPen->beginDrawContinuousLine();
}

void ZKPenDouble::endDrawContinuousLine() {
  ZKPen::endDrawContinuousLine();
  innerPen->endDrawContinuousLine();
}

bool ZKPenDouble::drawLine(const engine::Vec2& from, const engine::Vec2& to) {
  bool drew = ZKPen::drawLine(from, to);
  innerPen->drawLine(from, to);
  // The result tells whether the outer brush stamped; the inner one's is dropped.
  return drew;
}

void ZKPenDouble::drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                             const engine::Vec2& p3) {
  ZKPen::drawBezier(p0, c1, c2, p3);
  innerPen->drawBezier(p0, c1, c2, p3);
}

void ZKPenDouble::drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2) {
  ZKPen::drawQuadraticBezier(p0, c, p2);
  innerPen->drawQuadraticBezier(p0, c, p2);
}

void ZKPenDouble::setPenSize(float size) {
  ZKPen::setPenSize(size);
  innerPen->setPenSize(size);
}

void ZKPenDouble::setDrawStep(int step) {
  ZKPen::setDrawStep(step);
  innerPen->setDrawStep(step);
}
