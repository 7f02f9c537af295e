// The ticket gate: one per parent, its close button, the play button's hand, ticket and doors,
// the quit question with its own text, and a missing layout.
#include <gtest/gtest.h>

#include "config/ConfigDataTemplate.h"
#include "config/MessageTemplate.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/popups/P035.h"
#include "game/popups/P042.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"
#include "uikit/TQModalDialogEx.h"
#include "uikit/TQToolbar.h"

namespace {

using engine::Vec2;

// Runs the gate through its real dialog, with time stepped so that openings, closings and the play
// sequence can finish. Each test gets its gate from P035::create, which attaches it to the scene,
// and most then show it and wait a second before acting. The quit test also follows the question
// popup that the gate opens as a child dialog. The toolbar's shared state is reset before and
// after each test so that none is carried over.
class P035Test : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/popup/", true);
    // The sounds are registered by name before a gate is made; the close test listens for "popup"
    // when the gate is shown.
    for (const char* name : {"close", "popup", "button"}) addSound(name);
    TQToolbar::resetForTests();
  }
  void TearDown() override {
    // The toolbar is reset before the base fixture is torn down, the reverse of the set-up order.
    TQToolbar::resetForTests();
    ToolkitTest::TearDown();
  }
  static P042* question(P035* gate) {
    // Looks only at the gate's direct children and passes over a dialog whose content isn't a
    // P042. Returns null when no question is open.
    for (engine::Node* child : gate->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child))
        if (auto* popup = dynamic_cast<P042*>(dialog->getContentNode())) return popup;
    return nullptr;
  }
};

TEST_F(P035Test, OneGatePerParentTaggedAboveEverything) {
  P035* gate = P035::create(scene());
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->getParent(), scene());
  EXPECT_EQ(gate->getTag(), 987987);
  EXPECT_EQ(gate->getLocalZOrder(), 9999);
  // A second create on the same parent returns the gate already there, so the child count stays at
  // 1.
  EXPECT_EQ(P035::create(scene()), gate);
  EXPECT_EQ(scene()->getChildrenCount(), 1u);
  // A null parent gives no gate.
  EXPECT_EQ(P035::create(nullptr), nullptr);
  EXPECT_EQ(gate->getDialog()->getContent(), static_cast<ZKBase*>(gate->getLayout()));
  // 3104 is the tag the back key falls back to, which is how the key reaches this button.
  EXPECT_EQ(gate->getLayout()->getSubNode("close")->getTag(), 3104);
  EXPECT_NE(gate->getLock(), nullptr);
}

TEST_F(P035Test, CloseDisablesItselfClosesTheDialogAndCallsBack) {
  P035* gate = P035::create(scene());
  int closed = 0;
  gate->setOnCloseClick([&] { ++closed; });
  gate->show();
  EXPECT_TRUE(gate->getDialog()->isShowing());
  EXPECT_TRUE(Common::sound.isPlaying("Common:popup"));
  // Lets the dialog finish opening before the key is sent.
  seconds(1.0f);
  typeKey(engine::KeyCode::KEY_BACK);  // the back key presses "close"
  // The callback has run as soon as the key is handled, while the dialog still needs the next 0.8
  // s to close.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(gate->getLayout()->getSubBase("close")->isEnabled());
  seconds(0.8f);
  EXPECT_FALSE(gate->getDialog()->isShowing());
  EXPECT_EQ(gate->getParent(), scene()) << "the gate keeps its dialog for another show";
  gate->show();
  // Showing again must enable the button that closing disabled, or the reopened gate couldn't be
  // closed with it.
  EXPECT_TRUE(gate->getLayout()->getSubBase("close")->isEnabled());
}

TEST_F(P035Test, PlayHandsTheTicketThroughAndOpensTheDoors) {
  P035* gate = P035::create(scene());
  gate->show();
  seconds(1.0f);
  ZKLayerJson* layout = gate->getLayout();
  engine::Node* hand = layout->getSubNode("hand");
  engine::Node* ticket = layout->getSubNode("ticket");
  // The starting places are stored before play is pressed, because the movements are checked as
  // offsets from them.
  const Vec2 handHome = hand->getPosition();
  const Vec2 ticketHome = ticket->getPosition();
  const Vec2 left = layout->getSubNode("doorl")->getPosition();
  const Vec2 right = layout->getSubNode("doorr")->getPosition();
  testing_support::LogCapture log;
  gate->onPlayClick();
  gate->onPlayClick();  // debounced
  // The layout is disabled during the sequence, so its buttons take no input meanwhile.
  EXPECT_FALSE(layout->isEnabled());
  // Time since the press: at 0.55 s the hand is up by 237, at 1.05 s the ticket is up by 200, and
  // at 2.45 s the hand is home and each door has moved 150 outwards.
  seconds(0.55f);
  EXPECT_EQ(hand->getPosition(), handHome + Vec2(0, 237));
  seconds(0.5f);
  EXPECT_EQ(ticket->getPosition(), ticketHome + Vec2(0, 200));
  seconds(1.4f);
  EXPECT_EQ(hand->getPosition(), handHome);
  EXPECT_EQ(layout->getSubNode("doorl")->getPosition(), left + Vec2(-150, 0));
  EXPECT_EQ(layout->getSubNode("doorr")->getPosition(), right + Vec2(150, 0));
  EXPECT_TRUE(log.contains("the ticket booth is not registered")) << "nothing to go to in this program";
}

TEST_F(P035Test, QuitAsksInTheGatesOwnWordsAndYesLeaves) {
  // Confirms that the configuration holds no such message, so the text checked below has to be the
  // gate's own.
  EXPECT_EQ(ConfigDataTemplate<MessageTemplate>::Tem("poppy:leave"), nullptr);
  P035* gate = P035::create(scene());
  int left = 0;
  gate->setOnLeaveClick([&] { ++left; });
  gate->show();
  seconds(1.0f);

  gate->onQuitClick();
  P042* ask = question(gate);
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->getPopupType(), kPopupTypeYesNo);
  EXPECT_FALSE(P035::leaveQuestion().empty());
  EXPECT_EQ(ask->getTextLabel()->getString(), P035::leaveQuestion());
  EXPECT_EQ(ask->getDialog()->getLocalZOrder(), 1000);
  seconds(1.0f);
  ask->onNoButtonClick(ask->getNoButton(), nullptr);
  EXPECT_EQ(left, 0);
  EXPECT_TRUE(gate->getDialog()->isShowing());
  // Gives the answered question time to close, so that the next search finds the new one.
  seconds(1.0f);

  gate->onQuitClick();
  // Looked up again because the first popup goes away with its dialog.
  ask = question(gate);
  ASSERT_NE(ask, nullptr);
  seconds(1.0f);
  ask->onYesButtonClick(ask->getYesButton(), nullptr);
  // The leave callback runs at once on Yes; the gate is checked only after its closing time.
  EXPECT_EQ(left, 1);
  seconds(0.8f);
  EXPECT_FALSE(gate->getDialog()->isShowing()) << "yes closes the gate too";
}

TEST_F(P035Test, AMissingLayoutGivesNoGate) {
  engine::FileUtils::getInstance()->setSearchPaths({});
  testing_support::LogCapture log;
  EXPECT_EQ(P035::create(scene()), nullptr);
  // A failed create must leave nothing behind in the parent.
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  EXPECT_TRUE(log.contains("p035_prepare.json"));
}

}  // namespace
