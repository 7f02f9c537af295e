/*
 * Maps between window pixels and design coordinates, and turns raw finger and key input into
 * engine events. Frame size, requested design size and policy determine the scales and viewport,
 * which both coordinate conversions use. Fingers arrive in y-down pixels, are converted, occupy a
 * Touch slot until they end or are cancelled, and go out through the Director's event dispatcher,
 * one event per batch.
 */
#include "engine/platform/GLView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventKeyboard.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
const char* kTag = "GLView";
// One set of attributes shared by all views, read and written without a lock.
GLContextAttrs gContextAttrs;
}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { gContextAttrs = attrs; }

GLContextAttrs GLView::getGLContextAttrs() { return gContextAttrs; }

GLView::~GLView() {
  // Releases fingers still down without sending an event for them. The slot is emptied before its
  // reference is dropped.
  for (Touch*& t : _touches)
    if (t) std::exchange(t, nullptr)->release();
}

void GLView::setFrameSize(float width, float height) {
  _frameSize = Size(width, height);
  updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // Both sizes are later used as divisors. A refused call leaves the former size and policy in
  // force.
  if (width <= 0 || height <= 0) {
    log(LogPriority::Warn, kTag, "design resolution %.1f x %.1f refused", width, height);
    return;
  }
  _requestedDesignSize = Size(width, height);
  _policy = policy;
  updateDesignResolution();
}

// Starts from the requested size each time, so repeated resizing never builds on an earlier
// widened result. Without a policy or a usable frame the scale is 1, which keeps the conversions
// from dividing by zero.
void GLView::updateDesignResolution() {
  const float fw = _frameSize.width, fh = _frameSize.height;
  if (_policy == ResolutionPolicy::UNKNOWN || fw <= 0 || fh <= 0) {
    _designSize = _policy == ResolutionPolicy::UNKNOWN ? _frameSize : _requestedDesignSize;
    _scaleX = _scaleY = 1;
    _viewPortRect = Rect(0, 0, fw, fh);
    return;
  }
  Size design = _requestedDesignSize;
  if (_policy == ResolutionPolicy::FIXED_HEIGHT) {
    _scaleX = _scaleY = fh / design.height;
    // Rounded up so the viewport covers the full width. Frame 1920x1080 with design 960x640 gives
    // scale 1.6875 and width 1138, making the viewport 1920.375 pixels wide.
    design.width = std::ceil(fw / _scaleX);
  } else {  // NO_BORDER
    // The larger ratio fills the frame and crops the other axis. For the same sizes the scale is 2
    // and the viewport 1920x1280, starting at y -100.
    _scaleX = _scaleY = std::max(fw / design.width, fh / design.height);
  }
  _designSize = design;
  const float vw = design.width * _scaleX, vh = design.height * _scaleY;
  _viewPortRect = Rect((fw - vw) / 2.0f, (fh - vh) / 2.0f, vw, vh);
}

Size GLView::getVisibleSize() const {
  if (_policy == ResolutionPolicy::NO_BORDER)
    return Size(_frameSize.width / _scaleX, _frameSize.height / _scaleY);
  return _designSize;
}

// In that cropped case the visible part is 960x540, so its origin is (0, 50).
Vec2 GLView::getVisibleOrigin() const {
  if (_policy == ResolutionPolicy::NO_BORDER) {
    Size visible = getVisibleSize();
    return Vec2((_designSize.width - visible.width) / 2.0f, (_designSize.height - visible.height) / 2.0f);
  }
  return Vec2::ZERO;
}

Vec2 GLView::frameToDesign(float x, float y) const {
  // The viewport is centred, so its top edge in y-down pixels is its y origin.
  const float top = _frameSize.height - (_viewPortRect.origin.y + _viewPortRect.size.height);
  // Continuing the example, top is -100, so pixel y 0 becomes 640 - 100 / 2 = 590, the upper edge
  // of the visible part. designToFrame is the exact inverse and must change along with this.
  return Vec2((x - _viewPortRect.origin.x) / _scaleX, _designSize.height - (y - top) / _scaleY);
}

Vec2 GLView::designToFrame(const Vec2& p) const {
  const float top = _frameSize.height - (_viewPortRect.origin.y + _viewPortRect.size.height);
  return Vec2(p.x * _scaleX + _viewPortRect.origin.x, (_designSize.height - p.y) * _scaleY + top);
}

int GLView::findSlot(intptr_t rawId) const {
  // Raw ids are not cleared when a finger lifts, so a slot counts only while it holds a Touch.
  for (int i = 0; i < kMaxTouches; ++i)
    if (_touches[i] && _rawIds[i] == rawId) return i;
  return -1;
}

std::vector<Touch*> GLView::getAllTouches() const {
  std::vector<int> slots;
  for (int i = 0; i < kMaxTouches; ++i)
    if (_touches[i]) slots.push_back(i);
  // Slots are reused, so their numbers do not tell age. If the finger in slot 0 lifts and a new
  // one takes it, the one in slot 1 is now the oldest.
  std::sort(slots.begin(), slots.end(), [this](int a, int b) { return _downOrder[a] < _downOrder[b]; });
  std::vector<Touch*> out;
  for (int i : slots) out.push_back(_touches[i]);
  return out;
}

void GLView::dispatchTouches(Phase phase, const std::vector<Touch*>& touches) {
  if (touches.empty()) return;
  auto* event = new EventTouch();
  event->setTouches(touches);
  switch (phase) {
    case Phase::BEGAN: event->setEventCode(EventTouch::EventCode::BEGAN); break;
    case Phase::MOVED: event->setEventCode(EventTouch::EventCode::MOVED); break;
    case Phase::ENDED: event->setEventCode(EventTouch::EventCode::ENDED); break;
    case Phase::CANCELLED: event->setEventCode(EventTouch::EventCode::CANCELLED); break;
  }
  Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
  event->release();
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[]) {
  std::vector<Touch*> began;
  // Holds a reference to each touch during the dispatch, because a callback that ends a touch
  // makes the view release its own.
  std::vector<RefPtr<Touch>> keep;
  for (int i = 0; i < num; ++i) {
    // Slots are filled inside this loop, so an id repeated within one batch is skipped as well.
    if (findSlot(ids[i]) >= 0) continue;  // already down
    int slot = -1;
    for (int s = 0; s < kMaxTouches && slot < 0; ++s)
      if (!_touches[s]) slot = s;
    if (slot < 0) {
      log(LogPriority::Warn, kTag, "more than %d fingers: one ignored", kMaxTouches);
      continue;
    }
    auto* t = new Touch();
    t->setTouchInfo(slot, frameToDesign(xs[i], ys[i]));
    _touches[slot] = t;
    _rawIds[slot] = ids[i];
    _downOrder[slot] = ++_touchSequence;
    began.push_back(t);
    keep.emplace_back(t);
  }
  dispatchTouches(Phase::BEGAN, began);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[]) {
  std::vector<Touch*> moved;
  std::vector<RefPtr<Touch>> keep;
  for (int i = 0; i < num; ++i) {
    int slot = findSlot(ids[i]);
    // Ids without a slot are dropped, such as a finger ignored at its start because all slots were
    // taken.
    if (slot < 0) continue;
    Touch* t = _touches[slot];
    t->moveTo(frameToDesign(xs[i], ys[i]));
    moved.push_back(t);
    keep.emplace_back(t);
  }
  dispatchTouches(Phase::MOVED, moved);
}

void GLView::handleTouchesEndOrCancel(Phase phase, int num, intptr_t ids[], float xs[], float ys[]) {
  std::vector<Touch*> ended;
  std::vector<RefPtr<Touch>> keep;
  for (int i = 0; i < num; ++i) {
    int slot = findSlot(ids[i]);
    if (slot < 0) continue;
    Touch* t = _touches[slot];
    t->moveTo(frameToDesign(xs[i], ys[i]));
    ended.push_back(t);
    // Must come before the release below, which could otherwise destroy the touch before it is
    // dispatched.
    keep.emplace_back(t);
    // The slot is free before the dispatch: a callback may see a new finger take it.
    _touches[slot] = nullptr;
    t->release();
  }
  dispatchTouches(phase, ended);
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[]) {
  handleTouchesEndOrCancel(Phase::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[]) {
  handleTouchesEndOrCancel(Phase::CANCELLED, num, ids, xs, ys);
}

// Each call sends one event at once; no record of held keys is kept here.
void GLView::handleKey(KeyCode key, bool pressed) {
  auto* event = new EventKeyboard(key, pressed);
  Director::getInstance()->getEventDispatcher()->dispatchEvent(event);
  event->release();
}

}  // namespace engine
