// Modal dialogs: what the back key and a click outside do, touches outside swallowed, the
// show and close animations of both forms landing where they end, the timed hide and
// removal, the mask, and buttons popping in one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/LayerColor.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/TQModalDialog.h"
#include "uikit/TQModalDialogEx.h"

using engine::Vec2;
using uikit_tests::UikitFixture;

namespace {

// The panel's rectangle on screen: 400 x 300 centred in the 1363 x 768 window.
const Vec2 kCentre(681.5f, 384);
// Left of and below the panel, whose picture spans x 481.5 to 881.5 and y 234 to 534.
const Vec2 kOutside(100, 100);

// Builds content layers and puts dialogs over them in the running scene. The tests tell three
// states apart: the content's isEnabled drops the moment a close starts, isShowing holds until the
// closing has run its time, and isShown is true only once the opening is complete.
class TQModalDialogTest : public UikitFixture {
 protected:
  // A window-sized layer with the panel picture in its middle.
  static ZKLayer* panel() {
    ZKLayer* layer = ZKLayer::create();
    ZKSprite* picture = ZKSprite::create("panel.png");
    picture->setPosition(kCentre);
    layer->addChild(picture);
    return layer;
  }
  // A button of the panel with a click counter.
  static ZKButton* panelButton(ZKLayer* content, int tag, const Vec2& at, int& clicks) {
    ZKButton* b = button("button/item.png", at, tag);
    // The counter is captured by reference, so the caller's variable must outlive every click on
    // the button.
    b->setOnClick([&clicks](engine::Node*, ZKTouchEvent*) { ++clicks; });
    content->addChild(b);
    return b;
  }
  // The dialog class is a parameter so that both forms share this helper. The null check is an
  // EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
  // that returns a pointer.
  template <class D = TQModalDialog>
  D* dialogOver(ZKLayer* content, bool removeOnClose = false) {
    D* dialog = D::create(content, removeOnClose);
    EXPECT_NE(dialog, nullptr);
    scene()->addChild(dialog, 10);
    return dialog;
  }
};

// Each row has one of three outcomes: the button is clicked, the dialog closes, or nothing
// happens. A button tagged 3103 or 3104 with a callback takes the call, and while disabled or
// hidden it still blocks the close. Without such a button, or when it has no callback, the dialog
// closes.
TEST_F(TQModalDialogTest, InvokeOrClosePressesTheBackButtonOrCloses) {
  struct Case {
    const char* name;
    int tag;            // button tag in the content; 0: none
    bool withCallback;
    bool enabled, visible;
    bool expectClick, expectClose;
  };
  const std::vector<Case> cases = {
      {"3103 pressed", 3103, true, true, true, true, false},
      {"3104 pressed", 3104, true, true, true, true, false},
      {"neither: closes", 0, false, true, true, false, true},
      {"another tag: closes", 3105, true, true, true, false, true},
      {"3103 without callback: closes", 3103, false, true, true, false, true},
      {"3103 disabled: nothing", 3103, true, false, true, false, false},
      {"3103 hidden: nothing", 3103, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    ZKLayer* content = panel();
    int clicks = 0;
    if (c.tag) {
      // Deeper in the tree than the panel picture: the search goes down every branch.
      auto* holder = engine::Node::create();
      content->addChild(holder);
      ZKButton* b = button("button/item.png", Vec2(600, 300), c.tag);
      if (c.withCallback) b->setOnClick([&clicks](engine::Node*, ZKTouchEvent* event) {
        // The press comes from code and not from a finger, so there is no touch event to hand
        // over.
        EXPECT_EQ(event, nullptr);
        ++clicks;
      });
      holder->addChild(b);
      b->setVisible(c.visible);
    }
    TQModalDialog* dialog = dialogOver(content);
    dialog->show(1);
    wait(1);
    // Done after the show and its animation, so the disabled state is the last thing set on the
    // button before the call.
    if (c.tag && !c.enabled) dynamic_cast<ZKButton*>(ZKUtils::findChildByTag(content, c.tag))->setEnabled(false);
    dialog->invokeOrClose();
    EXPECT_EQ(clicks, c.expectClick ? 1 : 0) << c.name;
    // Read before any time passes, because closing disables the content at once; isShowing needs
    // the wait below, as it drops only when the closing is over.
    EXPECT_EQ(!content->isEnabled(), c.expectClose) << c.name;
    wait(1);
    EXPECT_EQ(dialog->isShowing(), !c.expectClose) << c.name;
    // Takes this round's dialog out of the scene, so the next row starts without it.
    dialog->removeFromParent();
  }
}

// The counter sceneBack shows which keys get past the dialog: none while it is open, the first
// once it is hidden, and the second with the dialog open but its key switch off.
TEST_F(TQModalDialogTest, BackKeyGoesToTheDialogBeforeTheScenesToolbar) {
  int sceneBack = 0;
  scene()->addChild(TQToolbar::createBackKey([&sceneBack] { ++sceneBack; }));
  TQModalDialog* dialog = dialogOver(panel());
  dialog->show(2);
  wait(1);
  backKey();
  EXPECT_EQ(sceneBack, 0);
  EXPECT_FALSE(dialog->getContent()->isEnabled());  // closing
  wait(1);
  EXPECT_FALSE(dialog->isShowing());
  backKey();  // the hidden dialog no longer hears it
  EXPECT_EQ(sceneBack, 1);

  // Without the key switch the scene's toolbar gets it at once.
  dialog->setKeyEscapeClose(false);
  // Switching the key off leaves the dialog with no toolbar of its own, so nothing stands between
  // the key and the scene.
  EXPECT_EQ(dialog->getBackKeyToolbar(), nullptr);
  dialog->show(1);
  wait(1);
  backKey();
  EXPECT_EQ(sceneBack, 2);
  EXPECT_TRUE(dialog->isShown());
}

// Three counters tell where a tap ends up: on the scene's button behind the dialog, on the panel's
// button, or in the outside callback. The button behind lies exactly at kOutside, so any touch let
// through there would be counted.
TEST_F(TQModalDialogTest, TouchesOutsideAreSwallowedAndMayClose) {
  int behind = 0, inside = 0;
  ZKButton* under = button("button/wide.png", kOutside);
  under->setOnClick([&behind](engine::Node*, ZKTouchEvent*) { ++behind; });
  scene()->addChild(under);
  ZKLayer* content = panel();
  panelButton(content, 7, Vec2(600, 300), inside);
  TQModalDialog* dialog = dialogOver(content);
  int outside = 0;
  dialog->setOnClickOutside([&outside](engine::Node*, ZKTouchEvent*) { ++outside; });
  dialog->show(1);
  wait(1);

  tap(kOutside);
  EXPECT_EQ(behind, 0);
  EXPECT_EQ(outside, 1);
  tap(Vec2(600, 300));
  EXPECT_EQ(inside, 1);
  tap(kCentre + Vec2(150, 100));  // on the panel, off its button: the content's, not outside
  EXPECT_EQ(outside, 1);

  // Setting the switch, even to false, also ends the outside callback given earlier: the next tap
  // leaves its counter at 1.
  dialog->setClickOutsideClose(false);
  tap(kOutside);
  EXPECT_EQ(behind, 0);  // still swallowed
  EXPECT_EQ(outside, 1);
  EXPECT_TRUE(content->isEnabled());

  dialog->setClickOutsideClose(true);
  tap(kOutside);
  EXPECT_FALSE(content->isEnabled());
  // The closing has to finish first, since a dialog that is still fading out is still showing.
  wait(1);
  tap(kOutside);  // hidden: the scene behind has its touches back
  EXPECT_EQ(behind, 1);
}

// With closing switched on, a click outside ends as invokeOrClose does: a content button tagged
// 3103 with a callback gets the click, and the dialog stays open.
TEST_F(TQModalDialogTest, ClickOutsidePressesTheBackButtonWhenThereIsOne) {
  ZKLayer* content = panel();
  int backClicks = 0;
  panelButton(content, 3103, Vec2(600, 300), backClicks);
  TQModalDialog* dialog = dialogOver(content);
  dialog->setClickOutsideClose(true);
  dialog->show(1);
  wait(1);
  tap(kOutside);
  EXPECT_EQ(backClicks, 1);
  EXPECT_TRUE(dialog->isShown());
}

// Walks one dialog through its whole life with removeOnClose set, checking at each stage which
// calls are accepted and which callbacks have run. A close is refused with false when the dialog
// was never shown or is already closing.
TEST_F(TQModalDialogTest, StatesCallbacksAndTimedRemoval) {
  ZKLayer* content = panel();
  TQModalDialog* dialog = dialogOver(content, true);
  engine::RefPtr<TQModalDialog> keep(dialog);  // still readable once it has left the scene
  std::vector<std::string> seen;
  dialog->setOnDialogShown([&seen](TQModalDialog*) { seen.push_back("shown"); });
  dialog->setOnDialogClose([&seen](TQModalDialog*) { seen.push_back("close"); });
  EXPECT_FALSE(dialog->isShowing());
  EXPECT_FALSE(content->isEnabled());
  EXPECT_FALSE(dialog->close(1));  // never shown

  dialog->show(1);
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_FALSE(dialog->isShown());
  EXPECT_TRUE(content->isEnabled());
  wait(0.45f);
  EXPECT_TRUE(dialog->isShown());
  dialog->show(2);  // visible: nothing
  // The ignored show must not overwrite the type either, because close(-1) plays the stored one.
  EXPECT_EQ(dialog->getShowType(), 1);

  EXPECT_TRUE(dialog->close(-1));
  EXPECT_EQ(seen, (std::vector<std::string>{"shown", "close"}));  // the close callback runs at once
  EXPECT_FALSE(dialog->close(1));  // under way
  // Times from the close: still showing at 0.58 s, hidden by 0.63 s but still in the scene, and
  // out of it by 0.73 s. Hiding and removal are therefore two separate steps.
  wait(0.58f);
  EXPECT_TRUE(dialog->isShowing());
  wait(0.05f);
  EXPECT_FALSE(dialog->isShowing());
  EXPECT_EQ(dialog->getParent(), scene());
  wait(0.1f);
  EXPECT_EQ(dialog->getParent(), nullptr);
  // Still two entries: neither the ignored show nor the refused closes ran a callback.
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TQModalDialogTest, MaskFadesOverTheWholeWindow) {
  TQModalDialog* dialog = dialogOver(panel());
  dialog->setPosition(Vec2(50, 20));  // wherever the dialog stands
  dialog->show(1);
  wait(0.6f);
  engine::LayerColor* mask = dialog->getMaskLayer();
  // 150 is the opacity reached when the test has set none.
  EXPECT_EQ(mask->getOpacity(), 150);
  EXPECT_EQ(mask->getContentSize(), engine::Size(1363, 768));
  // The mask is placed in the dialog's own space, so its position has to cancel the dialog's
  // offset for the mask to start at the window's corner.
  EXPECT_EQ(dialog->convertToWorldSpace(mask->getPosition()), Vec2(0, 0));
  dialog->close(-1);
  wait(0.6f);
  EXPECT_EQ(mask->getOpacity(), 0);
  // New mask values take effect at the next show; 0.25 s is just enough for a fade of 0.2 s.
  dialog->setMaskOpacity(90);
  dialog->setMaskDuration(0.2f);
  dialog->show(1);
  wait(0.25f);
  EXPECT_EQ(mask->getOpacity(), 90);
}

TEST_F(TQModalDialogTest, BaseAnimationsEndWhereTheyShould) {
  for (int type : {1, 2}) {
    ZKLayer* content = panel();
    // Set before the dialog is created, and different from 1 on purpose. Half of 0.8 is 0.4 at the
    // start and 0.8 is due at the end, so an animation using fixed scales of 0.5 and 1 would fail
    // both checks.
    content->setScale(0.8f);
    TQModalDialog* dialog = dialogOver(content);  // saves the scale 0.8
    dialog->show(type);
    EXPECT_NEAR(content->getScale(), 0.4f, 1e-4) << type;  // starts at half
    wait(0.6f);
    EXPECT_TRUE(dialog->isShown()) << type;
    EXPECT_TRUE(content->isVisible()) << type;
    EXPECT_NEAR(content->getScale(), 0.8f, 1e-4) << type;
    EXPECT_EQ(content->getOpacity(), 255) << type;
    dialog->close(-1);
    wait(0.55f);
    EXPECT_FALSE(content->isVisible()) << type;
    dialog->removeFromParent();
  }
}

TEST_F(TQModalDialogTest, CloseWithMinusOnePlaysTheShowType) {
  // A tenth of a second into the close: type 1 grows towards 1.3, type 2 barely moves yet.
  for (int type : {1, 2}) {
    ZKLayer* content = panel();
    TQModalDialog* dialog = dialogOver(content);
    dialog->show(type);
    wait(1);
    dialog->close(-1);
    wait(0.1f);
    if (type == 1) {
      EXPECT_GT(content->getScale(), 1.1f);
    } else {
      EXPECT_LT(content->getScale(), 1.05f);
      EXPECT_GT(content->getScale(), 1.0f);  // the back ease first swings out
    }
    dialog->removeFromParent();
  }
}

// An unknown type still puts the dialog into its showing state, but the content stays invisible,
// isShown stays false and the shown callback is not run.
TEST_F(TQModalDialogTest, UnknownTypeShowsNothing) {
  ZKLayer* content = panel();
  TQModalDialog* dialog = dialogOver(content);
  int shownCount = 0;
  dialog->setOnDialogShown([&shownCount](TQModalDialog*) { ++shownCount; });
  dialog->show(3);  // the base knows 1 and 2
  wait(1);
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_FALSE(content->isVisible());
  EXPECT_FALSE(dialog->isShown());
  EXPECT_EQ(shownCount, 0);
  // The stored type 3 is unknown to the close as well, yet the dialog accepts the call and hides,
  // so it cannot get stuck on screen.
  EXPECT_TRUE(dialog->close(-1));
  wait(1);
  EXPECT_FALSE(dialog->isShowing());
}

// Both forms return null for a null content, so a caller has to check the result before adding it
// to a scene.
TEST_F(TQModalDialogTest, NoContentNoDialog) {
  EXPECT_EQ(TQModalDialog::create(nullptr, false), nullptr);
  EXPECT_EQ(TQModalDialogEx::create(nullptr, true), nullptr);
}

// --- The extended form ---

struct EndState {
  int type;
  // The content's own flag, not the dialog's: types 6, 7 and 9 move the content away and leave it
  // visible, while the others clear it.
  bool visibleAfterClose;
  // Measured from home, (0, 0), where the content stands while the dialog is open.
  Vec2 positionAfterClose;
  float scaleXAfterClose, scaleYAfterClose;
};

// Runs each type through a full opening, a close(-1) that plays the same type, and a second
// opening with type 1. The end state of the close is checked exactly, because the next show has to
// start from whatever it left behind.
TEST_F(TQModalDialogTest, TenAnimationTypesLandOnTheirEndStates) {
  const float W = 1363, H = 768;
  // In the 1363 x 768 window the offsets come to 768 + 384 + 10 = 1162 up for type 6, 384 + 10 =
  // 394 down for type 7, and 681.5 to the left for type 9.
  const std::vector<EndState> cases = {
      {1, false, {0, 0}, 0.1f, 0.1f},
      {2, false, {0, 0}, 0.5f, 0.5f},
      {3, false, {0, 0}, 1, 1},
      {4, false, {0, 0}, 0, 0},
      {5, false, {0, 0}, 1.5f, 1.5f},
      {6, true, {0, H + H / 2 + 10}, 1, 1},   // left above the window
      {7, true, {0, -(H / 2) - 10}, 1, 1},    // left below it
      {8, false, {0, 0}, 0.3f, 0.05f},        // a flat strip, faded out
      {9, true, {-(W / 2), 0}, 1, 1},         // slid out to the left
      {10, false, {0, 0}, 1, 1},
  };
  for (const EndState& c : cases) {
    // The list is shared by all rounds and compared as a whole below, so entries of an earlier
    // type would break the match.
    effects.clear();
    ZKLayer* content = panel();
    auto* dialog = dialogOver<TQModalDialogEx>(content);
    int shownCount = 0, doneCount = 0;
    dialog->setOnDialogShown([&shownCount](TQModalDialog*) { ++shownCount; });
    dialog->setOnDialogCloseDone([&doneCount](TQModalDialog*) { ++doneCount; });

    dialog->show(c.type);
    wait(0.7f);
    EXPECT_TRUE(dialog->isShown()) << c.type;
    EXPECT_EQ(shownCount, 1) << c.type;
    EXPECT_TRUE(content->isVisible()) << c.type;
    EXPECT_NEAR(content->getScaleX(), 1, 1e-4) << c.type;
    EXPECT_NEAR(content->getScaleY(), 1, 1e-4) << c.type;
    EXPECT_NEAR(content->getPosition().x, 0, 1e-3) << c.type;
    EXPECT_NEAR(content->getPosition().y, 0, 1e-3) << c.type;
    EXPECT_EQ(content->getOpacity(), 255) << c.type;

    dialog->close(-1);
    wait(0.65f);
    EXPECT_EQ(doneCount, 1) << c.type;
    EXPECT_FALSE(dialog->isShowing()) << c.type;
    EXPECT_EQ(content->isVisible(), c.visibleAfterClose) << c.type;
    EXPECT_NEAR(content->getPosition().x, c.positionAfterClose.x, 1e-3) << c.type;
    EXPECT_NEAR(content->getPosition().y, c.positionAfterClose.y, 1e-3) << c.type;
    EXPECT_NEAR(content->getScaleX(), c.scaleXAfterClose, 1e-4) << c.type;
    EXPECT_NEAR(content->getScaleY(), c.scaleYAfterClose, 1e-4) << c.type;
    // One sound per opening and one per closing; this has to be checked before the second show.
    EXPECT_EQ(effects, (std::vector<std::string>{"popup", "close"})) << c.type;

    // Shown again, it starts from home, even after a close that moved it off the window.
    dialog->show(1);
    wait(0.7f);
    EXPECT_TRUE(content->isVisible()) << c.type;
    EXPECT_NEAR(content->getPosition().x, 0, 1e-3) << c.type;
    EXPECT_NEAR(content->getPosition().y, 0, 1e-3) << c.type;
    // The scale must be restored along with the position: after type 4, for example, the close
    // left it at 0.
    EXPECT_NEAR(content->getScaleX(), 1, 1e-4) << c.type;
    dialog->removeFromParent();
  }
}

// 11 lies just past the ten known types.
TEST_F(TQModalDialogTest, ExtendedUnknownTypePlaysNothing) {
  ZKLayer* content = panel();
  auto* dialog = dialogOver<TQModalDialogEx>(content);
  int shownCount = 0, doneCount = 0;
  dialog->setOnDialogShown([&shownCount](TQModalDialog*) { ++shownCount; });
  dialog->setOnDialogCloseDone([&doneCount](TQModalDialog*) { ++doneCount; });
  dialog->show(11);
  wait(1);
  EXPECT_FALSE(content->isVisible());
  EXPECT_EQ(shownCount, 0);
  dialog->close(-1);
  wait(1);
  // The done callback belongs to a closing animation. With none to play it is not run, although
  // the dialog does hide, so code waiting for it would wait in vain here.
  EXPECT_EQ(doneCount, 0);
  EXPECT_FALSE(dialog->isShowing());
}

// Each round uses a fresh dialog, and the duration read back differs by type, so it is show that
// writes it: 0.3 s for type 3, 0.5 s for type 4.
TEST_F(TQModalDialogTest, MaskDurationChangesStay) {
  for (auto [type, duration] : std::vector<std::pair<int, float>>{{3, 0.3f}, {5, 0.2f}, {8, 0.4f}, {4, 0.5f}}) {
    auto* dialog = dialogOver<TQModalDialogEx>(panel());
    dialog->show(type);
    EXPECT_FLOAT_EQ(dialog->getMaskDuration(), duration) << type;
    dialog->removeFromParent();
  }
}

// Follows three buttons from zero scale to their final size. Elapsed times since show are 0.17,
// 0.27, 0.47, 0.67 and 1.17 s; at each of the middle three, one more button has begun to grow
// while any later one is still at 0.
TEST_F(TQModalDialogTest, ButtonsPopInOneIntervalApart) {
  ZKLayerJson* layout = ZKLayerJson::create("dialog.json");
  ASSERT_NE(layout, nullptr);
  auto* dialog = dialogOver<TQModalDialogEx>(layout);
  for (const char* name : {"btn1", "btn2", "btn3"}) dialog->addAniButton(name);
  ZKSprite* b1 = layout->getSubSprite<ZKSprite>("btn1");
  ZKSprite* b2 = layout->getSubSprite<ZKSprite>("btn2");
  ZKSprite* b3 = layout->getSubSprite<ZKSprite>("btn3");
  ASSERT_TRUE(b1 && b2 && b3);
  // This button is laid out at half size, which makes it the one that proves the animation ends at
  // the saved scale and not at a fixed 1.
  ASSERT_FLOAT_EQ(b2->getSavedScaleX(), 0.5f);

  dialog->show(3);
  // The scale is zeroed by show itself, before any frame runs, so no button flashes up at full
  // size.
  EXPECT_EQ(b1->getScale(), 0);
  wait(0.17f);  // each starts growing at 0.2 s plus one interval per place
  EXPECT_EQ(b1->getScale(), 0);
  wait(0.1f);
  EXPECT_GT(b1->getScale(), 0);
  EXPECT_EQ(b2->getScale(), 0);
  wait(0.2f);
  EXPECT_GT(b2->getScale(), 0);
  EXPECT_EQ(b3->getScale(), 0);
  wait(0.2f);
  EXPECT_GT(b3->getScale(), 0);
  wait(0.5f);
  EXPECT_NEAR(b1->getScaleX(), 1, 1e-4);
  EXPECT_NEAR(b2->getScaleX(), 0.5f, 1e-4);
  EXPECT_NEAR(b2->getScaleY(), 0.5f, 1e-4);
  EXPECT_NEAR(b3->getScaleX(), 1, 1e-4);
}

TEST_F(TQModalDialogTest, ButtonsOvershootBeforeSettling) {
  ZKLayerJson* layout = ZKLayerJson::create("dialog.json");
  ASSERT_NE(layout, nullptr);
  auto* dialog = dialogOver<TQModalDialogEx>(layout);
  dialog->addAniButton("btn1");
  dialog->addAniButton("none-such");  // skipped
  // The first button gets no interval on top of its 0.2 s: 0.2 + 0.5 = 0.7 s would be later than
  // the whole loop below, which covers 40 / 60 = 0.67 s.
  dialog->setAddButtonInterval(0.5f);
  ZKSprite* b1 = layout->getSubSprite<ZKSprite>("btn1");
  dialog->show(10);
  // Type 10 counts as shown straight away, without a wait.
  EXPECT_TRUE(dialog->isShown());
  float peak = 0;
  // Steps single frames because the overshoot is brief, and a longer wait could jump over it.
  for (int frame = 0; frame < 40; ++frame) {
    stepFrames(1);
    peak = std::max(peak, b1->getScale());
  }
  // The tolerance allows for the true top falling between two sampled frames.
  EXPECT_NEAR(peak, 1.1f, 0.02f);
  EXPECT_NEAR(b1->getScale(), 1, 1e-4);
}

}  // namespace
