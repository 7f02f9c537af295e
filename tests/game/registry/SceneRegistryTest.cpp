// The scene registry: entries registered while the program loads from a library nothing
// refers to, the first entry of a number kept, and numbers without a scene.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "game/PLoader.h"
#include "tests/support/LogCapture.h"

namespace {

engine::Node* createLocal(void*) { return nullptr; }
void preloadLocal() {}

TEST(SceneRegistryTest, ASceneRegisteredInAnotherLibraryIsFound) {
  PLoader* loader = PLoader::getLoader(900);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->getGameNumber(), 900);
  EXPECT_EQ(loader->getAsyncLoadSceneSelector(), nullptr);
  int data = 5;
  engine::RefPtr<engine::Node> scene(loader->getCreateSceneSelector()(&data));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getName(), "first");
  EXPECT_EQ(scene->getUserData(), &data);  // the opaque scene data reaches the scene
  engine::AutoreleasePool::getInstance().clear();
}

TEST(SceneRegistryTest, TheFirstRegistrationOfANumberWins) {
  PLoader* loader = PLoader::getLoader(901);
  ASSERT_NE(loader, nullptr);
  engine::RefPtr<engine::Node> scene(loader->getCreateSceneSelector()(nullptr));
  EXPECT_EQ(scene->getName(), "first");
  testing_support::LogCapture log;
  ASSERT_NE(loader->getAsyncLoadSceneSelector(), nullptr);
  loader->getAsyncLoadSceneSelector()();
  EXPECT_TRUE(log.contains("test scene 901"));

  {
    // A later entry of a registered number is never found, and going away leaves the first.
    PLoader late(static_cast<GameNumber>(900), createLocal, preloadLocal);
    EXPECT_NE(PLoader::getLoader(900), &late);
  }
  EXPECT_NE(PLoader::getLoader(900), nullptr);
  EXPECT_EQ(PLoader::getLoader(900)->getCreateSceneSelector()(nullptr)->getName(), "first");
  engine::AutoreleasePool::getInstance().clear();
}

TEST(SceneRegistryTest, AnEntryThatGoesAwayIsNoLongerFound) {
  {
    PLoader temporary(static_cast<GameNumber>(950), createLocal, nullptr);
    EXPECT_EQ(PLoader::getLoader(950), &temporary);
  }
  EXPECT_EQ(PLoader::getLoader(950), nullptr);
}

TEST(SceneRegistryTest, NumbersWithoutAnEntryGiveNull) {
  for (int number : {int(kGameNumberP033), 0, -1, 29, 99, 1000}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(PLoader::getLoader(number), nullptr);
  }
}

TEST(SceneRegistryTest, EveryRegisteredEntryIsFoundUnderItsOwnNumber) {
  // The game's own scenes use 1..28 except 27; the tests' scenes lie above.
  for (const auto& [number, loader] : PLoader::s_loaderMap()) {
    SCOPED_TRACE(number);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getGameNumber(), number);
    EXPECT_NE(loader->getCreateSceneSelector(), nullptr);
    EXPECT_NE(number, kGameNumberP033);
    EXPECT_TRUE((number >= 1 && number <= 28) || number >= 900);
  }
}

}  // namespace
