// The achievements dialog: its rows in listing order with their pictures, texts and bars,
// collecting a reward with the heart that flies to the counter, the heroine's opening line,
// the hub's popup events on every way of closing, and damaged or missing layouts.
#include <gtest/gtest.h>

#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/ProgressTimer.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "game/Common.h"
#include "game/achievements/P033.h"
#include "tests/game/achievements/AchieveFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/TQModalDialogEx.h"

namespace achieve_test {
namespace {

// Tests that just read rows call P033::create() and never show the dialog. Those that tap go
// through open(), whose half second lets the show animation end before a touch is sent.
class P033Test : public AchieveTest {
 protected:
  // A dialog shown over a layer of its own at the hub's z, its show animation finished.
  P033* open(ZKLayerJson* hud) {
    // Each call makes a new overlay and drops the pointer to the last one, so a test that opens
    // several dialogs in a loop has to remove the old overlay itself.
    overlay = engine::Node::create();
    scene()->addChild(overlay, 10);
    P033* dialog = P033::create();
    // A failed ASSERT returns without a value, which a helper returning a pointer cannot do. The
    // failure is recorded with EXPECT and nullptr goes back, so callers need their own ASSERT_NE.
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    EXPECT_TRUE(dialog->showWithHudLayout(overlay, 1001, hud));
    seconds(0.5f);
    return dialog;
  }
  // Positions count from 1, as the layout's names do, while getRows() counts from 0: achieve_1
  // belongs to getRows()[0].
  static engine::Node* row(P033* dialog, int position) {
    return under(dialog->getList(), "achieve_" + std::to_string(position));
  }
  static engine::Node* part(P033* dialog, int position, const std::string& name) {
    return under(row(dialog, position), name);
  }
  // The ASSERT leaves this helper, not the test that called it. With a null node the failure is
  // recorded, no tap is sent and the test runs on.
  void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(onScreen(node));
  }
  // The hearts flying in the heads-up layout's space.
  std::vector<engine::Node*> flyingHearts() const {
    // A heart is known by its picture alone, and direct children alone are searched, so a heart
    // added deeper in the layout would not be counted.
    std::vector<engine::Node*> found;
    for (engine::Node* child : hudSpace->getChildren())
      if (picture(child) == "game/UI/heart_Get.png") found.push_back(child);
    return found;
  }
  // The overlay holds nothing but the dialog, so an empty overlay means that the dialog has
  // removed itself. Call it after open(), as overlay is null until then.
  bool dialogGone() const { return overlay->getChildren().empty(); }

  engine::Node* overlay = nullptr;
};

// --- Rows ---

TEST_F(P033Test, ReachedRowsComeFirstInTableOrderAndAreStoredAsShown) {
  // Index 9 is reached before index 4, yet the cases below expect index 4 in the first row. That
  // tells table order from the order in which achievements were reached.
  gm->setAchievement({{"p003_1", 5}});   // index 9, reward 5
  gm->setAchievement({{"p001_1", 15}});  // index 4, reward 3
  // A collected achievement gets no place at the front: it stays in table order among the
  // unreached ones, here at position 4 between indexes 2 and 5.
  gm->setAchievementStatus("clear03", kAchievmentStatusCollected);
  P033* dialog = P033::create();
  ASSERT_NE(dialog, nullptr);
  // The layout's centre sits at the window's.
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Size size = dialog->getLayout()->getContentSize();
  const engine::Vec2 centre = dialog->getLayout()->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
  EXPECT_LT(centre.distance(engine::Vec2(win.width / 2, win.height / 2)), 1.0f);
  // Creating the dialog is enough to move reached achievements to the shown status; it has not
  // been added to a scene here.
  EXPECT_EQ(gm->getAchievementStatus("p001_1"), kAchievmentStatusShown);
  EXPECT_EQ(gm->getAchievementStatus("p003_1"), kAchievmentStatusShown);

  struct Case {
    int position;
    int index;
    const char* collectPicture;
    bool collectable;
    bool rewardShown;
    const char* desc;
    const char* add;
  };
  // The reached indexes 4 and 9 take positions 1 and 2, then the table goes on without them: 2, 3,
  // 5. A null desc means that the description of that row is not compared.
  const Case cases[] = {
      {1, 4, "game/p033_achieve/heart01.png", true, true, "Sold 15 tickets.", "x3"},
      {2, 9, "game/p033_achieve/heart01.png", true, true, "Ranked No.1 for 5 times in bumper car game.", "x5"},
      {3, 2, "game/p033_achieve/heart02.png", false, true, "Finished all minigames.", "x20"},
      {4, 3, "game/p033_achieve/complete.png", false, false, nullptr, "x2"},
      {5, 5, "game/p033_achieve/heart02.png", false, true, nullptr, "x5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(dialog->getRows()[c.position - 1].index, c.index);
    char icon[64];
    std::snprintf(icon, sizeof icon, "game/p033_achieve/icon/icon%02d.png", c.index);
    EXPECT_EQ(picture(part(dialog, c.position, "icon01")), icon);
    auto* collect = dynamic_cast<ZKSprite*>(part(dialog, c.position, "collect"));
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(picture(collect), c.collectPicture);
    EXPECT_EQ(collect->isClickAble(), c.collectable);
    // A collectable sprite carries its table index as tag and its reward as user tag, so both must
    // agree with the row it stands in.
    if (c.collectable) {
      EXPECT_EQ(collect->getTag(), c.index);
      EXPECT_EQ(static_cast<int>(collect->getUserTag()), dialog->getRows()[c.position - 1].reward);
    }
    for (const char* name : {"reward", "heart", "add1"}) {
      EXPECT_EQ(part(dialog, c.position, name)->isVisible(), c.rewardShown) << name;
    }
    if (c.desc) {
      EXPECT_EQ(text(part(dialog, c.position, "desc")), c.desc);
    }
    // The amount is compared for the collected row too: its add1 is hidden but still holds "x2".
    EXPECT_EQ(text(part(dialog, c.position, "add1")), c.add);
  }
  // Later rows follow the table.
  for (int i = 5; i < 33; ++i) EXPECT_LT(dialog->getRows()[i - 1].index, dialog->getRows()[i].index);
}

TEST_F(P033Test, CountsShowAtMostTheTargetAndTheBarFillsFromTheLeft) {
  struct Case {
    const char* id;
    int count;
    const char* shown;
    const char* target;
    float percent;
  };
  // The percentage is the capped count over the target: 7 is cut to 5, and 5 / 5 gives 100; 5 / 20
  // gives 25; 0 / 500 gives an empty bar.
  const Case cases[] = {
      {"p003_1", 7, "5", "5", 100.0f},   // past its target of 5
      {"p003_2", 5, "5", "20", 25.0f},
      {"p001_2", 0, "0", "500", 0.0f},
  };
  // The counts are written straight to the store under the achievement's id, and before create(),
  // because the rows take their texts and bars from it while they are built.
  for (const Case& c : cases) store()->setIntegerForKey(c.id, c.count);
  P033* dialog = P033::create();
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The position is looked up by id because p003_1 has reached its target and moves to the
    // front. Positions start at 1, so 0 can stand for "not found".
    int position = 0;
    for (size_t i = 0; i < dialog->getRows().size(); ++i)
      if (dialog->getRows()[i].id == c.id) position = static_cast<int>(i) + 1;
    ASSERT_GT(position, 0);
    EXPECT_EQ(text(part(dialog, position, "text1")), c.shown);
    EXPECT_EQ(text(part(dialog, position, "text3")), c.target);
    engine::ProgressTimer* bar = dialog->getProgressBar(position);
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent);
    // In the picture's place, which stays hidden and lends its texture.
    engine::Node* picture = part(dialog, position, "bar02");
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->getParent(), picture->getParent());
    EXPECT_EQ(bar->getPosition(), picture->getPosition());
    EXPECT_EQ(bar->getLocalZOrder(), picture->getLocalZOrder());
    EXPECT_EQ(bar->getSprite(), picture);
    EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::BAR);
    // The change rate (1, 0) lets the width alone vary, and the midpoint's x of 0 pins the left
    // edge, so the bar grows to the right.
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 1));
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
  }
}

// --- Collecting ---

TEST_F(P033Test, CollectingStoresTheHeartsOnceAndAHeartFliesToTheCounter) {
  gm->setHeartNum(990);
  gm->setAchievement({{"clear02", 1}});  // index 2, 20 hearts
  ZKLayerJson* hud = addHud();
  engine::Node* counter = hud->getSubNode("num");
  P033* dialog = open(hud);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->getRows()[0].id, "clear02");
  engine::Node* collect = part(dialog, 1, "collect");

  tapNode(collect);
  stepFrames(1);
  // 990 + 20 gives 1010, which is stored in full, while getHeartNum() answers 999. The counter
  // later shows the capped number, not the stored one.
  EXPECT_EQ(store()->getIntegerForKey("heartNum", 0), 1010);
  EXPECT_EQ(gm->getHeartNum(), 999);
  EXPECT_EQ(gm->getAchievementStatus("clear02"), kAchievmentStatusCollected);
  EXPECT_EQ(picture(collect), "game/p033_achieve/complete.png");
  // All of this holds one frame after the tap: the reward and the row's new look do not wait for
  // the heart to land.
  for (const char* name : {"reward", "heart", "add1"}) EXPECT_FALSE(part(dialog, 1, name)->isVisible()) << name;
  EXPECT_TRUE(Common::sound.isPlaying("Common:button"));

  // The heart starts on the collect sprite above the heads-up layout and keeps the counter
  // until it arrives.
  std::vector<engine::Node*> hearts = flyingHearts();
  ASSERT_EQ(hearts.size(), 1u);
  engine::Node* heart = hearts[0];
  EXPECT_EQ(heart->getLocalZOrder(), P033::kFlyingHeartZ);
  // The heart lives in the heads-up layout's space and the collect sprite in the dialog's, so
  // their positions can be compared only on screen.
  EXPECT_LT(onScreen(heart).distance(onScreen(collect)), 1.0f);
  EXPECT_EQ(text(counter), "0");
  seconds(0.7f);  // pop-in 0.3 s and most of the 0.5 s flight
  EXPECT_EQ(text(counter), "0");
  // The landing is due 0.8 s after the tap, 0.3 s of pop-in plus 0.5 s of flight. This step goes
  // from about 0.7 s to past 0.85 s, so the counter has to change within it.
  seconds(0.15f);
  EXPECT_EQ(text(counter), "999");
  EXPECT_TRUE(Common::sound.isPlaying("Effect:heart1"));
  bool particles = false;
  for (engine::Node* child : counter->getParent()->getChildren())
    particles = particles || dynamic_cast<engine::ParticleSystemQuad*>(child) != nullptr;
  EXPECT_TRUE(particles) << "particles beside the counter";
  seconds(0.2f);
  EXPECT_TRUE(flyingHearts().empty());

  // Tapping the collected row again adds nothing.
  seconds(1.0f);
  // More than a second has passed since the last tap, so the half-second click guard cannot be
  // what stops this one; the collected status has to.
  tapNode(collect);
  seconds(1.5f);
  EXPECT_EQ(store()->getIntegerForKey("heartNum", 0), 1010);
  EXPECT_TRUE(flyingHearts().empty());
}

TEST_F(P033Test, ASecondCollectWithinHalfASecondIsIgnored) {
  gm->setHeartNum(100);
  gm->setAchievement({{"p001_1", 15}});  // index 4, 3 hearts
  gm->setAchievement({{"p003_1", 5}});   // index 9, 5 hearts
  P033* dialog = open(addHud());
  ASSERT_NE(dialog, nullptr);
  tapNode(part(dialog, 1, "collect"));
  seconds(0.3f);
  // This tap comes 0.3 s after the first and is dropped. The one further down comes at about 0.6
  // s, beyond the half second, and counts.
  tapNode(part(dialog, 2, "collect"));
  stepFrames(1);
  EXPECT_EQ(gm->getHeartNum(), 103);
  // A dropped tap must leave the row untouched, status and picture included, or its reward could
  // not be collected later.
  EXPECT_EQ(gm->getAchievementStatus("p003_1"), kAchievmentStatusShown);
  EXPECT_EQ(picture(part(dialog, 2, "collect")), "game/p033_achieve/heart01.png");
  seconds(0.3f);
  tapNode(part(dialog, 2, "collect"));
  stepFrames(1);
  // 100 + 3 + 5 = 108. Row 2 is still the same achievement, as collecting row 1 does not reorder
  // an open dialog.
  EXPECT_EQ(gm->getHeartNum(), 108);
  EXPECT_EQ(gm->getAchievementStatus("p003_1"), kAchievmentStatusCollected);
}

TEST_F(P033Test, WithoutAHubTheHeartsAreStoredWithoutAFlight) {
  gm->setHeartNum(10);
  gm->setAchievement({{"clear02", 1}});
  testing_support::LogCapture log;
  P033* dialog = P033::create();
  ASSERT_NE(dialog, nullptr);
  // With no heads-up layout the dialog still opens and logs that once shown. The missing counter
  // is logged as well, and the 20 hearts are added to the 10 all the same.
  ASSERT_TRUE(dialog->show(scene(), 1001, nullptr));
  EXPECT_TRUE(log.contains("no heads-up layout"));
  seconds(0.5f);
  tapNode(part(dialog, 1, "collect"));
  seconds(1.0f);
  EXPECT_EQ(gm->getHeartNum(), 30);
  EXPECT_EQ(gm->getAchievementStatus("clear02"), kAchievmentStatusCollected);
  EXPECT_TRUE(log.contains("no heart counter"));
}

// --- Opening and closing ---

TEST_F(P033Test, OpeningTellsTheHubAndThePendingMarkerPicksTheLine) {
  for (bool marker : {true, false}) {
    SCOPED_TRACE(marker);
    // The line of the first pass could still count as playing in the second, so the sounds are
    // reset before each dialog.
    Common::sound.resetForTests();
    gm->setNeedLevelUp(marker);
    opened = 0;
    P033* dialog = P033::create();
    ASSERT_NE(dialog, nullptr);
    // The hub is told on showing, not on creation. A second show of the same dialog is refused and
    // must not raise the count again.
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(dialog->showWithHudLayout(scene(), 1001, nullptr));
    EXPECT_FALSE(dialog->showWithHudLayout(scene(), 1001, nullptr));
    EXPECT_EQ(opened, 1);
    stepFrames(1);
    EXPECT_EQ(Common::sound.isPlaying("Poppy:achieve_new"), marker);
    EXPECT_EQ(Common::sound.isPlaying("Poppy:achieve_intro"), !marker);
    // Opening uses up the pending marker, so the next dialog would greet with the ordinary line.
    EXPECT_FALSE(gm->isLevelUp());
    seconds(0.5f);
    EXPECT_TRUE(dialog->getDialog()->isShown());
    // The dialog is taken off directly, without closing, so that the second pass does not open
    // over the first one.
    dialog->getDialog()->removeFromParent();
  }
}

TEST_F(P033Test, TheCloseButtonAndTheBackKeyBothTellTheHubOnce) {
  for (const char* way : {"button", "back key"}) {
    SCOPED_TRACE(way);
    closed = 0;
    // Both passes run in one test, so the click guard and the toolbar's shared state have to be
    // cleared, or the first pass could swallow the second one's press.
    ZKUtils::resetClickDebounce();
    TQToolbar::resetForTests();
    P033* dialog = open(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLayout()->getSubNode("close")->getTag(), P033::kBackKeyButtonTag);
    auto press = [&] {
      if (std::string(way) == "button") tapNode(dialog->getLayout()->getSubNode("close"));
      else backKey();
    };
    press();
    // The hub hears of the closing at the press, while the dialog is still on the overlay; it is
    // gone only after the closing animation.
    EXPECT_EQ(closed, 1);
    // A second press while the dialog closes does nothing more.
    seconds(0.3f);
    press();
    EXPECT_EQ(closed, 1);
    seconds(0.5f);
    EXPECT_TRUE(dialogGone());
    EXPECT_EQ(closed, 1);
    overlay->removeFromParent();
  }
}

// --- Damaged and missing layouts ---

TEST_F(P033Test, AMissingLayoutGivesNoDialogAndALogLine) {
  engine::FileUtils::getInstance()->setSearchPaths({});
  testing_support::LogCapture log;
  EXPECT_EQ(P033::create(), nullptr);
  EXPECT_TRUE(log.contains("p033_achieve_01.json"));
}

TEST_F(P033Test, ALayoutLackingRowsAndPartsStillOpensCollectsAndCloses) {
  // The second argument puts the sparse folder in front of the other search paths: its layout
  // wins, and files it does not have are still found in the full assets.
  engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/achieve/sparse/", true);
  gm->setHeartNum(0);
  gm->setAchievement({{"clear02", 1}});
  testing_support::LogCapture log;
  P033* dialog = open(addHud());
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(log.contains("\"close\""));
  // The table has 33 rows and this layout keeps achieve_1 and achieve_2, which leaves 31.
  EXPECT_TRUE(log.contains("lacks 31 of the achievement rows"));
  EXPECT_TRUE(log.contains("row achieve_2 lacks icon01"));
  // Row 2 exists but lacks parts, so it gets no bar, and callers of getProgressBar() must expect
  // null.
  EXPECT_EQ(dialog->getProgressBar(2), nullptr);
  tapNode(part(dialog, 1, "collect"));
  stepFrames(1);
  EXPECT_EQ(gm->getHeartNum(), 20);
  // Without a close button the back key closes the dialog by itself, and the hub still hears it.
  backKey();
  seconds(0.8f);
  EXPECT_TRUE(dialogGone());
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace achieve_test
