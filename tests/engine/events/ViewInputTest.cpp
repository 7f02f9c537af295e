/*
 * Checks how raw frame coordinates become the touches that listeners see: the scale, window and
 * visible area that follow from a frame size and a resolution policy, the conversion of points,
 * and the ids given to fingers. Frame coordinates run down from the top-left corner, design
 * coordinates up from the bottom-left. Where a test needs its own frame it recreates the view
 * first and sets the design resolution afterwards, then drives the view's touch handlers or the
 * fixture's helpers.
 */
#include <gtest/gtest.h>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"

using namespace engine;

namespace {

class ViewInputTest : public testing_support::AppFixture {};

// One row of expectations. `scale` is frame pixels per design unit, `win` the whole design window,
// and `visible` and `origin` the part of it on screen.
struct ResolutionCase {
  Size frame;
  ResolutionPolicy policy;
  float scale;
  Size win;
  Size visible;
  Vec2 origin;
  float crop = 0;  // design units of the window outside each side edge of the frame
};

TEST_F(ViewInputTest, DesignResolutionOfTheGamesScreens) {
  // The design is 1363x768. FIXED_HEIGHT scales by height alone: 1536 / 768 = 2, so the width
  // becomes 2048 / 2 = 1024. NO_BORDER takes the larger ratio and cuts the rest evenly: for
  // 2048x1536 that is 2 rather than 1.50, leaving 1024 of 1363 units visible from (1363 - 1024) /
  // 2 = 169.5. For 2400x1080 the width wins with 1.761, so 1080 / 1.761 = 613.35 units of height
  // show, starting at (768 - 613.35) / 2 = 77.325.
  const ResolutionCase cases[] = {
      {{1363, 768}, ResolutionPolicy::FIXED_HEIGHT, 1.0f, {1363, 768}, {1363, 768}, {0, 0}},
      {{1363, 768}, ResolutionPolicy::NO_BORDER, 1.0f, {1363, 768}, {1363, 768}, {0, 0}},
      {{2048, 1536}, ResolutionPolicy::FIXED_HEIGHT, 2.0f, {1024, 768}, {1024, 768}, {0, 0}},
      {{2048, 1536}, ResolutionPolicy::NO_BORDER, 2.0f, {1363, 768}, {1024, 768}, {169.5f, 0}},
      // 2400 / 1.40625 = 1706.67, rounded up to whole design units.
      // The window is then a third of a unit wider than the frame, centred on it.
      {{2400, 1080}, ResolutionPolicy::FIXED_HEIGHT, 1.40625f, {1707, 768}, {1707, 768}, {0, 0}, 1.0f / 6.0f},
      {{2400, 1080}, ResolutionPolicy::NO_BORDER, 2400.0f / 1363.0f, {1363, 768}, {1363, 613.35f}, {0, 77.325f}},
  };
  for (const auto& c : cases) {
    // The rows share the same assertions, so a failure needs the frame and policy to tell which
    // one broke.
    SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " policy "
                                    << static_cast<int>(c.policy));
    recreateView(c.frame);
    setDesignResolution(1363, 768, c.policy);
    Director* d = Director::getInstance();
    EXPECT_FLOAT_EQ(view()->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(view()->getScaleY(), c.scale);
    EXPECT_EQ(d->getWinSize(), c.win);
    EXPECT_NEAR(d->getVisibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 0.01f);
    EXPECT_NEAR(d->getVisibleOrigin().x, c.origin.x, 0.01f);
    EXPECT_NEAR(d->getVisibleOrigin().y, c.origin.y, 0.01f);
    EXPECT_EQ(scene()->getContentSize(), c.win);
    // The frame's corners are the visible rectangle's corners.
    Vec2 topLeft = view()->frameToDesign(0, 0);
    Vec2 bottomRight = view()->frameToDesign(c.frame.width, c.frame.height);
    // `crop` is nonzero only where the window was rounded up: 1707 - 1706.67 leaves a third of a
    // unit, a sixth on each side. The frame's left edge is then at design x 0.167 instead of 0.
    EXPECT_NEAR(topLeft.x, c.origin.x + c.crop, 0.01f);
    EXPECT_NEAR(topLeft.y, c.origin.y + c.visible.height, 0.01f);
    EXPECT_NEAR(bottomRight.x, c.origin.x + c.visible.width - c.crop, 0.01f);
    EXPECT_NEAR(bottomRight.y, c.origin.y, 0.01f);
  }
}

TEST_F(ViewInputTest, WithoutADesignResolutionTheWindowIsTheFrame) {
  recreateView({800, 480});
  EXPECT_EQ(Director::getInstance()->getWinSize(), Size(800, 480));
  EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(800, 480));
  EXPECT_EQ(view()->getResolutionPolicy(), ResolutionPolicy::UNKNOWN);
  Vec2 p = view()->frameToDesign(10, 30);
  // The scale is 1 here, so only the y flip shows: 480 - 30 = 450.
  EXPECT_EQ(p, Vec2(10, 450));
}

TEST_F(ViewInputTest, TouchesArriveInDesignUnitsWithYUp) {
  recreateView({2048, 1536});
  setDesignResolution(1363, 768, ResolutionPolicy::NO_BORDER);
  std::vector<Vec2> seen;
  Vec2 start, previous;
  auto* l = EventListenerTouchOneByOne::create();
  // push_back returns nothing, so the comma operator supplies the `true` that claims the touch.
  // Without the claim the move below would not be delivered.
  l->onTouchBegan = [&](Touch* t, Event*) { return seen.push_back(t->getLocation()), true; };
  l->onTouchMoved = [&](Touch* t, Event*) {
    seen.push_back(t->getLocation());
    start = t->getStartLocation();
    previous = t->getPreviousLocation();
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);
  // Frame pixel (339, 0) is the top-left corner of the visible area: design (339 + 339) / 2 ...
  intptr_t id = 42;
  float x = 0, y = 0;
  view()->handleTouchesBegin(1, &id, &x, &y);
  x = 2048;
  y = 1536;
  view()->handleTouchesMove(1, &id, &x, &y);
  ASSERT_EQ(seen.size(), 2u);
  // Scale 2 and origin 169.5: frame (0, 0) gives x = 0 / 2 + 169.5 and y = 1536 / 2 = 768. The
  // opposite corner gives x = 2048 / 2 + 169.5 = 1193.5 and y = 0.
  EXPECT_NEAR(seen[0].x, 169.5f, 1e-3f);
  EXPECT_NEAR(seen[0].y, 768, 1e-3f);
  EXPECT_NEAR(seen[1].x, 1193.5f, 1e-3f);
  EXPECT_NEAR(seen[1].y, 0, 1e-3f);
  // After a single move the previous location is still the starting one.
  EXPECT_EQ(start, seen[0]);
  EXPECT_EQ(previous, seen[0]);
  Touch copy;
  // Copied before the finger lifts, because the view drops its touch then. The checks that follow
  // show that the copy keeps its start, previous and current points.
  copy.copyFrom(*view()->getAllTouches()[0]);
  view()->handleTouchesEnd(1, &id, &x, &y);
  EXPECT_EQ(copy.getLocation(), seen[1]);
  EXPECT_EQ(copy.getStartLocation(), seen[0]);
  EXPECT_EQ(copy.getDelta(), seen[1] - seen[0]);

  // The helpers speak design units and survive the round trip.
  seen.clear();
  tap({700, 300});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(seen[0].x, 700, 1e-3f);
  EXPECT_NEAR(seen[0].y, 300, 1e-3f);
}

TEST_F(ViewInputTest, FingerIdsAreSlotsReusedAfterLift) {
  std::vector<int> ids;
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&](Touch* t, Event*) { return ids.push_back(t->getID()), true; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
  // Finger 5 takes slot 0 and finger 6 slot 1. Lifting 5 frees slot 0, which finger 7 then gets,
  // hence {0, 1, 0}.
  press(5, {1, 1});
  press(6, {2, 2});
  press(5, {3, 3});  // already down: ignored
  // The finger is recognised by its id, so lifting it away from where it went down still works.
  release(5, {1, 1});
  press(7, {4, 4});
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 0}));
  // Left are finger 6 in slot 1 and finger 7 in slot 0. The list follows the order of going down,
  // not the slot numbers.
  ASSERT_EQ(view()->getAllTouches().size(), 2u);
  EXPECT_EQ(view()->getAllTouches()[0]->getID(), 1) << "in the order the fingers went down";
}

}  // namespace

namespace {

TEST_F(ViewInputTest, TwoFingerHelperMovesBothFingersTogether) {
  std::vector<std::string> seen;
  auto* l = EventListenerTouchAllAtOnce::create();
  l->onTouchesBegan = [&](const std::vector<Touch*>& t, Event*) { seen.push_back("began" + std::to_string(t.size())); };
  l->onTouchesMoved = [&](const std::vector<Touch*>& t, Event*) {
    seen.push_back("moved" + std::to_string(t.size()));
  };
  l->onTouchesEnded = [&](const std::vector<Touch*>& t, Event*) {
    // Records the finger's id instead of the count used by the other two callbacks, so the
    // expected list shows which finger lifts first.
    seen.push_back("ended" + std::to_string(t[0]->getID()));
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
  touches().twoFingers({100, 100}, {200, 100}, {50, 100}, {250, 100}, 2, 0);
  // The fingers go down one by one, move in shared events, and lift in reverse order: id 1, then
  // id 0.
  EXPECT_EQ(seen, (std::vector<std::string>{"began1", "began1", "moved2", "moved2", "ended1", "ended0"}));
}

}  // namespace
