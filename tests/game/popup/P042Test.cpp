// The message popup: its parts and tags, the two kinds, the callbacks of its buttons, the
// button the back key reaches, the wrapped text, and a missing layout.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "framework/ZKButton.h"
#include "framework/ZKLayerJson.h"
#include "game/P042.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

namespace {

// Builds popups from the layout in the popup assets and calls their button handlers directly,
// without a dialog or real touches. make() gives each test an initialised popup of one kind, and
// the two search helpers repeat the back key's choice of button on the node tree. The layout's
// search path has to be added before a popup is initialised, which is why the set-up does it.
class P042Test : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/popup/", true);
    // The sound that the button tests expect to hear as "Common:close".
    addSound("close");
  }
  // A popup whose init fails is deleted by hand, since it isn't in the autorelease pool yet. A
  // good one is autoreleased, so a test that steps frames must first add it to the scene. The kind
  // is set after init, once the buttons exist.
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
    // The node is checked before its children, so a parent wins over a descendant with the same
    // tag. Visibility plays no part in the search.
    if (node->getTag() == tag) return node;
    for (engine::Node* child : node->getChildren())
      if (engine::Node* found = findTag(child, tag)) return found;
    return nullptr;
  }
  static engine::Node* backKeyTarget(P042* popup) {
    // Tag 3103 is looked for in the whole tree before 3104 is tried. A hidden No button that kept
    // 3103 would therefore still be chosen ahead of OK.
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
  // Yes and No appear together and OK appears alone; the back key must reach "no" in the first
  // kind and "ok" in the second.
  for (const Case& c : {Case{kPopupTypeYesNo, true, "no"}, Case{kPopupTypeOK, false, "ok"}}) {
    P042* popup = make(c.type);
    scene()->addChild(popup);
    EXPECT_EQ(popup->getYesButton()->isVisible(), c.yesNoShown);
    EXPECT_EQ(popup->getNoButton()->isVisible(), c.yesNoShown);
    EXPECT_EQ(popup->getOkButton()->isVisible(), !c.yesNoShown);
    engine::Node* target = backKeyTarget(popup);
    ASSERT_NE(target, nullptr);
    // Turns the found node back into its layout key, and compares it as a string so that the text
    // is compared, not the pointers.
    EXPECT_EQ(popup->getLayout()->getSubKeyByNode(target), std::string(c.backKeyButton));
    EXPECT_TRUE(target->isVisible());
    // Takes the popup out before the next kind is built, so the scene holds one at a time.
    popup->removeFromParent();
  }
}

TEST_F(P042Test, ButtonsCallTheirCallbackThenSoundClose) {
  P042* popup = make(kPopupTypeYesNo);
  scene()->addChild(popup);
  std::vector<std::string> calls;
  popup->setOnYesClick([&](engine::Node*, ZKTouchEvent*) { calls.push_back("yes"); });
  // With an OK callback set, the Yes button calls it too, so "yes" is never recorded and the list
  // begins with "ok", "ok".
  popup->setOnOKClick([&](engine::Node*, ZKTouchEvent*) { calls.push_back("ok"); });  // wins for both
  popup->setOnNoClick([&](engine::Node* node, ZKTouchEvent*) {
    EXPECT_EQ(node, popup->getNoButton());
    calls.push_back("no");
  });
  popup->onYesButtonClick(popup->getYesButton(), nullptr);
  EXPECT_TRUE(Common::sound.isPlaying("Common:close"));
  popup->onOkButtonClick(popup->getOkButton(), nullptr);
  popup->onNoButtonClick(popup->getNoButton(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"ok", "ok", "no"}));
}

TEST_F(P042Test, AButtonWithoutCallbackOnlySounds) {
  P042* popup = make(kPopupTypeOK);
  scene()->addChild(popup);
  // No callback was set, so the handlers have to skip the call and still play the sound.
  popup->onOkButtonClick(popup->getOkButton(), nullptr);
  popup->onNoButtonClick(popup->getNoButton(), nullptr);
  EXPECT_TRUE(Common::sound.isPlaying("Common:close"));
}

TEST_F(P042Test, ALongMessageWrapsCentredAtFourHundred) {
  P042* popup = make(kPopupTypeYesNo);
  scene()->addChild(popup);
  popup->setText("more hearts are needed before the claw can grab another toy for you today");
  engine::Label* label = popup->getTextLabel();
  stepFrames(1);
  EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
  EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 400.0f);
  // Where the lines break depends on the font, so the test asks for at least two lines and a width
  // within the limit, not an exact count.
  EXPECT_GE(label->getStringNumLines(), 2);
  EXPECT_LE(label->getContentSize().width, 400.0f);
}

TEST_F(P042Test, AMissingLayoutFailsWithALogLine) {
  // With no search path left, the layout file can't be found.
  engine::FileUtils::getInstance()->setSearchPaths({});
  testing_support::LogCapture log;
  // Built without make() so that the result of init() itself is checked; the popup must also be
  // deletable after init has failed.
  auto* popup = new P042();
  EXPECT_FALSE(popup->init());
  delete popup;
  EXPECT_TRUE(log.contains("p042_popup.json"));
}

}  // namespace
