// The developer's test menu reaches the valuables scene through the real scene registry.
#include <gtest/gtest.h>

#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "game/TestGameMenu.h"
#include "minigames/rides/ticket_booth/P00101.h"
#include "tests/minigames/rides/ticket_booth/BoothFixture.h"

namespace {

// Presses the test menu's item with tag 2 and steps frames until the valuables scene is shown and
// loading is over.
class BoothTestMenuTest : public booth_test::BoothTest {};

TEST_F(BoothTestMenuTest, NumberTwoOpensTheValuablesScene) {
  TestGameMenu* layer = TestGameMenu::show();
  ASSERT_NE(layer, nullptr);
  engine::MenuItem* two = nullptr;
  // A later menu without an item 2 would set the pointer back to null, so this relies on the item
  // being in the last menu.
  for (engine::Node* child : layer->getChildren())
    if (auto* menu = dynamic_cast<engine::Menu*>(child)) two = menu->getChildByTag<engine::MenuItem*>(2);
  ASSERT_NE(two, nullptr);
  two->activate();
  EXPECT_TRUE(stepUntil([&] { return shown<P00101>() != nullptr && !Loading::s_isLoading; }));
}

}  // namespace
