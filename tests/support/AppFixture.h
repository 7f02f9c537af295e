#pragma once
// The app fixture: every test starts on the virtual clock at 0 ms with a headless
// view (1363 x 768 by default), no design resolution, and a fresh running scene;
// TearDown resets the Director and every registered process-wide state. The test's
// writable folder is a fresh TempFolder.
//
//   class MyTest : public testing_support::AppFixture {};
//   TEST_F(MyTest, Tap) { scene()->addChild(node); tap({100, 200}); stepFrames(10); }
//
// A test wanting another screen passes its frame size to the constructor or calls
// recreateView. Touch and key helpers are in TouchHelpers.h (members here).
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Types.h"
#include "engine/events/EventKeyboard.h"
#include "engine/platform/ResolutionPolicy.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TouchHelpers.h"

namespace engine {
class HeadlessView;
class Scene;
}  // namespace engine

namespace testing_support {

class AppFixture : public ::testing::Test {
 public:
  explicit AppFixture(engine::Size frameSize = engine::Size(1363, 768)) : _frameSize(frameSize) {}

  // Runs after the Director's reset in every TearDown (caches, singletons, flags of other modules).
  // Register once, e.g. from a static initialiser of the module's test support.
  static void registerResetHook(std::function<void()> hook);

 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the view with one of another frame size; the running scene takes the new window size.
  void recreateView(engine::Size frameSize);
  // Sets the view's design resolution; the running scene takes the new window size.
  void setDesignResolution(float width, float height, engine::ResolutionPolicy policy);

  // Borrowed.
  engine::Scene* scene() const;
  engine::HeadlessView* view() const { return _view; }
  // Runs `frames` frames of `dt` seconds on the virtual clock.
  void stepFrames(int frames, float dt = 1.0f / 60.0f);
  // A folder of its own for this test (the engine's writable folder, so the key-value store is a
  // fresh one in it), removed in TearDown. Ends with "/".
  const std::string& writablePath() const { return _folder->path(); }

  // Touches in design units (y up), through the view's real conversion.
  Touches& touches() { return _touches; }
  void tap(const engine::Vec2& p, int framesHeld = 0) { _touches.tap(p, framesHeld); }
  void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5, int framesPerStep = 1) {
    _touches.drag(from, to, steps, framesPerStep);
  }
  void press(int finger, const engine::Vec2& p) { _touches.press(finger, p); }
  void move(int finger, const engine::Vec2& p) { _touches.move(finger, p); }
  void release(int finger, const engine::Vec2& p) { _touches.release(finger, p); }
  void cancel(int finger, const engine::Vec2& p) { _touches.cancel(finger, p); }
  void pressKey(engine::KeyCode key) { _touches.key(key, true); }
  void releaseKey(engine::KeyCode key) { _touches.key(key, false); }
  // Press then release.
  void typeKey(engine::KeyCode key) {
    pressKey(key);
    releaseKey(key);
  }

 private:
  engine::Size _frameSize;
  engine::HeadlessView* _view = nullptr;  // borrowed (the Director retains it)
  std::unique_ptr<TempFolder> _folder;
  Touches _touches;
};

}  // namespace testing_support
