// The new-achievement banner: it drops in, idles, rises away after 5 s and goes; its touch
// layer answers the first tap only; a missing layout gives no banner.
#include <gtest/gtest.h>

#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/achievements/P033Pop.h"
#include "tests/game/achievements/AchieveFixture.h"
#include "tests/support/LogCapture.h"

namespace achieve_test {
namespace {

class P033PopTest : public AchieveTest {};

// Time adds up across the steps: after 1.0 + 3.9 = 4.9 s the banner has not moved, and 0.3 s
// later, past the 5 s mark, it is rising but still attached.
TEST_F(P033PopTest, DropsInIdlesThenRisesAwayAfterFiveSeconds) {
  P033Pop* pop = P033Pop::create();
  ASSERT_NE(pop, nullptr);
  stepFrames(2);  // the autorelease pool drains: the banner's own hold keeps it
  engine::Node* parent = engine::Node::create();
  scene()->addChild(parent);
  ASSERT_TRUE(pop->show(parent, 7));
  // A banner that is already on display refuses a second show.
  EXPECT_FALSE(pop->show(parent, 7));
  EXPECT_EQ(pop->getLocalZOrder(), 7);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Vec2 start(win.width / 2, win.height / 2);
  EXPECT_EQ(pop->getPosition(), start);

  ZKSkeletonAnimation* skeleton = pop->getLayout()->getSubSkeleton("achieve");
  ASSERT_NE(skeleton, nullptr);
  EXPECT_EQ(skeleton->getAnimationName(0), "anidown");
  seconds(1.0f);
  EXPECT_EQ(skeleton->getAnimationName(0), "aniIdle");
  seconds(3.9f);
  EXPECT_EQ(pop->getPosition(), start);
  // Keeps the banner alive past its own removal, because its parent and final height are read
  // afterwards; the release at the end balances this.
  pop->retain();
  seconds(0.3f);
  EXPECT_GT(pop->getPositionY(), start.y);
  EXPECT_EQ(pop->getParent(), parent);
  // The limit of 120 frames makes a banner that never leaves fail the next check instead of
  // hanging the test.
  for (int frame = 0; frame < 120 && pop->getParent(); ++frame) stepFrames(1);
  EXPECT_EQ(pop->getParent(), nullptr);
  EXPECT_FLOAT_EQ(pop->getPositionY(), start.y + P033Pop::kRiseDistance);
  pop->release();
}

TEST_F(P033PopTest, OnlyTheFirstTapOfTheTouchLayerCounts) {
  P033Pop* pop = P033Pop::create();
  ASSERT_NE(pop, nullptr);
  int clicks = 0;
  pop->setOnLayerClick([&clicks](engine::Node*, ZKTouchEvent*) { ++clicks; });
  ASSERT_TRUE(pop->show(scene(), 1));
  engine::Node* touch = pop->getLayout()->getSubNode("touchLayer");
  ASSERT_NE(touch, nullptr);
  const engine::Vec2 middle = touch->convertToWorldSpace(
      engine::Vec2(touch->getContentSize().width / 2, touch->getContentSize().height / 2));
  tap(middle);
  EXPECT_EQ(clicks, 1);
  // Both taps fall well within the banner's 5 s on display, so the second is ignored by a banner
  // that is still there.
  seconds(0.6f);
  tap(middle);
  EXPECT_EQ(clicks, 1);
}

TEST_F(P033PopTest, AMissingLayoutGivesNoBannerAndALogLine) {
  // With no search paths the layout cannot be found, so create has to fail as a whole instead of
  // returning an empty banner.
  engine::FileUtils::getInstance()->setSearchPaths({});
  testing_support::LogCapture log;
  EXPECT_EQ(P033Pop::create(), nullptr);
  EXPECT_TRUE(log.contains("p033_achieve_2.json"));
}

}  // namespace
}  // namespace achieve_test
