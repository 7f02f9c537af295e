/*
 * Paints pen strokes into render, an off-screen texture that keeps the picture between frames. A
 * stroke opens with beginContinuousLine, adds segments that each sit between beginDraw and
 * endDraw, and closes with endContinuousLine; the touch handlers follow this same path. Preview,
 * smoothed and double-pen strokes collect in tempRender, shown above the picture; at the end a
 * preview is dropped and the others are merged into render. Undo works on whole images of render,
 * which a touch stroke saves before its first stamp.
 */
#include "framework/canvas/ZKCanvas.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "framework/canvas/ZKPen.h"
#include "framework/canvas/ZKPenDouble.h"
#include "framework/utils/ZKUtils.h"

using engine::RenderTexture;
using engine::Vec2;

// Shared by all canvases. When true, drawing is queued and endDraw runs the queue; when false,
// stamps are drawn at once and flushBeforeImmediate keeps them in order.
bool ZKCanvas::s_useRenderQueueMode = true;

namespace {
void debugLog(const char* operation, const char* message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message);
}
void debugLog(const char* operation, const char* message, int n) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s %d", operation, message, n);
}
}  // namespace

ZKCanvas* ZKCanvas::create(float width, float height) {
  auto* canvas = new ZKCanvas();
  if (!canvas->initWithSize(width, height)) {
    delete canvas;
    return nullptr;
  }
  canvas->autorelease();
  return canvas;
}

bool ZKCanvas::initWithSize(float width, float height) {
  if (!ZKLayer::init()) return false;
  // Reseeds lrand48 for the whole process in whole seconds: two canvases created within one second
  // restart the same sequence.
  ZKUtils::randomize();
  setCanvasSize(int(width), int(height));
  return render != nullptr && tempRender != nullptr;
}

// Only the pen renders carry an extra retain from beginContinuousLine; render and tempRender are
// held as children.
ZKCanvas::~ZKCanvas() {
  releaseUndoTextures();
  if (penRender) penRender->release();
  if (penRender2) penRender2->release();
}

// Runs everything queued so far, including commands that other nodes have added.
void ZKCanvas::renderNow() {
  if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
}

void ZKCanvas::flushBeforeImmediate() {
  if (s_useRenderQueueMode) return;
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  // The isRendering test keeps a canvas that draws during a frame from starting the renderer
  // inside itself.
  if (renderer && !renderer->isRendering()) renderer->render();
}

// Accepts null, which endContinuousLine relies on when a single pen has no pen renders. Queue mode
// goes back to true afterwards because drawSprite and the merges do not set it and count on
// renderNow to run their commands.
void ZKCanvas::clearRender(RenderTexture* target, float r, float g, float b, float a) {
  if (target == nullptr) return;
  flushBeforeImmediate();
  target->setQueueRenderMode(s_useRenderQueueMode);
  target->clear(r, g, b, a);
  target->setQueueRenderMode(true);
}

// Gives a transparent texture of the canvas size centred on the canvas, or null when a side is
// zero or less. With a negative z it gets no parent, so the caller has to retain it.
RenderTexture* ZKCanvas::makeRender(int z) {
  if (canvasWidth <= 0 || canvasHeight <= 0) return nullptr;
  RenderTexture* rt = RenderTexture::create(canvasWidth, canvasHeight);
  if (rt == nullptr) return nullptr;
  if (rt->getSprite() && rt->getSprite()->getTexture()) rt->getSprite()->getTexture()->setAntiAliasTexParameters();
  clearRender(rt, 0, 0, 0, 0);
  rt->setAnchorPoint(Vec2(0.5f, 0.5f));
  rt->setPosition(Vec2(canvasWidth / 2.0f, canvasHeight / 2.0f));
  if (z >= 0) addChild(rt, z);
  return rt;
}

// The same size returns early and keeps the textures. A new size also resets the touch rectangle
// to the full canvas, so a custom one has to be set again afterwards.
void ZKCanvas::setCanvasSize(int width, int height) {
  if (width == canvasWidth && height == canvasHeight) return;
  canvasWidth = width;
  canvasHeight = height;
  customTouchRect = engine::Rect(0, 0, float(width), float(height));
  setContentSize(engine::Size(float(width), float(height)));
  recreateRender(true);
}

void ZKCanvas::recreateRender(bool flipped) {
  // Removing render from its parent could free it, so this reference keeps the old picture alive
  // until it has been copied.
  engine::RefPtr<RenderTexture> old(render);
  if (render) render->removeFromParent();
  render = makeRender(0);
  if (render && old && old->getSprite()) {
    engine::Sprite* copy = engine::Sprite::createWithTexture(old->getSprite()->getTexture());
    if (copy) {
      // The old picture keeps its size and is centred: going from 100 to 200 wide leaves 50 empty
      // on each side, and shrinking crops the edges.
      copy->setPosition(Vec2(canvasWidth / 2.0f, canvasHeight / 2.0f));
      copy->setScaleY(flipped ? -1.0f : 1.0f);
      // Colours in a render texture are already multiplied by alpha. Plain alpha blending would
      // multiply again, turning half-transparent white from 0.5 to 0.25 and darkening soft edges.
      copy->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
      render->begin();
      copy->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
      render->end();
      renderNow();
    }
  }
  if (tempRender) tempRender->removeFromParent();
  tempRender = makeRender(10);
  // Visibility doubles as a flag: endContinuousLine merges or drops tempRender only while it is
  // visible.
  if (tempRender) tempRender->setVisible(false);
}

engine::Sprite* ZKCanvas::getCanvasSprite() const { return render ? render->getSprite() : nullptr; }

// The canvas holds the pen as a child, above the pen renders at 98 and 99. Replacing it may free
// the old pen unless the caller retains it.
void ZKCanvas::setPen(ZKPen* newPen) {
  if (newPen == pen) return;
  if (pen) pen->removeFromParent();
  pen = newPen;
  if (pen) addChild(pen, 100);
}

void ZKCanvas::clear(float r, float g, float b, float a) {
  if (render == nullptr) return;
  clearRender(render, r, g, b, a);
}

void ZKCanvas::clearWithRandomColor() {
  if (!randomCanvasColors.empty()) {
    const engine::Color3B& c = randomCanvasColors[size_t(ZKUtils::randomInt(int(randomCanvasColors.size())))];
    clear(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
    return;
  }
  // lrand48 gives 0 .. 2^31 - 1, so this scale maps it to 0 .. 1; a draw of 1073741824 becomes
  // 0.5.
  const float scale = 1.0f / 2147483648.0f;
  float r = float(lrand48()) * scale, g = float(lrand48()) * scale, b = float(lrand48()) * scale;
  clear(r, g, b, 1);
}

// --- Drawing blocks ---

RenderTexture* ZKCanvas::currentTarget() const {
  bool stroke = pen && pen->isDrawContinuousLine();
  return ((strokePreviewOnly || smoothStroke) && stroke) ? tempRender : render;
}

void ZKCanvas::beginDraw() {
  if (pen == nullptr) return;
  // Stamps drawn at once must follow the clears and merges still queued for their target.
  flushBeforeImmediate();
  // A double pen draws into its own two renders during a stroke, so no target is bound here and
  // endDraw composes the result.
  if (pen->isDoublePen() && pen->isDrawContinuousLine()) {
    if (penRender) penRender->setVisible(true);
    if (penRender2) penRender2->setVisible(true);
    drawTarget = nullptr;
    return;
  }
  // Remembered so that endDraw closes the very target opened here, even if the pen leaves its
  // stroke in between.
  drawTarget = currentTarget();
  if (drawTarget == nullptr) return;
  drawTarget->setQueueRenderMode(s_useRenderQueueMode);
  drawTarget->begin();
}

void ZKCanvas::endDraw() {
  if (pen == nullptr) return;
  if (pen->isDoublePen() && pen->isDrawContinuousLine()) {
    if (tempRender && penRender && penRender2) {
      flushBeforeImmediate();
      tempRender->setQueueRenderMode(s_useRenderQueueMode);
      // The pen renders hold the whole stroke so far, so tempRender is rebuilt from empty each
      // time; adding to it would blend the earlier parts twice.
      tempRender->beginWithClear(0, 0, 0, 0);
      engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
      const engine::Mat4& parent = engine::Mat4::IDENTITY;
      penRender->setVisible(true);
      penRender2->setVisible(true);
      penRender->visit(renderer, parent, 0);
      penRender2->visit(renderer, parent, 0);
      // The pen renders show through queued sprites: with the queue off they must be drawn
      // while tempRender is still bound, or they would land on the screen later.
      flushBeforeImmediate();
      tempRender->end();
      tempRender->setQueueRenderMode(true);
      // Hidden again because they are children of the canvas and would otherwise appear on screen
      // a second time, beside tempRender.
      penRender->setVisible(false);
      penRender2->setVisible(false);
    }
  } else if (drawTarget) {
    drawTarget->end();
    drawTarget->setQueueRenderMode(true);
    drawTarget = nullptr;
  }
  // The batch index is reset only after the queue has run, since the queued commands may still
  // need the pen's batches.
  if (s_useRenderQueueMode) {
    renderNow();
    pen->resetBatchIndex();
  }
}

void ZKCanvas::beginDrawWithClear(float r, float g, float b, float a) {
  clear(r, g, b, a);
  beginDraw();
}

bool ZKCanvas::drawLine(const Vec2& from, const Vec2& to) { return pen ? pen->drawLine(from, to) : false; }
void ZKCanvas::drawPoint(const Vec2& point) { drawLine(point, point); }
void ZKCanvas::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
  if (pen) pen->drawBezier(p0, c1, c2, p3);
}
void ZKCanvas::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
  if (pen) pen->drawSmoothLine(points, smoothness);
}

// Paints straight into render, even during a stroke. The queue runs before returning, so the same
// sprite can be moved and drawn again; it keeps the position given here.
void ZKCanvas::drawSprite(engine::Sprite* sprite, const Vec2& point) {
  if (sprite == nullptr || render == nullptr) return;
  sprite->setPosition(point);
  render->begin();
  sprite->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
  render->end();
  renderNow();
}

// --- Strokes ---

void ZKCanvas::beginContinuousLine(bool useTemp) {
  if (pen == nullptr) return;
  if (pen->isDoublePen()) {
    // Made once and reused by later strokes. The extra retain is the one the destructor gives
    // back.
    if (penRender == nullptr && (penRender = makeRender(98))) penRender->retain();
    if (penRender2 == nullptr && (penRender2 = makeRender(99))) penRender2->retain();
    if (penRender == nullptr || penRender2 == nullptr) return;
    clearRender(penRender, 0, 0, 0, 0);
    clearRender(penRender2, 0, 0, 0, 0);
    penRender->setVisible(false);
    penRender2->setVisible(false);
    static_cast<ZKPenDouble*>(pen)->setPenRender(penRender, penRender2);
  }
  if (pen->isDoublePen() || !useTemp || strokePreviewOnly || smoothStroke) {
    if (tempRender == nullptr) tempRender = makeRender(10);
    if (tempRender) {
      clearRender(tempRender, 0, 0, 0, 0);
      tempRender->setVisible(true);
    }
  }
  pen->beginDrawContinuousLine();
}

void ZKCanvas::endContinuousLine(bool commit) {
  if (pen == nullptr) return;
  if (tempRender && tempRender->isVisible()) {
    if (commit && smoothStroke && !strokePreviewOnly) {
      pen->restorePenColor();
      computeBezierCurveKeyPoint(touchDrawPoints, smoothPoints);
      // Ending and reopening the line restarts the pen, so the redraw through the key points does
      // not continue from the last touch segment. The textures are then cleared because they still
      // hold the rough stroke.
      pen->endDrawContinuousLine();
      pen->beginDrawContinuousLine();
      clearRender(penRender, 0, 0, 0, 0);
      clearRender(penRender2, 0, 0, 0, 0);
      clearRender(tempRender, 0, 0, 0, 0);
      beginDraw();
      pen->drawSmoothLine(smoothPoints, 0);
      endDraw();
    }
    if (strokePreviewOnly) {
      // Hiding is enough to drop a preview: render was never touched, and the next stroke clears
      // tempRender.
      tempRender->setVisible(false);
    } else {
      // The smoothed stroke is merged like any other, after its redraw.
      engine::Sprite* copy = engine::Sprite::createWithTexture(tempRender->getSprite()->getTexture());
      if (copy) {
        copy->setPosition(Vec2(canvasWidth / 2.0f, canvasHeight / 2.0f));
        copy->setFlippedY(true);
        copy->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
        render->begin();
        copy->visit(engine::Director::getInstance()->getRenderer(), engine::Mat4::IDENTITY, 0);
        render->end();
        renderNow();
      }
      tempRender->setVisible(false);
    }
  }
  if (pen->isPenAutoRotate()) {
    beginDraw();
    pen->endDrawContinuousLine();
    endDraw();
  } else {
    pen->endDrawContinuousLine();
  }
  if (pen->isDoublePen()) {
    // The pen must not keep pointers to textures that belong to this canvas, as it can be moved
    // elsewhere or outlive it.
    static_cast<ZKPenDouble*>(pen)->setPenRender(nullptr, nullptr);
  }
}

// --- Touch painting ---

void ZKCanvas::setTouchDrawEnabled(bool enabled, bool previewOnly, bool smooth, bool dots) {
  touchDrawEnabled = enabled;
  strokePreviewOnly = previewOnly;
  smoothStroke = smooth;
  dotsOnly = dots;
}

void ZKCanvas::setTouchDrawOffset(const Vec2& offset, bool inNodeSpace) {
  touchDrawOffset = offset;
  offsetInNodeSpace = inNodeSpace;
}

void ZKCanvas::setCustomizeTouchRect(const engine::Rect& rect) {
  customTouchRect = rect;
  customTouchRectSet = rect.size.width > 0;
}

Vec2 ZKCanvas::touchPoint(engine::Touch* touch) const {
  // On a canvas shown at double size, an offset of 60 in node space moves the point 60 canvas
  // units, but only 30 when added to the touch location.
  Vec2 p = offsetInNodeSpace ? convertToNodeSpace(touch->getLocation()) + touchDrawOffset
                             : convertToNodeSpace(touch->getLocation() + touchDrawOffset);
  if (touchDrawFlipY) p.y = float(canvasHeight) - p.y;
  return p;
}

void ZKCanvas::onEnter() {
  ZKLayer::onEnter();
  addTouchEventListener(true, false);
}

void ZKCanvas::onExit() {
  // Mirrors onEnter: the listener exists only while the canvas is in a running scene.
  removeTouchEventListener();
  ZKLayer::onExit();
}

bool ZKCanvas::touchBegan(engine::Touch* touch, engine::Event* event) {
  bool framework = ZKLayer::touchBegan(touch, event);
  // While one stroke is open a second finger cannot start another; the layer's own answer is
  // returned instead.
  if (!touchDrawEnabled || !isEnabled() || touchDrawing || pen == nullptr) return framework;
  Vec2 p = touchPoint(touch);
  if (!drawOutside && !customTouchRect.containsPoint(p)) return framework;
  touchDrawing = true;
  if (onTouchDrawBegan) onTouchDrawBegan(this, touch);
  // Has to come before the first stamp, or undo would bring back a picture that already holds part
  // of the stroke.
  if (undoEnabled) pushUndo();
  lastTouchPoint = p;
  if (smoothStroke) {
    touchDrawPoints.clear();
    smoothPoints.clear();
    touchDrawPoints.push_back(p);
    // Paired with restorePenColor in endContinuousLine, so the smoothed redraw starts from the
    // same colour as the live stroke.
    pen->backupPenColor();
  }
  beginContinuousLine(true);
  beginDraw();
  drawPoint(p);
  endDraw();
  if (onTouchDrawBeganAfter) onTouchDrawBeganAfter(this, touch);
  return true;
}

void ZKCanvas::touchMoved(engine::Touch* touch, engine::Event* event) {
  ZKLayer::touchMoved(touch, event);
  if (!touchDrawing || dotsOnly || pen == nullptr) return;
  Vec2 p = touchPoint(touch);
  if (smoothStroke) {
    // lastTouchPoint stays put on a skipped move, so slow movement adds up: from x = 0, a move to
    // 3 is skipped and one to 6 is drawn from 0.
    if (p.distance(lastTouchPoint) < 5) return;
    touchDrawPoints.push_back(p);
  }
  beginDraw();
  drawLine(lastTouchPoint, p);
  endDraw();
  lastTouchPoint = p;
  if (onTouchDrawing) onTouchDrawing(this, touch);
}

void ZKCanvas::touchEnded(engine::Touch* touch, engine::Event* event) {
  ZKLayer::touchEnded(touch, event);
  if (!touchDrawing) return;
  endContinuousLine(true);
  if (onTouchDrawEnd) onTouchDrawEnd(this, touch);
  touchDrawing = false;
}

void ZKCanvas::touchCancelled(engine::Touch* touch, engine::Event* event) {
  ZKLayer::touchCancelled(touch, event);
  // A lost finger still finishes its stroke, so the next touch can paint.
  if (!touchDrawing) return;
  endContinuousLine(true);
  if (onTouchDrawEnd) onTouchDrawEnd(this, touch);
  touchDrawing = false;
}

// Thins a touch path to its ends and the corners between them. The list out is cleared first, so
// it must not be the same object as points. For (0,0), (10,0), (20,0), (20,10), (20,20) the result
// is (0,0), (20,0), (20,20).
void ZKCanvas::computeBezierCurveKeyPoint(const std::vector<Vec2>& points, std::vector<Vec2>& out) {
  out.clear();
  if (points.size() <= 2) {
    out = points;
    return;
  }
  out.push_back(points[0]);
  Vec2 key = points[0];
  float length = 0;
  bool hasReference = false;
  float reference = 0;
  size_t runStart = 1;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    length += points[i - 1].distance(points[i]);
    float d = ZKUtils::twoPointDegreeNormal(points[i], key);
    if (!hasReference) {
      hasReference = true;
      reference = d;
      runStart = i;
      continue;
    }
    // A turn counts only beyond 5 degrees and after more than 10 units of path, because close to
    // the key point a small jitter swings the direction widely.
    if (ZKUtils::subDegree(d, reference) <= 5 || length <= 10) continue;
    size_t best = i;
    float bestAngle = 1000;
    // The turn shows up after the corner has passed, so this looks back for the sharpest point. A
    // straight run measures 180 degrees and a right angle 90, so the smallest value wins.
    for (size_t j = std::max<size_t>(runStart, 1); j + 1 <= i; ++j) {
      float a = ZKUtils::subDegree(ZKUtils::twoPointDegreeNormal(points[j - 1], points[j]),
                                   ZKUtils::twoPointDegreeNormal(points[j + 1], points[j]));
      if (a < bestAngle) {
        bestAngle = a;
        best = j;
      }
    }
    out.push_back(points[best]);
    // The next run is measured from the point where the turn was noticed, not from the corner just
    // stored.
    key = points[i];
    length = 0;
    hasReference = false;
  }
  out.push_back(points.back());
}

// --- Undo ---

void ZKCanvas::doEventUndoChanged(CanvasUndoType type) {
  if (undoChangedCallback) undoChangedCallback(this, type);
}

// Each call empties the stack without a callback. Old images are released before new ones are
// retained, so an image held only by the old stack must not be passed in. A list longer than bound
// is trimmed by the next pushUndo.
void ZKCanvas::setEnableUndo(bool on, int bound, const std::vector<engine::Image*>* images) {
  if (!on) {
    releaseUndoTextures();
    undoEnabled = false;
  } else if (images) {
    releaseUndoTextures();
    for (engine::Image* image : *images)
      if (image) {
        image->retain();
        undoImages.push_back(image);
      }
    undoEnabled = true;
  } else {
    releaseUndoTextures();
    undoImages.reserve(size_t(std::max(bound, 0)));
    undoEnabled = true;
  }
  undoMax = bound;
}

void ZKCanvas::pushUndo() {
  if (!undoEnabled || render == nullptr) return;
  bool dropped = false;
  // Only a snapshot that exists can be dropped: a bound of 0 keeps the newest one.
  while (!undoImages.empty() && int(undoImages.size()) >= std::max(undoMax, 1)) {
    undoImages.front()->release();
    undoImages.erase(undoImages.begin());
    dropped = true;
    debugLog("pushUndo", "pop first:", int(undoImages.size()));
  }
  engine::Image* image = render->newImage(false);
  if (image == nullptr) {
    debugLog("pushUndo", "get render image failed.");
    return;
  }
  // The stack takes over the reference from newImage; undo, clearUndo and the trimming above
  // release it.
  undoImages.push_back(image);
  doEventUndoChanged(dropped ? CanvasUndoPushedDropped : CanvasUndoPushed);
  debugLog("pushUndo", "push undo:", int(undoImages.size()));
}

bool ZKCanvas::undo() {
  if (!isUndoAble() || render == nullptr) return false;
  debugLog("undo", "undo:", int(undoImages.size()));
  engine::Image* image = undoImages.back();
  engine::Texture2D* texture = render->getSprite()->getTexture();
  // Written into the existing texture, so the sprite from getCanvasSprite shows the restored
  // picture without being replaced.
  texture->updateWithImage(image);
  render->textureChanged();
  texture->setAntiAliasTexParameters();
  undoImages.pop_back();
  image->release();
  // Sent after the pop, so the callback sees the stack already one shorter.
  doEventUndoChanged(CanvasUndoPopped);
  return true;
}

void ZKCanvas::clearUndo(bool notify) {
  for (engine::Image* image : undoImages) image->release();
  undoImages.clear();
  if (notify) doEventUndoChanged(CanvasUndoCleared);
}

// Same as clearUndo but silent, since the destructor and setEnableUndo must not call back.
void ZKCanvas::releaseUndoTextures() {
  for (engine::Image* image : undoImages) image->release();
  undoImages.clear();
}

engine::Image* ZKCanvas::getCanvasImageNew() {
  if (render == nullptr) return nullptr;
  // Strokes still waiting in the queue would be missing from the image otherwise. The caller
  // releases the result.
  renderNow();
  return render->newImage(true);
}

// Nodes visited between this call and endRenderVisit are painted into render. The two must be
// paired, and neither runs the queue.
void ZKCanvas::beginRenderVisit() {
  if (render) render->begin();
}

void ZKCanvas::endRenderVisit() {
  if (render) render->end();
}
