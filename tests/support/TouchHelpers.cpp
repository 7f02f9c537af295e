/*
 * Turns finger and key actions into calls on the Director's current view. Single-finger actions go
 * through inject, which converts the design point to frame pixels and sends a one-touch event; tap
 * and drag are built from these, with frames stepped in between. Touches keeps no state, so a
 * finger put down with press needs its own release or cancel.
 */
#include "tests/support/TouchHelpers.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

namespace testing_support {

using engine::Director;
using engine::GLView;
using engine::Vec2;

namespace {
enum class Phase { Begin, Move, End, Cancel };

void inject(Phase phase, int finger, const Vec2& p) {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (!view) {
    ADD_FAILURE() << "no view to touch";
    return;
  }
  Vec2 frame = view->designToFrame(p);
  intptr_t id = finger;
  float x = frame.x, y = frame.y;
  switch (phase) {
    case Phase::Begin: view->handleTouchesBegin(1, &id, &x, &y); break;
    case Phase::Move: view->handleTouchesMove(1, &id, &x, &y); break;
    case Phase::End: view->handleTouchesEnd(1, &id, &x, &y); break;
    case Phase::Cancel: view->handleTouchesCancel(1, &id, &x, &y); break;
  }
}

// Zero or negative counts run nothing, so a tap held for 0 frames begins and ends within one
// frame.
void frames(int n) {
  if (n > 0) Director::getInstance()->stepFrames(n);
}
}  // namespace

void Touches::press(int finger, const Vec2& p) { inject(Phase::Begin, finger, p); }
void Touches::move(int finger, const Vec2& p) { inject(Phase::Move, finger, p); }
void Touches::release(int finger, const Vec2& p) { inject(Phase::End, finger, p); }
void Touches::cancel(int finger, const Vec2& p) { inject(Phase::Cancel, finger, p); }

void Touches::tap(const Vec2& p, int framesHeld) {
  press(0, p);
  frames(framesHeld);
  release(0, p);
}

// Moves land at i / steps of the way: with 5 steps at 0.2, 0.4, 0.6, 0.8 and exactly 1. With 0
// steps the loop is skipped, leaving a press at one end and a release at the other without a move.
void Touches::drag(const Vec2& from, const Vec2& to, int steps, int framesPerStep) {
  press(0, from);
  for (int i = 1; i <= steps; ++i) {
    move(0, from.lerp(to, static_cast<float>(i) / static_cast<float>(steps)));
    frames(framesPerStep);
  }
  release(0, to);
}

void Touches::twoFingers(const Vec2& a0, const Vec2& b0, const Vec2& a1, const Vec2& b1, int steps,
                         int framesPerStep) {
  press(0, a0);
  press(1, b0);
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(steps);
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    Vec2 fa = view->designToFrame(a0.lerp(a1, t)), fb = view->designToFrame(b0.lerp(b1, t));
    // Both fingers travel in one move event, so no listener sees one moved and the other still at
    // its old place.
    intptr_t ids[2] = {0, 1};
    float xs[2] = {fa.x, fb.x}, ys[2] = {fa.y, fb.y};
    view->handleTouchesMove(2, ids, xs, ys);
    frames(framesPerStep);
  }
  release(1, b1);
  release(0, a1);
}

void Touches::key(engine::KeyCode key, bool pressed) {
  GLView* view = Director::getInstance()->getOpenGLView();
  if (view) view->handleKey(key, pressed);
}

}  // namespace testing_support
