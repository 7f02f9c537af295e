/*
 * Feeds hand-made SDL events to a DesktopGLView and checks which touches, key presses and close
 * requests come out, then draws one frame and reads a pixel back. Each test starts with a reset
 * Director that is given the shared window and an empty scene. Events go straight to handleEvent
 * and bypass SDL's own queue, so a held Ctrl has to be pushed as a key event before the mouse
 * press that depends on it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/Touch.h"
#include "engine/platform/DesktopGLView.h"
#include "engine/render/GLHeaders.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
// The window runs on SDL's off-screen video driver, so no display is needed. One window serves
// the whole suite: GL objects of the process-wide caches belong to the first context made.
class DesktopGLViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must come before the window is created, since SDL picks its video driver when video starts;
    // the 1 overrides a value already set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    s_view = DesktopGLView::create("test", Size(200, 100));
    // The suite's own reference, which keeps the window alive while TearDown empties the
    // autorelease pool after each test.
    if (s_view) s_view->retain();
  }
  static void TearDownTestSuite() {
    // The Director lets go of its scene and view first, while the window and its GL context still
    // exist.
    Director::getInstance()->reset();
    if (s_view) s_view->release();
    s_view = nullptr;
  }
  void SetUp() override {
    Director::getInstance()->reset();
    _view = s_view;
    // Skipping here keeps the test body from running, so tests may use _view unchecked. TearDown
    // still runs and does not touch it.
    if (!_view) GTEST_SKIP() << "no GL ES window on this machine";
    Director::getInstance()->setOpenGLView(_view);
    Director::getInstance()->runWithScene(Scene::create());
  }
  void TearDown() override {
    Director::getInstance()->reset();
    AutoreleasePool::getInstance().clear();
  }
  void push(SDL_Event e) { _view->handleEvent(e); }
  // SDL_Event is a union, so only the member that belongs to the type is filled in; the rest stays
  // zero. Coordinates are window pixels with y down.
  SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
  }
  DesktopGLView* _view = nullptr;
  static DesktopGLView* s_view;
};
DesktopGLView* DesktopGLViewTest::s_view = nullptr;
}  // namespace

TEST_F(DesktopGLViewTest, MouseIsOneFingerCtrlAddsAMirroredSecond) {
  // One entry per callback, each listing all the fingers it reported, so the outer size counts
  // calls and the inner size counts fingers.
  std::vector<std::vector<Vec2>> began, moved, ended;
  auto* listener = EventListenerTouchAllAtOnce::create();
  // Copies the positions out at once, since a Touch moves on with later events.
  auto points = [](const std::vector<Touch*>& touches) {
    std::vector<Vec2> p;
    for (Touch* t : touches) p.push_back(t->getLocation());
    return p;
  };
  listener->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { began.push_back(points(t)); };
  listener->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) { moved.push_back(points(t)); };
  listener->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) { ended.push_back(points(t)); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

  push(mouse(SDL_MOUSEBUTTONDOWN, 20, 10));  // y down in the window: (20, 90) in design units
  push(mouse(SDL_MOUSEMOTION, 30, 10));
  push(mouse(SDL_MOUSEBUTTONUP, 30, 10));
  ASSERT_EQ(began.size(), 1u);
  EXPECT_EQ(began[0], (std::vector<Vec2>{Vec2(20, 90)}));
  ASSERT_EQ(ended.size(), 1u);

  push(key(SDL_KEYDOWN, SDLK_LCTRL));
  push(mouse(SDL_MOUSEBUTTONDOWN, 20, 10));
  push(mouse(SDL_MOUSEMOTION, 40, 30));
  // Ctrl is let go before the button on purpose: the second finger must stay down until the mouse
  // lifts.
  push(key(SDL_KEYUP, SDLK_LCTRL));
  push(mouse(SDL_MOUSEBUTTONUP, 40, 30));
  ASSERT_EQ(began.size(), 2u);
  // The second finger is the first turned about the middle of the 200 x 100 window: (200 - 20, 100
  // - 90) = (180, 10).
  EXPECT_EQ(began[1], (std::vector<Vec2>{Vec2(20, 90), Vec2(180, 10)}));
  ASSERT_EQ(moved.size(), 2u);
  // Entry 0 is the move of the single finger above. Here (40, 30) in the window becomes (40, 70),
  // mirrored to (160, 30).
  EXPECT_EQ(moved[1], (std::vector<Vec2>{Vec2(40, 70), Vec2(160, 30)}));
  ASSERT_EQ(ended.size(), 2u);
  EXPECT_EQ(ended[1].size(), 2u) << "both fingers lift together";
}

TEST_F(DesktopGLViewTest, EscapeIsBackF1IsMenuAndClosingEnds) {
  std::vector<KeyCode> pressed;
  auto* listener = EventListenerKeyboard::create();
  listener->onKeyPressed = [&](KeyCode k, Event*) { pressed.push_back(k); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
  push(key(SDL_KEYDOWN, SDLK_ESCAPE));
  push(key(SDL_KEYDOWN, SDLK_F1));
  // A key without a mapping reports no press, so it is absent from the list below.
  push(key(SDL_KEYDOWN, SDLK_a));
  EXPECT_EQ(pressed, (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_MENU}));
  // Escape only sends the back key; closing takes SDL_QUIT.
  EXPECT_FALSE(_view->windowShouldClose());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_TRUE(_view->windowShouldClose());
}

TEST_F(DesktopGLViewTest, FramesDrawIntoTheWindow) {
  EXPECT_TRUE(_view->isOpenGLReady());
  EXPECT_EQ(_view->getFrameSize(), Size(200, 100));
  EXPECT_NE(Director::getInstance()->getRenderer(), nullptr);
  Director::getInstance()->getRunningScene()->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 50, 50));
  // Starts at zero, so a red of 255 can only come from the hook having run and read the frame.
  unsigned char px[4] = {};
  // Read before the swap, when the frame is complete.
  Director::getInstance()->setDrawHooks(nullptr, [&] {
    // Binds the window's own framebuffer, since glReadPixels reads from whichever one is bound.
    // The point (10, 10) counts from the lower left, inside the 50 x 50 layer.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  });
  Director::getInstance()->stepFrames(1);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
