// The pot filling played on the sample park: rubbing the kernels off the cob (several in one
// move, the last one's tone, the corn leaving only after the last has landed), dragging the
// flavourings by clone (one released away from the pot comes back; the next can go while a
// pour still plays), and the one hand-over to the machine.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/PLoader.h"
#include "game/toolkit/YqUserObject.h"
#include "minigames/stalls/popcorn/CornElemCg.h"
#include "minigames/stalls/popcorn/GoodCg.h"
#include "minigames/stalls/popcorn/P010.h"
#include "minigames/stalls/popcorn/P0102.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "tests/minigames/stalls/popcorn/PotFillingFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Vec2;
using popcorn_play::worldOf;

const char* const kKernelSound = "sound/P010_sfx_02.mp3";

class PotFillingRoadTest : public popcorn_test::PotFillingTest {
 protected:
  P010* openCob() {
    P010* scene = show<P010>(15);
    if (!scene) return nullptr;
    EXPECT_TRUE(popcorn_play::stepUntil(
        stepper(), [&] { return popcorn_play::restsAt(scene->getCob()->getParent(), scene->sceneJson->getSubNode("cornMoveIn")); },
        600));
    return scene;
  }
  // Rubs every kernel off and waits for the plate and the flavourings.
  void toFlavourings(P010* scene) {
    for (int rub = 0; rub < 4 && !scene->allCornElementTouch(); ++rub) popcorn_play::rubAllKernels(scene, stepper());
    ZKLayerJson* layout = scene->sceneJson;
    ASSERT_TRUE(popcorn_play::stepUntil(stepper(), [&] {
      return popcorn_play::restsAt(layout->getSubNode("plate"), layout->getSubNode("plateMoveIn"));
    }, 600));
  }
  static ZKSprite* cloneOf(ZKSprite* flavouring) {
    auto* record = dynamic_cast<YqUserObject*>(flavouring->getUserObject());
    return record ? dynamic_cast<ZKSprite*>(record->getCloneNode()) : nullptr;
  }
};

TEST_F(PotFillingRoadTest, OneMoveBetweenTwoKernelsKnocksOffBothAndTheLastOneRingsTheTone) {
  P010* scene = openCob();
  ASSERT_NE(scene, nullptr);
  const auto& kernels = scene->getKernels();
  ASSERT_EQ(kernels.size(), 64u);
  shot("01_cob.png");

  // The point half-way between the first two kernels lies on both pictures.
  clearPlayed();
  press(0, worldOf(kernels[0]).lerp(worldOf(kernels[1]), 0.5f));
  EXPECT_TRUE(popcorn_play::kernelTouched(kernels[0]));
  EXPECT_TRUE(popcorn_play::kernelTouched(kernels[1]));
  EXPECT_FALSE(popcorn_play::kernelTouched(kernels[2]));
  EXPECT_EQ(kernels[0]->getLocalZOrder(), 1000) << "a falling kernel goes over the others";
  // Both asked for their knock; the key's own group lets one through per 0.1 s.
  EXPECT_EQ(timesPlayed(kKernelSound), 1);
  stepFrames(15);
  move(0, worldOf(kernels[2]).lerp(worldOf(kernels[3]), 0.5f));
  EXPECT_TRUE(popcorn_play::kernelTouched(kernels[2]) && popcorn_play::kernelTouched(kernels[3]));
  EXPECT_EQ(timesPlayed(kKernelSound), 2) << "a later move is heard again";
  release(0, worldOf(kernels[3]));

  // Each falls 0.7 s to the drop line, then is hidden and counted as landed.
  stepFrames(44);
  const float dropY = worldOf(scene->sceneJson->getSubNode("cornDropPosY")).y;
  for (int i = 0; i < 4; ++i) {
    auto* config = dynamic_cast<CornElemCg*>(kernels[static_cast<size_t>(i)]->getUserObject());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->id, i + 1);
    EXPECT_TRUE(config->landed) << i;
    EXPECT_FALSE(kernels[static_cast<size_t>(i)]->isVisible());
    EXPECT_NEAR(worldOf(kernels[static_cast<size_t>(i)]).y, dropY, 1);
  }

  // All but the last: no tone yet. The last one's fall starts the tone, and the corn only
  // leaves once it has landed.
  Vec2 last;
  testing_support::Touches touches;
  bool pressed = false;
  for (size_t i = 4; i + 1 < kernels.size(); ++i) {
    last = worldOf(kernels[i]);
    if (!pressed) touches.press(0, last); else touches.move(0, last);
    pressed = true;
    stepFrames(1);
  }
  touches.release(0, last);
  stepFrames(50);
  EXPECT_FALSE(scene->allCornElementTouch());
  const std::string tone0 = "sound/voice_poppy_tone0";
  auto tones = [&] {
    int n = 0;
    for (const std::string& key : played) n += ZKUtils::getEffectFileNameByKey(key).rfind(tone0, 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(tones(), 0);
  engine::Node* corn = scene->getCob()->getParent();
  const Vec2 cornIn = corn->getPosition();
  tap(worldOf(kernels.back()));
  EXPECT_TRUE(scene->allCornElementTouch());
  stepFrames(1);
  EXPECT_EQ(tones(), 1) << "the tone comes as the last kernel starts to fall";
  stepFrames(29);
  EXPECT_FALSE(scene->allCornElementDrop());
  EXPECT_EQ(corn->getPosition(), cornIn) << "the corn waits for the last kernel";
  stepFrames(15);
  EXPECT_TRUE(scene->allCornElementDrop());
  stepFrames(40);
  EXPECT_NE(corn->getPosition(), cornIn) << "then it leaves";
}

TEST_F(PotFillingRoadTest, AFlavouringLetGoAwayFromThePotComesBackAndTheNextMayGoWhileAPourPlays) {
  P010* scene = openCob();
  ASSERT_NE(scene, nullptr);
  engine::RefPtr<P010> keep(scene);
  toFlavourings(scene);
  ZKSprite* oil = scene->getFlavourings()[0];
  ZKSprite* cream = scene->getFlavourings()[1];
  ZKSprite* caramel = scene->getFlavourings()[2];
  const Vec2 oilHome = worldOf(oil);

  // Off the pot: carried to the top of the window and let go.
  testing_support::Touches touches;
  touches.press(0, oilHome);
  stepFrames(2);
  EXPECT_FALSE(oil->isVisible()) << "the clone is carried, the flavouring hides";
  ZKSprite* clone = cloneOf(oil);
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->isVisible());
  const Vec2 away(oilHome.x, 740);
  for (int i = 1; i <= 6; ++i) {
    touches.move(0, oilHome.lerp(away, i / 6.0f));
    stepFrames(2);
  }
  touches.release(0, away);
  stepFrames(30);
  EXPECT_TRUE(oil->isVisible());
  EXPECT_FALSE(clone->isVisible());
  EXPECT_LT(worldOf(oil).distance(oilHome), 1) << "back at its place";
  EXPECT_FALSE(P010::goodOf(oil)->pouring);
  EXPECT_GT(scene->getHand()->getNumberOfRunningActions(), 0u) << "the flavouring hint starts again";
  shot("02_flavourings.png");

  // Onto the pot: the clone is taken to the pot, the pour skeleton plays under it.
  popcorn_play::dragOntoPot(scene, oil, stepper());
  GoodCg* oilGood = P010::goodOf(oil);
  EXPECT_TRUE(oilGood->pouring);
  EXPECT_TRUE(scene->isPouring()) << "no other flavouring while one is carried to the pot";
  touches.press(0, worldOf(cream));
  stepFrames(1);
  EXPECT_TRUE(cream->isVisible()) << "refused while the oil goes to the pot";
  touches.release(0, worldOf(cream));
  stepFrames(35);
  EXPECT_TRUE(oilGood->done);
  EXPECT_FALSE(scene->isPouring());
  auto pours = [&] {
    int n = 0;
    for (engine::Node* child : scene->getPotTop()->getParent()->getChildren())
      n += dynamic_cast<ZKSkeletonAnimation*>(child) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(pours(), 1);
  shot("03_pour.png");
  // The hint never points at the poured oil.
  for (int i = 0; i < 6; ++i) {
    scene->handInstruction(true, 3);
    EXPECT_NE(scene->getHintedFlavouring(), oil);
  }

  // The cream goes while the oil's pour still plays.
  popcorn_play::dragOntoPot(scene, cream, stepper());
  EXPECT_TRUE(P010::goodOf(cream)->pouring);
  stepFrames(35);
  EXPECT_EQ(pours(), 2) << "both pours play at once";
  popcorn_play::dragOntoPot(scene, caramel, stepper());
  stepFrames(35);
  EXPECT_TRUE(scene->allGoodElementPutOk());
  EXPECT_TRUE(scene->isFinishing());
  EXPECT_EQ(scene->getNextGameCount(), 0) << "3 s before the machine";
  stepFrames(20);
  scene->gameWillOver();
  setDrawing(false);
  stepFrames(240);
  EXPECT_EQ(scene->getNextGameCount(), 1) << "one machine, however often the end is asked for";
}

TEST_F(PotFillingRoadTest, PlayedThroughItHandsOverToTheMachineOnceAndTheMachineToTheSwiping) {
  testing_support::LogCapture log;
  P010* scene = show<P010>(15);
  ASSERT_NE(scene, nullptr);
  engine::RefPtr<P010> keep(scene);
  setDrawing(false);
  P0102* machine = popcorn_play::playPotFilling(scene, stepper());
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(machine->sceneData, nullptr);
  // Asked again after the hand-over, the end does nothing.
  scene->gameWillOver();
  stepFrames(240);
  EXPECT_EQ(scene->getNextGameCount(), 1);
  EXPECT_EQ(popcorn_play::runningScene<P0102>(), machine);
  EXPECT_NE(popcorn_play::playMachine(machine, stepper()), nullptr);
  for (const auto& line : log.lines()) {
    for (const char* missing : {"not found", "cannot", "lacks", "no pour", "unknown", "no sound row"})
      EXPECT_EQ(line.message.find(missing), std::string::npos) << line.message;
  }
}

TEST_F(PotFillingRoadTest, AMissingLayoutGivesNoScene) {
  engine::FileUtils::getInstance()->setSearchPaths({std::string(PARK_SOURCE_DIR) + "/tests/"});
  testing_support::LogCapture log;
  EXPECT_EQ(PLoader::getLoader(15)->getCreateSceneSelector()(nullptr), nullptr);
  EXPECT_EQ(PLoader::getLoader(16)->getCreateSceneSelector()(nullptr), nullptr);
  EXPECT_TRUE(log.contains("p010_popcorn_01.json"));
  EXPECT_TRUE(log.contains("p010_popcorn_02.json"));
}

// The park's layout with the named node renamed, first in the search path.
void writeLayoutWithout(const testing_support::TempFolder& folder, const std::string& layout, const std::string& node) {
  std::ifstream in(std::string(PARK_SOURCE_DIR) + "/assets/" + layout);
  std::stringstream text;
  text << in.rdbuf();
  std::string json = text.str();
  const std::string name = "\"Name\": \"" + node + "\"";
  const size_t at = json.find(name);
  ASSERT_NE(at, std::string::npos) << node;
  json.replace(at, name.size(), "\"Name\": \"gone\"");
  std::filesystem::create_directories(std::filesystem::path(folder.file(layout)).parent_path());
  std::ofstream(folder.file(layout)) << json;
}

TEST_F(PotFillingRoadTest, ALayoutWithoutAPartTheSceneNeedsGivesNoScene) {
  struct Case {
    int number;
    const char* layout;
    const char* node;
  } cases[] = {{15, "game/json/p010_popcorn_01.json", "nibleta_64"},
               {15, "game/json/p010_popcorn_01.json", "goodCrashErea"},
               {16, "game/json/p010_popcorn_02.json", "doorAmn"},
               {16, "game/json/p010_popcorn_02.json", "pot02"}};
  for (const Case& c : cases) {
    testing_support::TempFolder folder;
    writeLayoutWithout(folder, c.layout, c.node);
    engine::FileUtils::getInstance()->setSearchPaths({folder.path(), std::string(PARK_SOURCE_DIR) + "/assets/"});
    testing_support::LogCapture log;
    EXPECT_EQ(PLoader::getLoader(c.number)->getCreateSceneSelector()(nullptr), nullptr) << c.node;
    EXPECT_TRUE(log.contains(std::string("lacks ") + c.node)) << c.node;
  }
}

}  // namespace
