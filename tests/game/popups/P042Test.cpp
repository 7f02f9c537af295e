// The message popup: its parts and tags, the two kinds, the callbacks of its buttons, the
// button the back key reaches, the wrapped text, showing it in its dialog once per parent,
// closing it by a button or the back key, and a missing layout.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/popups/P042.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/TQModalDialogEx.h"
#include "uikit/TQToolbar.h"

namespace {

// Tests the popup both on its own and inside the modal dialog that show() wraps around it. The
// first tests add the popup straight to the scene and call its handlers; the later ones show it,
// wait until it accepts input, then answer with the back key or a tap. After an answer the dialog
// closes and removes itself from the parent, and that frees the parent for another popup. Layout
// and sounds are registered before each test, and the toolbar's shared state is reset on both
// sides of it.
class P042Test : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/popup/", true);
    addSound("close");
    // Played when a popup is shown, whereas "close" goes with an answer.
    addSound("popup");
    TQToolbar::resetForTests();
  }
  void TearDown() override {
    // Clears the toolbar while the base fixture is still up, so the next test starts without
    // leftovers.
    TQToolbar::resetForTests();
    ToolkitTest::TearDown();
  }
  // A node's position is given in its parent's space, so the parent does the conversion. The node
  // must have a parent, which holds for a button in the layout.
  static engine::Vec2 world(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
  // Returns null if init fails, after deleting the popup, which nothing else owns at that point.
  // On success the pool owns it until a parent or dialog takes it, so add or show it before
  // stepping frames.
  P042* make(kPopupType type) {
    auto* popup = new P042();
    if (!popup->init()) {
      delete popup;
      return nullptr;
    }
    popup->autorelease();
    popup->setPopupType(type);
    return popup;
  }
  // The modal dialog's back-key rule: depth first, the first node tagged 3103, else 3104.
  static engine::Node* findTag(engine::Node* node, int tag) {
    // Returns the first match in depth-first order, the node itself included, and null when the
    // whole subtree has none.
    if (node->getTag() == tag) return node;
    for (engine::Node* child : node->getChildren())
      if (engine::Node* found = findTag(child, tag)) return found;
    return nullptr;
  }
  static engine::Node* backKeyTarget(P042* popup) {
    // The second search runs only if the first finds nothing, so an OK popup must have no node
    // left with the first tag, hidden or not.
    engine::Node* found = findTag(popup, P042::kBackKeyTag);
    return found ? found : findTag(popup, P042::kCloseTag);
  }
};

TEST_F(P042Test, BuildsCentredWithTaggedSquashingButtons) {
  P042* popup = make(kPopupTypeYesNo);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getPopupType(), kPopupTypeYesNo);
  EXPECT_EQ(popup->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_FALSE(popup->isIgnoreAnchorPointForPosition());
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  EXPECT_EQ(popup->getPosition(), engine::Vec2(win.width / 2, win.height / 2));
  EXPECT_EQ(popup->getLayout()->getParent(), popup);
  EXPECT_EQ(popup->getLayout()->getPosition(), engine::Vec2(0, 0));
  // These two tags are what the back key looks for, so changing them changes which button it
  // presses.
  EXPECT_EQ(popup->getNoButton()->getTag(), 3103);
  EXPECT_EQ(popup->getOkButton()->getTag(), 3104);
  for (ZKButton* button : {popup->getYesButton(), popup->getNoButton(), popup->getOkButton()})
    EXPECT_EQ(button->getClickAniType(), ZKButton::ClickAniSquash);
}

TEST_F(P042Test, EachKindShowsItsButtonsAndTheBackKeyReachesAVisibleOne) {
  struct Case {
    kPopupType type;
    bool yesNoShown;
    const char* backKeyButton;
  };
  // Each row holds the kind, whether Yes and No are shown, and the key of the button expected for
  // the back key; OK is expected to be the opposite of the pair.
  for (const Case& c : {Case{kPopupTypeYesNo, true, "no"}, Case{kPopupTypeOK, false, "ok"}}) {
    P042* popup = make(c.type);
    scene()->addChild(popup);
    EXPECT_EQ(popup->getYesButton()->isVisible(), c.yesNoShown);
    EXPECT_EQ(popup->getNoButton()->isVisible(), c.yesNoShown);
    EXPECT_EQ(popup->getOkButton()->isVisible(), !c.yesNoShown);
    engine::Node* target = backKeyTarget(popup);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(popup->getLayout()->getSubKeyByNode(target), std::string(c.backKeyButton));
    EXPECT_TRUE(target->isVisible());
    // Leaves the scene empty for the next row.
    popup->removeFromParent();
  }
}

TEST_F(P042Test, ButtonsCallTheirCallbackThenSoundClose) {
  P042* popup = make(kPopupTypeYesNo);
  scene()->addChild(popup);
  std::vector<std::string> calls;
  popup->setOnYesClick([&](engine::Node*, ZKTouchEvent*) { calls.push_back("yes"); });
  // Setting this replaces the Yes callback's effect: both buttons report "ok", whichever setter
  // was called first in this test.
  popup->setOnOKClick([&](engine::Node*, ZKTouchEvent*) { calls.push_back("ok"); });  // wins for both
  popup->setOnNoClick([&](engine::Node* node, ZKTouchEvent*) {
    EXPECT_EQ(node, popup->getNoButton());
    calls.push_back("no");
  });
  // The handler is called with a null event, so it must not depend on one.
  popup->onYesButtonClick(popup->getYesButton(), nullptr);
  EXPECT_TRUE(Common::sound.isPlaying("Common:close"));
  popup->onOkButtonClick(popup->getOkButton(), nullptr);
  popup->onNoButtonClick(popup->getNoButton(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"ok", "ok", "no"}));
}

TEST_F(P042Test, AButtonWithoutCallbackOnlySounds) {
  P042* popup = make(kPopupTypeOK);
  scene()->addChild(popup);
  // Both handlers run without a callback, No included, although this kind shows just OK.
  popup->onOkButtonClick(popup->getOkButton(), nullptr);
  popup->onNoButtonClick(popup->getNoButton(), nullptr);
  EXPECT_TRUE(Common::sound.isPlaying("Common:close"));
}

TEST_F(P042Test, ALongMessageWrapsCentredAtFourHundred) {
  P042* popup = make(kPopupTypeYesNo);
  scene()->addChild(popup);
  popup->setText("more hearts are needed before the claw can grab another toy for you today");
  engine::Label* label = popup->getTextLabel();
  // A frame runs before the label is measured.
  stepFrames(1);
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
  EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 400.0f);
  // The message is far wider than 400, so it needs two lines or more; the exact number is left to
  // the font.
  EXPECT_GE(label->getStringNumLines(), 2);
  EXPECT_LE(label->getContentSize().width, 400.0f);
}

TEST_F(P042Test, ShowPutsOnePopupPerParentIntoASelfRemovingDialog) {
  P042* first = make(kPopupTypeOK);
  ASSERT_TRUE(first->show(scene(), 555));
  // The dialog is found in the parent by its tag, the same mark that shows whether the parent
  // already has a popup.
  auto* dialog = dynamic_cast<TQModalDialogEx*>(scene()->getChildByTag(P042::kDialogTag));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(first->getDialog(), dialog);
  EXPECT_EQ(dialog->getContentNode(), first);
  // The number given to show() becomes the dialog's order in the parent.
  EXPECT_EQ(dialog->getLocalZOrder(), 555);
  EXPECT_EQ(dialog->getShowType(), 3);
  EXPECT_TRUE(Common::sound.isPlaying("Common:popup"));

  P042* second = make(kPopupTypeYesNo);
  // The parent already holds a dialog, so show() returns false and the second popup stays without
  // a parent. A caller has to check the result, as nothing appears.
  EXPECT_FALSE(second->show(scene(), 556));
  EXPECT_EQ(second->getParent(), nullptr);
  EXPECT_EQ(scene()->getChildByTag(P042::kDialogTag), dialog) << "the first stays";
  // The new node has no dialog of its own, so this refusal can come only from the popup having
  // been shown before.
  EXPECT_FALSE(first->show(engine::Node::create(), 1)) << "a popup shows once";
}

// The back key: type 0 presses No, type 1 presses OK; then the dialog closes and leaves its
// parent, which then takes a new popup.
TEST_F(P042Test, TheBackKeyPressesNoOrOkThenTheDialogGoes) {
  struct Case {
    kPopupType type;
    const char* answer;
  };
  for (const Case& c : {Case{kPopupTypeYesNo, "no"}, Case{kPopupTypeOK, "ok"}}) {
    SCOPED_TRACE(c.answer);
    std::vector<std::string> calls;
    P042* popup = make(c.type);
    // Both callbacks are set in both rounds, so a press on the wrong button would show up in the
    // list.
    popup->setOnOKClick([&](engine::Node*, ZKTouchEvent*) { calls.push_back("ok"); });
    popup->setOnNoClick([&](engine::Node*, ZKTouchEvent*) { calls.push_back("no"); });
    ASSERT_TRUE(popup->show(scene(), 1));
    seconds(1.0f);  // shown, and the back key's interval has passed
    typeKey(engine::KeyCode::KEY_BACK);
    // The answer is recorded as soon as the key is handled, before the dialog has closed.
    EXPECT_EQ(calls, std::vector<std::string>{c.answer});
    EXPECT_TRUE(Common::sound.isPlaying("Common:close"));
    // Covers the closing animation, after which the dialog must have left the scene.
    seconds(0.8f);
    EXPECT_EQ(scene()->getChildByTag(P042::kDialogTag), nullptr);
    // A new popup is used because the answered one can't be shown again.
    EXPECT_TRUE(make(c.type)->show(scene(), 1)) << "the parent is free again";
    seconds(0.1f);
    // Removed directly, without an answer, so that the next round finds the parent free.
    scene()->removeChildByTag(P042::kDialogTag);
  }
}

TEST_F(P042Test, TappingYesCallsThePositiveCallbackAndCloses) {
  int yes = 0;
  int no = 0;
  P042* popup = make(kPopupTypeYesNo);
  // No OK callback is set here, since it would be called in place of this one.
  popup->setOnYesClick([&](engine::Node*, ZKTouchEvent*) { ++yes; });
  popup->setOnNoClick([&](engine::Node*, ZKTouchEvent*) { ++no; });
  ASSERT_TRUE(popup->show(scene(), 1));
  seconds(1.0f);
  // Sends a real touch at the button's place on screen, so the path from touch to handler is
  // covered as well.
  tap(world(popup->getYesButton()));
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  // Tapped straight after Yes, while the dialog is still in the scene and closing.
  tap(world(popup->getNoButton()));
  EXPECT_EQ(no, 0) << "a closing popup takes no second answer";
  seconds(0.8f);
  EXPECT_EQ(scene()->getChildByTag(P042::kDialogTag), nullptr);
}

TEST_F(P042Test, AMissingLayoutFailsWithALogLine) {
  // Empties the search list after the set-up has filled it, so init() can't load the layout.
  engine::FileUtils::getInstance()->setSearchPaths({});
  testing_support::LogCapture log;
  auto* popup = new P042();
  EXPECT_FALSE(popup->init());
  // The test still owns the popup, because a failed init never reaches the autorelease step in
  // make().
  delete popup;
  EXPECT_TRUE(log.contains("p042_popup.json"));
}

}  // namespace
