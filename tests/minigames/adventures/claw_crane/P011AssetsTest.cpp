// The sample park's claw crane: the layout holds every part the scene fetches, every prize of
// the table has its picture and shape, and opening the scene logs no missing file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/toolkit/physics/PhysicsLoader.h"
#include "tests/minigames/adventures/claw_crane/ClawCraneFixture.h"
#include "tests/support/LogCapture.h"

namespace claw_test {
namespace {

// Opens the real crane once and then only looks things up: named nodes in its layout, shapes in
// the physics loader, picture files on the search path. No turn is played. The log capture is made
// before the crane is opened, because the closing checks read what was logged while the scene was
// being built.
class P011AssetsTest : public ClawCraneTest {};

TEST_F(P011AssetsTest, TheLayoutShapesAndPicturesHaveWhatTheSceneFetches) {
  testing_support::LogCapture log;
  P011* crane = openSettled();
  ASSERT_NE(crane, nullptr);
  for (const char* name : {"point", "main1", "main2", "hook1", "hook2", "Buttonleft", "Buttonright", "stick1",
                           "stick1_down", "Buttonstart", "change", "toys", "time", "heartLayer", "heartNum",
                           "curtainLayer", "light"})
    EXPECT_NE(part(crane, name), nullptr) << name;
  for (int stage = 1; stage <= 5; ++stage) {
    engine::Node* layer = part(crane, "stage" + std::to_string(stage));
    // Stops the test here on a missing stage, since the lookups below go through this pointer.
    ASSERT_NE(layer, nullptr) << stage;
    for (const char* sub : {"blocklayer", "itemlayer", "arrowlayer", "particle01"})
      EXPECT_NE(layer->getChildByName(sub), nullptr) << stage << " " << sub;
    for (int n = 1; n <= 8; ++n)
      EXPECT_NE(layer->getChildByName("itemlayer")->getChildByName("spot" + std::to_string(n)), nullptr);
  }
  EXPECT_NE(part(crane, "stage1")->getChildByName("particle02"), nullptr);
  PhysicsLoader* shapes = PhysicsLoader::getInstance();
  for (int stage = 1; stage <= 5; ++stage)
    for (int slot = 1; slot <= 8; ++slot)
      for (int id : crane->getStageList(stage, slot)) {
        // A prize id needs a shape and a picture under the same name: 204 needs the body "item204"
        // and the file item204.png. An id listed in several slots is simply checked again.
        EXPECT_NE(shapes->getBodyDef("item" + std::to_string(id)), nullptr) << id;
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist("game/p011_catch/items/item" + std::to_string(id) +
                                                                  ".png"))
            << id;
      }
  EXPECT_EQ(crane->getBlockBodies().size(), 5u);
  EXPECT_FALSE(log.contains("not found"));
  EXPECT_FALSE(log.contains("no fixtures"));
}

}  // namespace
}  // namespace claw_test
