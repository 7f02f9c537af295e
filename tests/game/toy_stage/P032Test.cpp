// The toy stage: its stored stages through the scene, the shelf and its drops, the frame with
// its handle and its way back to the shelf, the stage change, the photo, leaving, the
// entering voices, and layouts that are missing or lack parts.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/render/Image.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtils.h"
#include "game/GameManager.h"
#include "game/toy_stage/P032StageRecord.h"
#include "game/PoppyUtils.h"
#include "game/PLoader.h"
#include "tests/game/toy_stage/ToyStageFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/TQSnapshotLayer.h"

namespace toystage_test {
namespace {

// Plays the toy stage through its real scene: a test fills the store and the owned counts, opens
// the stage, drives it with touches and stepped time, then reads the node tree, the store and the
// counts. On opening, the stored text becomes placed toys and the counts become shelf pictures. A
// drag from the shelf takes one toy from its count and places it, while the frame's close button
// or a drag off the stage gives it back. Changing the stage or leaving it writes the placed toys
// to the store again.
class P032Test : public ToyStageTest {
 protected:
  static GameManager* manager() { return GameManager::getInstance(); }
  // Redraws one shelf panel, for tests that change an owned count while the stage is already open.
  static void updateToy(P032* stage, int panel) { stage->updateOneToyStatusWithSpriteNo(panel); }
  // A missing panel or label gives a text that matches no count, so the comparison fails with a
  // readable message instead of a null access.
  static std::string label(P032* stage, int panel) {
    engine::Node* p = part(stage, "Panel_" + std::to_string(panel));
    auto* text = p ? dynamic_cast<engine::Label*>(p->getChildByName("toyNum")) : nullptr;
    return text ? text->getString() : "<no label>";
  }
};

TEST_F(P032Test, IsRegisteredUnder26) {
  PLoader* entry = PLoader::getLoader(kGameNumberP032);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->getCreateSceneSelector(), &P032::createSceneNode);
  EXPECT_EQ(entry->getAsyncLoadSceneSelector(), &P032::asyncLoadSceneResource);
}

// --- The stored stage ---

TEST_F(P032Test, TwoStoredToysReloadAsTheyWereAndSaveBackTheSameText) {
  store()->setStringForKey("stageData0", kTwoToys);
  P032* stage = open();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(picture(part(stage, "bg")), "game/p032_toys/bg/ref_1.png");
  ASSERT_EQ(placedToys(stage).size(), 2u);
  ZKSprite* a = placedToy(stage, 112);
  ZKSprite* b = placedToy(stage, 205);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getPosition(), Vec2(512, 300.5f));
  EXPECT_FLOAT_EQ(a->getScaleX(), 1);
  EXPECT_FLOAT_EQ(a->getRotation(), 0);
  // The tag carries the shelf panel and the local z-order carries the entry's last field; both
  // have to survive in the node for the text saved on leaving to match.
  EXPECT_EQ(a->getTag(), 3);
  EXPECT_EQ(a->getLocalZOrder(), 3);
  EXPECT_EQ(picture(a), "game/p011_catch/items/item112.png");
  EXPECT_EQ(b->getPosition(), Vec2(700.25f, 280));
  EXPECT_FLOAT_EQ(b->getScaleX(), 1.2f);
  EXPECT_FLOAT_EQ(b->getScaleY(), 1.2f);
  EXPECT_FLOAT_EQ(b->getRotation(), -15);
  EXPECT_EQ(b->getTag(), 23);
  EXPECT_EQ(b->getLocalZOrder(), 5);

  // Emptying the key first means that the text found after leaving was written by the leaving
  // itself and is not the one stored above.
  store()->setStringForKey("stageData0", "");
  leave();
  EXPECT_EQ(store()->getStringForKey("stageData0"), kTwoToys) << "leaving saves the stage shown";
}

TEST_F(P032Test, ADamagedStoredStageLoadsWhatIsValidBeforeTheDamage) {
  struct Case {
    const char* stored;
    size_t toys;
  };
  // In the junk case the toy 205 behind the damage is sound but must not appear, so the count is 1
  // and not 2.
  const Case cases[] = {
      {"512.00,300.50,1.00,1.00,0.00,112,3,3|700.25,28", 1},                                  // cut short
      {"512.00,300.50,1.00,1.00,0.00,112,3,3|x,y|700.25,280.00,1.20,1.20,-15.00,205,23,5|", 1},  // junk between
      {"512.00,300.50,1.00,1.00,0.00,999,3,3|", 0},                                           // no such toy
      {"512.00,300.50,1.00,1.00,0.00,112,40,3|", 0},                                          // no such panel
      {"1,2,3", 0},
      {",,,,,,,|", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store()->setStringForKey("stageData0", c.stored);
    // The stored text is read while the scene is being built, so the capture has to start before
    // open().
    testing_support::LogCapture log;
    P032* stage = open();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(placedToys(stage).size(), c.toys);
    EXPECT_TRUE(log.contains("damaged"));
    // Leaving saves what was shown over the damaged text, which is why each round writes its own
    // text first.
    leave();
  }
}

// --- Shelf ---

TEST_F(P032Test, TheShelfShowsOwnedCountsAndShadowsAndStartsAtItsEnd) {
  // Kinds 110 and 214 belong to panels 1 and 32, the two ends of the shelf.
  manager()->setTheToyNum(110, 2);
  manager()->setTheToyNum(214, 9);
  P032* stage = open();
  ASSERT_NE(stage, nullptr);
  // The total counts toys and not kinds: 2 + 9 = 11.
  EXPECT_EQ(stage->getOwnedTotal(), 11);
  EXPECT_EQ(picture(stage->getShelfToy(1)), "game/p011_catch/items/item110.png");
  EXPECT_EQ(picture(stage->getShelfToy(2)), "game/p032_toys/shadows/item111_shadow.png");
  EXPECT_EQ(picture(stage->getShelfToy(32)), "game/p011_catch/items/item214.png");
  EXPECT_EQ(label(stage, 1), "2");
  EXPECT_EQ(label(stage, 2), "0");
  EXPECT_EQ(label(stage, 32), "9");
  ZKSprite* toy = stage->getShelfToy(1);
  EXPECT_FLOAT_EQ(toy->getScale(), 2.0f) << "fitted to the 120 x 150 panel";
  // Half of the 120 x 150 panel, so the toy sits in its middle.
  EXPECT_EQ(toy->getPosition(), Vec2(60, 75));
  // The toy lies at 99 and the count label at 101, so the number stays readable over the picture.
  EXPECT_EQ(toy->getLocalZOrder(), 99);
  EXPECT_EQ(part(stage, "Panel_1")->getChildByName("toyNum")->getLocalZOrder(), 101);
  // A shelf toy keeps its kind in the user tag, whereas a placed toy keeps its panel number in the
  // ordinary tag.
  EXPECT_FLOAT_EQ(static_cast<float>(toy->getUserTag()), 110);

  // Moving the content left lowers x, so the minimum position shows the last page and the maximum
  // shows the first.
  ZKScrollLayer* shelf = stage->getShelf();
  EXPECT_FLOAT_EQ(shelf->getPositionX(), shelf->getMinPosition()) << "at its last page on entry";
  // The presses below need the shelf at its start, where panel 1 is in view.
  stepSeconds(1.6f);
  EXPECT_FLOAT_EQ(shelf->getPositionX(), shelf->getMaxPosition()) << "then it moves to its start";

  // A press on an owned toy grows it until the release; a press on the part of a toy that
  // sticks out of the shelf is refused and leaves it as it was.
  press(0, panelCentre(1));
  // Pressed, the toy grows by a fifth: 2.0 x 1.2 = 2.4.
  EXPECT_FLOAT_EQ(toy->getScale(), 2.4f);
  release(0, panelCentre(1));
  EXPECT_FLOAT_EQ(toy->getScale(), 2.0f);
  // Kind 118 belongs to panel 9. It has to be owned, because a shadow would not react to the press
  // wherever it landed, and the refusal at the shelf's edge would prove nothing.
  manager()->setTheToyNum(118, 1);
  updateToy(stage, 9);
  ZKSprite* outer = stage->getShelfToy(9);
  tap(Vec2(1300, 110));  // right of the shelf's 1281.5 edge, on toy 9 (1211.5 .. 1331.5)
  EXPECT_FLOAT_EQ(outer->getScale(), outer->getSavedScale());
}

TEST_F(P032Test, PlacingTheLastOwnedToyLeavesAShadowAndTheCloseButtonPutsItBack) {
  manager()->setTheToyNum(112, 1);
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  // Taken before the drag, so that a drag ghost left behind in the panel shows up later as an
  // extra child.
  const size_t before = part(stage, "Panel_3")->getChildrenCount();
  dragFromShelf(3, Vec2(431.5f, 450));
  ZKSprite* placed = placedToy(stage, 112);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->getTag(), 3);
  // The first toy on an empty stage goes one step above the background.
  EXPECT_EQ(placed->getLocalZOrder(), part(stage, "bg")->getLocalZOrder() + 1);
  EXPECT_FLOAT_EQ(placed->getScale(), 1) << "placed at its own size";
  EXPECT_GT(world(placed).y, 450) << "it hangs above the finger";
  // The count falls when the toy is placed. As this was the last one, the panel changes to the
  // shadow picture and "0".
  EXPECT_EQ(manager()->getTheToyNum(112), 0);
  EXPECT_EQ(picture(stage->getShelfToy(3)), "game/p032_toys/shadows/item112_shadow.png");
  EXPECT_EQ(label(stage, 3), "0");
  stepSeconds(0.5f);
  EXPECT_TRUE(stage->getShelfToy(3)->isVisible());
  EXPECT_EQ(part(stage, "Panel_3")->getChildrenCount(), before) << "the ghost is gone";
  // A shelf left paused by the drag could no longer be scrolled.
  EXPECT_FALSE(stage->getShelf()->isScrollPaused());

  // A shadow cannot be dragged.
  dragFromShelf(3, Vec2(431.5f, 450));
  // Still the one toy from the first drag.
  EXPECT_EQ(placedToys(stage).size(), 1u);

  // The frame comes only from a coloured pixel (the toy's 10-unit border is transparent).
  const Vec2 at = world(placed);
  // The toy is 60 units wide, so it reaches 30 from its middle, and without the border its colour
  // reaches 20. An offset of 26 is thus inside the sprite's rectangle but on a transparent pixel.
  tap(at + Vec2(-26, -26));
  EXPECT_EQ(stage->getFramedToy(), nullptr);
  tap(at);
  ASSERT_EQ(stage->getFramedToy(), placed);
  EXPECT_TRUE(stage->getScaleBoxLayer()->isVisible());
  EXPECT_EQ(stage->getScaleBoxLayer()->getParent(), stage->getStageLayer());
  // The frame takes its place around the toy over the next frames; read at once, the button's
  // position could be an old one.
  stepFrames(2);
  engine::Node* close = part(stage, "closeBtn");
  // Half of the toy's 60 units at scale 1.
  EXPECT_NEAR(world(close).x, at.x - 30, 0.5f) << "at the frame's top-left corner";
  EXPECT_NEAR(world(close).y, at.y + 30, 0.5f);
  tap(world(close));
  stepFrames(2);
  // Closing undoes the whole placement: no frame, no placed toy, the count back at 1 and the
  // coloured picture in the panel.
  EXPECT_EQ(stage->getFramedToy(), nullptr);
  EXPECT_TRUE(placedToys(stage).empty());
  EXPECT_EQ(manager()->getTheToyNum(112), 1);
  EXPECT_EQ(picture(stage->getShelfToy(3)), "game/p011_catch/items/item112.png");
  EXPECT_EQ(label(stage, 3), "1");
}

TEST_F(P032Test, AToyDroppedOnTheBoardOrAboveTheStageGoesBackToItsPanel) {
  // The board's top edge is at 210 and the clone hangs ~30 above the finger.
  for (const Vec2 to : {Vec2(431.5f, 160), Vec2(431.5f, 720)}) {
    // With the finger at 160 the clone hangs at about 190, below the board's edge at 210; with the
    // finger at 720 it is above the stage.
    SCOPED_TRACE(to.y);
    manager()->setTheToyNum(112, 2);
    P032* stage = openSettled();
    ASSERT_NE(stage, nullptr);
    ZKSprite* toy = stage->getShelfToy(3);
    dragFromShelf(3, to);
    // Gives the clone time to fly back to the panel before the shelf is checked.
    stepSeconds(0.6f);
    EXPECT_TRUE(placedToys(stage).empty());
    EXPECT_EQ(manager()->getTheToyNum(112), 2);
    EXPECT_TRUE(toy->isVisible());
    EXPECT_EQ(toy->getPosition(), toy->getSavedPosition());
    EXPECT_FLOAT_EQ(toy->getScale(), toy->getSavedScale());
    // During a drag the shelf toy refers to its clone through the user object, so a pointer left
    // here would outlive the drag.
    EXPECT_EQ(toy->getUserObject(), nullptr) << "the clone is gone";
    // Local z-order 100 in the scene layout marks the dragged clone.
    for (engine::Node* child : stage->sceneJson->getChildren()) EXPECT_NE(child->getLocalZOrder(), 100);
    // Each round needs its own stage, so this one is closed before the count is set again.
    leave();
  }
}

// --- The frame ---

TEST_F(P032Test, TheHandleScalesBetweenHalfAndOneAndAHalfAndAlwaysTurns) {
  store()->setStringForKey("stageData0", "400.00,225.00,1.00,1.00,0.00,112,3,3|");
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  ZKSprite* toy = placedToy(stage, 112);
  ASSERT_NE(toy, nullptr);
  // Stored positions are relative to the stage, while touches need scene coordinates, hence the
  // added origin.
  const Vec2 centre = kStageOrigin + Vec2(400, 225);
  tap(centre);
  ASSERT_EQ(stage->getFramedToy(), toy);
  stepFrames(2);
  auto* box = dynamic_cast<ZKSprite*>(part(stage, "box"));
  EXPECT_FLOAT_EQ(box->getScaleX(), 0.6f) << "the 100-unit box over the 60-unit toy";
  engine::Node* handle = part(stage, "scaleBtn");
  EXPECT_NEAR(world(handle).x, centre.x + 30, 0.5f);
  EXPECT_NEAR(world(handle).y, centre.y - 30, 0.5f);

  // One drag step from the handle to `to`, then the frame settles for two frames.
  auto handleStep = [&](const Vec2& to) {
    // Read on each call, because the handle moves whenever the frame is scaled or turned.
    const Vec2 from = world(handle);
    press(0, from);
    move(0, to);
    release(0, to);
    stepFrames(2);
  };
  struct Step {
    float ratio;      // of the finger's distance from the centre
    float toyScale;   // expected
    float boxScale;   // expected
  };
  // The steps build on each other, since a ratio multiplies the scale left by the step before: 1.0
  // x 1.4 = 1.4, then 1.4 x 0.3 = 0.42 is below 0.5 and refused, and 1.4 x 0.5 = 0.7 is accepted.
  // The box is always 0.6 of the toy's scale, as 1.4 x 0.6 = 0.84.
  const Step steps[] = {
      {2.0f, 1.0f, 0.6f},    // 2.0 refused
      {1.4f, 1.4f, 0.84f},   // within
      {0.3f, 1.4f, 0.84f},   // 0.42 refused
      {0.5f, 0.7f, 0.42f},   // within
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ratio);
    // Measured from where the handle is now, so after a refused step the next ratio still refers
    // to the size actually shown.
    const Vec2 now = world(handle) - centre;
    handleStep(centre + now * s.ratio);
    EXPECT_NEAR(toy->getScale(), s.toyScale, 1e-3f);
    EXPECT_NEAR(box->getScaleX(), s.boxScale, 1e-3f);
    EXPECT_NEAR(box->getScaleY(), s.boxScale, 1e-3f);
    // The frame's side lines are stretched to the length of the box: at box scale 0.84 their scale
    // is 84.
    EXPECT_NEAR(part(stage, "bottom")->getScaleX(), 100 * s.boxScale, 1e-2f);
    EXPECT_NEAR(part(stage, "left")->getScaleY(), 100 * s.boxScale, 1e-2f);
    // Each drag adds a whole turn to the angle it began with: straight out, the toy looks the same.
    EXPECT_NEAR(PoppyUtils::getRealDegree180(toy->getRotation()), 0, 1e-2f) << "straight out: no turn";
  }

  // A quarter turn against the clock at the same distance: the toy and the box turn with it.
  const Vec2 now = world(handle) - centre;
  // Swapping the coordinates and negating the new x turns the offset by 90 degrees anticlockwise
  // without changing its length. The ratio is then 1, so the scale stays at 0.7; the engine counts
  // clockwise as positive, hence -90.
  handleStep(centre + Vec2(-now.y, now.x));
  EXPECT_NEAR(toy->getScale(), 0.7f, 1e-3f);
  EXPECT_NEAR(PoppyUtils::getRealDegree180(toy->getRotation()), -90, 0.05f);
  EXPECT_FLOAT_EQ(box->getRotation(), toy->getRotation());
}

TEST_F(P032Test, AFrameDraggedOffTheStagePutsTheToyBack) {
  store()->setStringForKey("stageData0", "400.00,225.00,1.00,1.00,0.00,112,3,3|");
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  const Vec2 centre = kStageOrigin + Vec2(400, 225);
  tap(centre);
  ASSERT_NE(stage->getFramedToy(), nullptr);
  // Far from the toy, which covers only 30 units to each side of (400, 225).
  tap(kStageOrigin + Vec2(100, 100));  // the bare stage takes the frame off
  EXPECT_EQ(stage->getFramedToy(), nullptr);
  EXPECT_FALSE(stage->getScaleBoxLayer()->isVisible());
  // The tap on the bare stage removed the frame, and the drag below moves the toy only through its
  // frame.
  tap(centre);
  ASSERT_NE(stage->getFramedToy(), nullptr);
  // Within the stage the toy follows the frame.
  drag(centre, centre + Vec2(100, 50), 5, 1);
  stepFrames(2);
  ZKSprite* toy = placedToy(stage, 112);
  ASSERT_NE(toy, nullptr);
  EXPECT_NEAR(world(toy).x, centre.x + 100, 0.5f);
  EXPECT_NEAR(world(toy).y, centre.y + 50, 0.5f);
  // The frame drag works with a clone at local z-order 1000, which must not stay in the scene
  // after the release.
  for (engine::Node* child : stage->sceneJson->getChildren()) EXPECT_NE(child->getLocalZOrder(), 1000) << "clone gone";
  // Off the stage: back on the shelf.
  drag(centre + Vec2(100, 50), Vec2(150, 500), 5, 1);
  stepFrames(2);
  EXPECT_TRUE(placedToys(stage).empty());
  // No toy 112 was owned at the start, so the one on the shelf now is the toy that came from the
  // stored stage.
  EXPECT_EQ(manager()->getTheToyNum(112), 1);
  EXPECT_EQ(stage->getFramedToy(), nullptr);
  EXPECT_FALSE(stage->getScaleBoxLayer()->isVisible());
}

// --- Stages ---

TEST_F(P032Test, NextStageThreeTimesComesBackToStageZeroWithItsToys) {
  store()->setStringForKey("stageData0", kTwoToys);
  // Stage 1 has no stored text, so the round passes through an empty stage between two filled
  // ones.
  store()->setStringForKey("stageData2", "300.00,200.00,1.00,1.00,0.00,110,1,4|");
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  const Vec2 next = world(part(stage, "nextStageBtn"));
  engine::Node* curtain = part(stage, "curtainLayer");
  // The saved position is the closed one; an open curtain hangs 660 units above it.
  const Vec2 curtainHome = dynamic_cast<ZKLayer*>(curtain)->getSavedPosition();
  EXPECT_EQ(curtain->getPosition(), curtainHome + Vec2(0, 660)) << "open";

  struct Expect {
    int stage;
    const char* background;
    size_t toys;
  };
  const Expect expected[] = {{1, "game/p032_toys/bg/ref_2.png", 0},
                             {2, "game/p032_toys/bg/ref_3.png", 1},
                             {0, "game/p032_toys/bg/ref_1.png", 2}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.stage);
    tap(next);
    // Were the second tap accepted, the stage would move on twice and skip the expected one.
    tap(next);  // debounced
    // The change falls between 1.45 and 1.55 seconds after the tap: the old stage is still current
    // here, and the new one is after the next 0.1.
    stepSeconds(1.45f);
    EXPECT_NEAR(curtain->getPositionY(), curtainHome.y, 5) << "closing while the stage changes";
    EXPECT_NE(stage->getStageIndex(), e.stage);
    stepSeconds(0.1f);
    EXPECT_EQ(stage->getStageIndex(), e.stage);
    EXPECT_EQ(picture(part(stage, "bg")), e.background);
    EXPECT_EQ(placedToys(stage).size(), e.toys);
    // The curtain has to be fully open again before the next round taps the button.
    stepSeconds(1.6f);
    EXPECT_EQ(curtain->getPosition(), curtainHome + Vec2(0, 660));
  }
  EXPECT_EQ(store()->getStringForKey("stageData0"), kTwoToys);
  // Passing through stage 1 saved it as an empty text; "none" would mean that it was not saved at
  // all.
  EXPECT_EQ(store()->getStringForKey("stageData1", "none"), "");
  ASSERT_NE(placedToy(stage, 205), nullptr);
  EXPECT_FLOAT_EQ(placedToy(stage, 205)->getRotation(), -15);
}

TEST_F(P032Test, AToyPlacedWhileTheCurtainClosesStaysWithItsStage) {
  manager()->setTheToyNum(112, 1);
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  // Called directly, so that the curtain is already closing when the drag begins.
  stage->onNextStageClick(nullptr, nullptr);
  dragFromShelf(3, Vec2(431.5f, 450));
  ASSERT_NE(placedToy(stage, 112), nullptr);
  stepSeconds(1.5f);
  EXPECT_EQ(stage->getStageIndex(), 1);
  // The toy has left the shelf for stage 0, so the change of stage must not give it back as well.
  EXPECT_EQ(manager()->getTheToyNum(112), 0);
  // The toy was placed after the click, so stage 0 has to be saved when the stages change and not
  // when the button is pressed.
  EXPECT_EQ(P032StageRecord::load(0).size(), 1u) << "the toy is kept on stage 0, not lost";
}

// --- Photo ---

class P032PhotoTest : public ToyStageTest {
 public:
  // Three quarters of the design size: the photo is taken in screen pixels.
  P032PhotoTest() : ToyStageTest(engine::Size(1022, 576)) {}
  void SetUp() override {
    ToyStageTest::SetUp();
    // 576 / 768 is 0.75, so one design unit covers three quarters of a screen pixel, and a photo
    // taken in design units would have the wrong size.
    setDesignResolution(1363, 768, engine::ResolutionPolicy::NO_BORDER);
  }
};

TEST_F(P032PhotoTest, ThePhotoIsTheStageBackgroundInScreenPixelsWithToysAndIcon) {
  store()->setStringForKey("stageData0", "400.00,225.00,1.00,1.00,0.00,112,3,3|");
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  // Framing the toy first gives the photo a frame to take off.
  tap(kStageOrigin + Vec2(400, 225));
  ASSERT_NE(stage->getFramedToy(), nullptr);
  ZKButton* camera = stage->getCameraButton();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->getParent(), stage->topLayer);
  EXPECT_EQ(camera->getPositionX(), stage->backButton->getPositionX());
  tap(world(camera));
  EXPECT_EQ(stage->getFramedToy(), nullptr) << "the frame comes off before the picture";
  EXPECT_TRUE(stage->snapshotLayer->isVisible());
  EXPECT_FALSE(stage->topLayer->isVisible());

  engine::Image* photo = ZKUtils::getLastScreenShotImage();
  ASSERT_NE(photo, nullptr);
  // At 0.75 a stage of 800 x 450 units gives 600 x 337.5 pixels, and the half row is cut off.
  EXPECT_EQ(photo->getWidth(), 600);
  EXPECT_EQ(photo->getHeight(), 337);
  // The data holds four bytes for each pixel, with rows counted from the top. Pixel (300, 168)
  // therefore starts at (168 x 600 + 300) x 4 = 404400; the fourth byte is left out of the result.
  auto pixel = [&](int x, int yFromTop) {
    const unsigned char* p = photo->getData() + (static_cast<size_t>(yFromTop) * photo->getWidth() + x) * 4;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Allows a difference of 3 in each channel. For toy 112 the expected colour works out as 230,
  // 160, 32.
  auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 3) return false;
    return true;
  };
  // The toy's middle (400, 225 on the stage), the plain stage, the icon in the top right.
  EXPECT_TRUE(near(pixel(300, 168), {230, 112 * 5 % 200, 112 * 11 % 200}));
  EXPECT_TRUE(near(pixel(40, 300), {20, 40, 200}));
  EXPECT_TRUE(near(pixel(570, 30), {255, 0, 255}));
  // Whatever was put on the stage layer at 9000 for the picture has to be gone afterwards, or it
  // would stay visible on the stage.
  for (engine::Node* child : stage->getStageLayer()->getChildren()) EXPECT_NE(child->getLocalZOrder(), 9000);
}

// --- Leaving ---

TEST_F(P032Test, BackAndCatchLeadWhereTheSceneDataSays) {
  struct Case {
    int data;
    const char* button;
    int number;
    intptr_t passed;
  };
  // With scene data 0, back leads to 25 and catch to 19 with 3. With 1 or 2 both buttons lead to
  // 19 and hand the same number on.
  const Case cases[] = {
      {0, "back", 25, 0}, {0, "catch", 19, 3}, {1, "back", 19, 1},
      {1, "catch", 19, 1}, {2, "back", 19, 2}, {2, "catch", 19, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.data) + " " + c.button);
    // The list of created scenes is emptied for each round, since the checks below look at its
    // first entry.
    created.clear();
    P032* stage = openSettled(c.data);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->isFromHub(), c.data == 0);
    EXPECT_EQ(stage->isAfterCatch(), c.data == 2);
    tap(std::string(c.button) == "back" ? world(stage->backButton) : world(part(stage, "catchBtn")));
    // This has to be an assertion: if no scene were created in 400 steps, reading the first entry
    // would go out of bounds.
    ASSERT_TRUE(stepUntil([&] { return !created.empty(); }, 400));
    EXPECT_EQ(created[0].number, c.number);
    // The scene data is a small whole number carried in a pointer, so it is compared as a number
    // and never followed.
    EXPECT_EQ(reinterpret_cast<intptr_t>(created[0].data), c.passed);
    // The next round opens a new stage, so the running change of scene has to finish first.
    stepUntil([&] { return !Loading::s_isLoading; }, 200);
    stepSeconds(1.0f);
  }
}

// --- Entering ---

TEST_F(P032Test, TheGreetingIsFollowedByTheHintForAnEmptyOrAFilledShelf) {
  for (int owned : {0, 1}) {
    SCOPED_TRACE(owned);
    manager()->setTheToyNum(205, owned);
    // Set on purpose, so that the check below shows that opening the stage clears it.
    manager()->setIsGetNewToy(true);
    P032* stage = open();
    ASSERT_NE(stage, nullptr);
    EXPECT_FALSE(manager()->isGetNewToy());
    EXPECT_TRUE(Common::sound.isPlaying("Poppy:toy_01"));
    EXPECT_FALSE(Common::sound.isPlaying("Poppy:toy_02"));
    stepSeconds(0.6f);
    // Exactly one hint follows the greeting: toy_02 when nothing is owned, toy_03 when at least
    // one toy is.
    EXPECT_EQ(Common::sound.isPlaying("Poppy:toy_02"), owned == 0);
    EXPECT_EQ(Common::sound.isPlaying("Poppy:toy_03"), owned == 1);
    leave();
    stepSeconds(1.0f);  // the hint has ended: the next greeting is not held back by its group
  }
}

// --- Bad layouts ---

TEST_F(P032Test, AMissingLayoutGivesNoSceneAndALogLine) {
  // Replaces the search paths instead of adding to them, so the layout cannot be found through an
  // earlier path.
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_TEST_ASSETS) + "/game/scenes/"});
  store()->setStringForKey("stageData0", kTwoToys);
  testing_support::LogCapture log;
  EXPECT_EQ(P032::createSceneNode(nullptr), nullptr);
  EXPECT_TRUE(log.contains("p032_toys.json"));
  stepFrames(2);
  EXPECT_EQ(store()->getStringForKey("stageData0"), kTwoToys) << "a scene never built saves nothing";
}

TEST_F(P032Test, ALayoutWithOnlyTheStageStillShowsAndSavesIt) {
  // The bare layout goes first in the search order and so wins over the full one of the same name.
  engine::FileUtils::getInstance()->addSearchPath(toyStageAssets() + "bare/", true);
  store()->setStringForKey("stageData0", kTwoToys);
  testing_support::LogCapture log;
  P032* stage = openSettled();
  ASSERT_NE(stage, nullptr);
  EXPECT_TRUE(log.contains("ScrollView"));
  EXPECT_EQ(placedToys(stage).size(), 2u);
  tap(kStageOrigin + Vec2(512, 300.5f));  // no frame to attach
  EXPECT_EQ(stage->getFramedToy(), nullptr);
  tap(Vec2(1260, 650));
  // The click handlers are called directly, because this layout lacks the buttons that would lead
  // to them.
  stage->onNextStageClick(nullptr, nullptr);
  stepSeconds(1.6f);
  EXPECT_EQ(stage->getStageIndex(), 1);
  // Photo and close run here on a stage without a framed toy and without most of its parts, and
  // must get through it.
  stage->onCameraClick(nullptr, nullptr);
  stage->onCloseBtnClick(nullptr, nullptr);
  EXPECT_EQ(P032StageRecord::load(0).size(), 2u) << "both toys saved with stage 0";
}

}  // namespace
}  // namespace toystage_test
