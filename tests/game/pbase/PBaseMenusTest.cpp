// The hub's popup menu, the info dialog and the photo preview of the scene base.
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "tests/game/pbase/SceneBaseFixture.h"
#include "uikit/TQModalDialog.h"
#include "uikit/TQPopupMenu.h"
#include "uikit/TQSnapshotLayer.h"

namespace scene_test {
namespace {

class PBaseMenusTest : public SceneBaseTest {
 protected:
  // The info dialog in the running scene, or null.
  TQModalDialog* infoDialog() const {
    // The info dialog hangs in the scene beside the game layer, not under it, so the game's own
    // children would not show it.
    for (engine::Node* child : runningScene()->getChildren())
      if (auto* dialog = dynamic_cast<TQModalDialog*>(child)) return dialog;
    return nullptr;
  }
};

TEST_F(PBaseMenusTest, HubMenuButtonsByStore) {
  struct Case {
    const char* store;
    const char* channel;
    const char* moreGames;
    bool rate;
    bool more;
  };
  // The last row has the same store as the first but another channel, and loses the rate button:
  // the store name alone does not decide.
  const Case cases[] = {
      {"Google", "", "1", true, true},
      {"review", "", "1", false, true},
      {"Huawei_Store", "", "0", false, false},
      {"Google", "XIAOMI", "0", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.store << " " << c.channel);
    // The bridge starts afresh for each row, and the answers are set before show() builds the menu
    // from them.
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::start();
    host->setAnswer(HostAction::GetStoreName, c.store);
    host->setAnswer(HostAction::GetChannel, c.channel);
    host->setAnswer(HostAction::IsMoreGameEnabled, c.moreGames);
    StubGame* hub = show(25);
    TQPopupMenu* menu = hub->popupMenu;
    ASSERT_NE(menu, nullptr);
    ZKButton* main = menu->getButtonByTag(3101);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->getPosition(), engine::Vec2(60, 768 - 60));
    EXPECT_EQ(main->getLocalZOrder(), 100);
    for (int tag : {3105, 3102, 109}) EXPECT_NE(menu->getButtonByTag(tag), nullptr) << tag;
    EXPECT_EQ(menu->getButtonByTag(111) != nullptr, c.rate);
    EXPECT_EQ(menu->getButtonByTag(125) != nullptr, c.more);
    EXPECT_TRUE(menu->isAutoCloseMenu());
  }
}

TEST_F(PBaseMenusTest, HubMenuLeadsHomeAndToTheHub) {
  registerGame(28);
  registerGame(25);
  StubGame* hub = show(25);
  // The handler is called directly, so the menu need not be opened and no touch has to land on the
  // button.
  hub->onPopupMenuClick(hub->popupMenu->getButtonByTag(3105), nullptr);
  ASSERT_NE(untilGameShown(28), nullptr);

  hub = show(25);
  ZKButton* back = ZKButton::create("button/back.png");
  // This button belongs to no menu. The handler goes by the tag, so a bare button with 3103 is
  // enough, and it reloads the hub although the hub is already running.
  back->setTag(3103);
  hub->onPopupMenuClick(back, nullptr);
  EXPECT_TRUE(Loading::s_isLoading);
  ASSERT_NE(untilGameShown(25), nullptr);
}

TEST_F(PBaseMenusTest, InfoDialogClosesWithItsButtonAndTheBackKey) {
  host->setAnswer(HostAction::GetAppVersion, "1.2.3");
  StubGame* hub = show(25);
  hub->showInfoDialog();
  TQModalDialog* dialog = infoDialog();
  ASSERT_NE(dialog, nullptr);
  auto* layout = dynamic_cast<ZKLayerJson*>(dialog->getContentNode());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->getSubNode("close")->getTag(), 3103);
  stepSeconds(1.0f);

  // The click is raised on the node itself, without a touch. The mail must carry the version
  // answered above.
  ZKBase::convertToZKBase(layout->getSubNode("contactUs"))->doEventClick(layout->getSubNode("contactUs"), nullptr);
  const auto mails = host->payloads(HostAction::SendEMail);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].find("1.2.3"), std::string::npos) << mails[0];

  typeKey(engine::KeyCode::KEY_BACK);  // presses "close"
  stepSeconds(1.0f);
  // The dialog is looked up again because the old pointer may dangle once the dialog has been
  // removed.
  EXPECT_EQ(infoDialog(), nullptr) << "closed and removed";
  EXPECT_FALSE(Loading::s_isLoading);
}

TEST_F(PBaseMenusTest, PhotoPreviewHidesTheTopOverlayUntilClosed) {
  StubGame* hub = show(25);
  stepFrames(2);
  // Showing the hub has already asked for a banner. Clearing the calls here, and again before
  // closing, ties each banner check to the step just before it.
  host->clearCalls();
  hub->showSnapshot(nullptr);
  EXPECT_FALSE(hub->topLayer->isVisible());
  EXPECT_FALSE(hub->popupMenu->isVisible());
  EXPECT_TRUE(host->wasCalled(HostAction::HideBannerAd));
  EXPECT_TRUE(hub->snapshotLayer->isVisible());
  stepSeconds(1.0f);  // past the flash

  host->clearCalls();
  hub->onSnapshotClick(hub->snapshotLayer->getCloseButton(), nullptr);
  EXPECT_TRUE(hub->topLayer->isVisible());
  EXPECT_TRUE(hub->popupMenu->isVisible());
  EXPECT_TRUE(host->wasCalled(HostAction::ShowBannerAd));
  const auto interstitials = host->payloads(HostAction::ShowInterstitial);
  // Closing the preview asks for exactly one interstitial, with "0" as its payload.
  ASSERT_EQ(interstitials.size(), 1u);
  EXPECT_EQ(interstitials[0], "0");
}

}  // namespace
}  // namespace scene_test
