// The rules of the two scenes at their edges: the boarding window's bounds, a fall that leaves
// the count alone, misses that reset the combo, and a hold let go with and without its end block
// over the button.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "tests/minigames/rides/ferris_wheel/FerrisFixture.h"

namespace ferris_test {
namespace {

class FerrisPlayTest : public FerrisTest {
 protected:
  // The boarding with its first visitor aboard and the second waiting, the wheel stopped.
  P004* secondVisitorWaiting() {
    P004* day = show<P004>(6);
    if (!day) return nullptr;
    setDrawing(false);
    EXPECT_TRUE(stepUntil([&] { return waiting(day); }, 1800));
    tap(screenPoint());
    EXPECT_TRUE(stepUntil([&] { return day->getAboardCount() == 1 && waiting(day); }, 1800));
    day->endTurn();
    return day;
  }
};

TEST_F(FerrisPlayTest, TheBoardingWindowIsOpenStrictlyBetweenMinus20And10) {
  enum Outcome { kNothing, kBoards, kFalls };
  const struct {
    float rotation;
    Outcome outcome;
  } cases[] = {{-20.0f, kNothing}, {-19.9f, kBoards}, {9.9f, kBoards}, {10.0f, kNothing}, {15.0f, kNothing},
               {-20.1f, kFalls}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rotation);
    P004* day = secondVisitorWaiting();
    ASSERT_NE(day, nullptr);
    ZKSkeletonAnimation* visitor = day->getPlatformNpc();
    day->getThreeArm()->setRotation(c.rotation);
    tap(screenPoint());
    stepFrames(1);
    if (c.outcome == kBoards) {
      EXPECT_EQ(visitor->getParent(), day->getThreeCargo());
    } else if (c.outcome == kFalls) {
      EXPECT_EQ(visitor->getParent(), day->sceneJson->getSubLayer("cargo"));
      // Back on the platform the same visitor waits again; the count has not moved.
      EXPECT_TRUE(stepUntil([&] { return waiting(day); }, 600));
      EXPECT_EQ(day->getPlatformNpc(), visitor);
      EXPECT_EQ(day->getAboardCount(), 1);
      EXPECT_EQ(day->sceneJson->getSubLabel<engine::Label>("targetnow")->getString(), "1");
    } else {
      EXPECT_EQ(visitor->getParent(), day->sceneJson->getSubLayer("npc"));
      EXPECT_TRUE(day->sceneJson->isEnabled()) << "nothing happens";
    }
  }
}

TEST_F(FerrisPlayTest, AGondolaWithAVisitorIsNeverBoarded) {
  P004* day = secondVisitorWaiting();
  ASSERT_NE(day, nullptr);
  ZKSkeletonAnimation* visitor = day->getPlatformNpc();
  // The gondola of the first visitor comes round again.
  ZKSprite* taken = day->getSkyrides().at(2).cargo;
  ASSERT_NE(taken->getChildByTag(P004::kSeatedTag), nullptr);
  EXPECT_FALSE(day->isJumpToSkyride(taken));
  EXPECT_EQ(visitor->getPlayingAnimationName(2), "aniThink");
  EXPECT_EQ(visitor->getParent(), day->sceneJson->getSubLayer("npc"));
}

TEST_F(FerrisPlayTest, TheSongHas87NotesInThreeLanes) {
  const auto song = P0041::songNotes();
  EXPECT_EQ(song[0].size(), 32u);
  EXPECT_EQ(song[1].size(), 27u);
  EXPECT_EQ(song[2].size(), 28u);
  int holds = 0;
  for (const auto& lane : song)
    for (const auto& note : lane) holds += note.type;
  EXPECT_EQ(holds, 5);
  for (const auto& [best, stars] : {std::pair{59, 1}, {60, 2}, {99, 2}, {100, 3}})
    EXPECT_EQ(P0041::starsForBestCombo(best), stars) << best;
}

// Plays through the guide and the song up to the first hold (lane 2, 34.668 s) and presses it.
class FerrisHoldTest : public FerrisTest, public testing::WithParamInterface<bool> {};

TEST_P(FerrisHoldTest, AHoldLetGoOverItsEndScoresElseTheComboResets) {
  const bool waitForEnd = GetParam();
  P0041* night = show<P0041>(7);
  ASSERT_NE(night, nullptr);
  setDrawing(false);
  NightPlayer player(this, night);
  BlockSprite* hold = nullptr;
  for (int frame = 0; frame < 60 * 60 && !hold; ++frame) {
    player.act();
    stepFrames(1);
    if (!night->isGuideMode() && player.held[1]) hold = player.held[1].get();
  }
  ASSERT_NE(hold, nullptr);
  ASSERT_TRUE(night->isHoldRunning());
  const int pressed = night->getCombo();
  EXPECT_GT(pressed, 20) << "the taps before it were all hit";
  if (waitForEnd) {
    ASSERT_TRUE(stepUntil([&] { return night->buttonRectInWorld(2).containsPoint(worldOf(hold->getEndBlock())); }));
    const int before = night->getCombo();
    EXPECT_GT(before, pressed + 5) << "a step per 0.1 s held";
    player.release(2);
    EXPECT_EQ(night->getCombo(), before + 1);
  } else {
    stepFrames(12);
    player.release(2);
    EXPECT_EQ(night->getCombo(), 0);
  }
  EXPECT_EQ(hold->getUserTag(), BlockSprite::kReleased);
  EXPECT_FALSE(night->isHoldRunning());
  // Nothing more is played: the next note passes its line and the combo is gone.
  const int best = night->getBestCombo();
  EXPECT_TRUE(stepUntil([&] { return night->getCombo() == 0; }, 600));
  EXPECT_EQ(night->getBestCombo(), best);
}

INSTANTIATE_TEST_SUITE_P(Release, FerrisHoldTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "OverTheEnd" : "Early"; });

TEST_F(FerrisPlayTest, AMissingLayoutGivesNoScene) {
  engine::FileUtils::getInstance()->setSearchPaths({});
  EXPECT_EQ(P004::createSceneNode(nullptr), nullptr);
  EXPECT_EQ(P0041::createSceneNode(nullptr), nullptr);
}

}  // namespace
}  // namespace ferris_test
