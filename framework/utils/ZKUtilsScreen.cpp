// ZKUtils: design coordinates against screen pixels, and scene replacement.
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "framework/utils/ZKUtils.h"

namespace {

struct ViewMetrics {
  float sx = 1, sy = 1;  // screen pixels per design unit
  float vx = 0, vy = 0;  // viewport origin in pixels
};

// Read afresh for each conversion, so a changed view takes effect at once. Without a view the
// defaults remain, scale 1 and origin 0, and design units equal pixels.
ViewMetrics viewMetrics() {
  ViewMetrics m;
  if (auto* view = engine::Director::getInstance()->getOpenGLView()) {
    m.sx = view->getScaleX();
    m.sy = view->getScaleY();
    m.vx = view->getViewPortRect().origin.x;
    m.vy = view->getViewPortRect().origin.y;
  }
  return m;
}

// s * v + origin, then the alignment's extra origin, in single precision, truncated toward 0.
int toRuntime(int v, float s, float origin, ZKAlignment alignment) {
  // With v = 100, s = 1.5 and origin = 20 the base value is 170. Right-top adds the origin again
  // for 190, left-bottom takes it off for 150, and other alignments keep 170.
  float r = s * static_cast<float>(v) + origin;
  if (alignment == ZKAlignmentRightTop)
    r += origin;
  else if (alignment == ZKAlignmentLeftBottom)
    r -= origin;
  return static_cast<int>(r);
}

}  // namespace

int ZKUtils::design2RuntimeX(int x, ZKAlignment alignment) {
  ViewMetrics m = viewMetrics();
  return toRuntime(x, m.sx, m.vx, alignment);
}

int ZKUtils::design2RuntimeY(int y, ZKAlignment alignment) {
  ViewMetrics m = viewMetrics();
  return toRuntime(y, m.sy, m.vy, alignment);
}

// A length has no place on the screen, so only the scale applies and the viewport origin is left
// out. The fraction is cut off: 5 at scale 1.5 gives 7.
int ZKUtils::design2RuntimeW(int w) { return static_cast<int>(viewMetrics().sx * static_cast<float>(w)); }

int ZKUtils::design2RuntimeH(int h) { return static_cast<int>(viewMetrics().sy * static_cast<float>(h)); }

float ZKUtils::runtime2DesignW(int w) {
  float sx = viewMetrics().sx;
  // A zero scale answers 0 instead of dividing by it.
  return sx != 0 ? static_cast<float>(w) / sx : 0.0f;
}

float ZKUtils::runtime2DesignH(int h) {
  float sy = viewMetrics().sy;
  return sy != 0 ? static_cast<float>(h) / sy : 0.0f;
}

void ZKUtils::showScene(engine::Scene* scene, float duration) {
  if (scene == nullptr) return;
  auto* director = engine::Director::getInstance();
  // A zero duration swaps the scenes directly, with no fade around the new one.
  if (duration != 0)
    director->replaceScene(engine::TransitionFade::create(duration, scene));
  else
    director->replaceScene(scene);
}

// For a transition the caller has already built; it is itself a scene and goes to the director
// unwrapped. Null leaves the current scene running.
void ZKUtils::showScene(engine::Scene* transition) {
  if (transition) engine::Director::getInstance()->replaceScene(transition);
}
