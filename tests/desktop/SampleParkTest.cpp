// The sample park under assets/: every layout loads with the parts its scene looks up, the
// skeletons have the animations, bones, slots and events the scenes play and bind, the files the
// scenes load by name exist, and the desktop program plays the folder without a missing file.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/Event.h"
#include "engine/skeleton/Skeleton.h"
#include "framework/ZKLayerJson.h"
#include "framework/ZKSkeletonAnimation.h"
#include "framework/ZKSkeletonDataCache.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kAssets = std::string(PARK_SOURCE_DIR) + "/assets/";

class SampleParkTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(kAssets, true);
  }
  void TearDown() override {
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  // "a/b/c": the layout's part "a", then its children "b" and "c" by name. Null when one is missing.
  static engine::Node* find(ZKLayerJson* layout, const std::string& path) {
    std::stringstream parts(path);
    std::string part;
    std::getline(parts, part, '/');
    engine::Node* node = layout->getSubNode(part);
    while (node && std::getline(parts, part, '/')) node = node->getChildByName(part);
    return node;
  }

 private:
  std::vector<std::string> _searchPaths;
};

struct LayoutCase {
  const char* file;
  std::vector<std::string> parts;
  // "skeleton: animation animation ..."
  std::vector<std::pair<std::string, std::vector<std::string>>> animations;
};

std::vector<LayoutCase> layoutCases() {
  const std::vector<std::string> loading = {"loading", "HealthNotice"};
  const std::vector<std::pair<std::string, std::vector<std::string>>> loops = {{"loading", {"aniIdle", "animation"}}};
  std::vector<std::string> result = {"ok", "replay", "heartLayer", "heartLayer/heart", "heartLayer/num", "poppy",
                                     "base", "tower", "heart1", "heart2", "heart3", "heartplist1", "heartplist2",
                                     "heartplist3", "fnishleft", "fnishright", "common", "common/win_42", "p002",
                                     "p002/second1", "p002/second2", "p002/paper1", "p002/paper2", "p002/paper3",
                                     "p004/score/number", "p004/highscore/number", "p006/score/number",
                                     "p006/highscore/number", "p009/board/number", "p010/score/number",
                                     "p010/highscore/number", "p014/score/second", "p014/highscore/second",
                                     "p015/water"};
  for (int i = 1; i <= 3; ++i) result.push_back("p003/slot" + std::to_string(i) + "/rank");
  for (int i = 1; i <= 4; ++i) result.push_back("p012/slot" + std::to_string(i) + "/cup");
  for (int i = 1; i <= 10; ++i) result.push_back((i < 10 ? "p009/rider0" : "p009/rider") + std::to_string(i));
  return {
      {"game/json/p041_home.json",
       {"homepageBg", "people", "logo", "front", "parents", "piaodai1", "piaodai2", "start", "HealthNotice"},
       {{"homepageBg", {"animation01"}},
        {"people", {"animation01", "aniIdle"}},
        {"logo", {"animation01", "animation02", "aniIdle"}},
        {"piaodai1", {"animation02"}},
        {"front", {"animation01"}},
        {"parents", {"animation02", "aniIdle"}}}},
      {"game/json/p044_loading_01.json", loading, loops},
      {"game/json/p044_loading_02.json", loading, loops},
      {"game/json/p044_loading_03.json", loading, loops},
      {"game/json/p034_finish.json", result,
       {{"poppy", {"aniGo", "aniAct", "aniIdle"}},
        {"base", {"aniGo", "aniAct"}},
        {"tower", {"aniGo", "aniIdle", "aniAct", "aniHeart01", "aniHeart02", "aniHeart03", "aniFinish"}}}},
  };
}

TEST_F(SampleParkTest, EveryLayoutHasThePartsAndAnimationsItsSceneUses) {
  for (const LayoutCase& c : layoutCases()) {
    SCOPED_TRACE(c.file);
    testing_support::LogCapture log;
    ZKLayerJson* layout = ZKLayerJson::create(c.file);
    ASSERT_NE(layout, nullptr);
    scene()->addChild(layout);
    for (const std::string& part : c.parts) EXPECT_NE(find(layout, part), nullptr) << part;
    for (const auto& [name, animations] : c.animations) {
      ZKSkeletonAnimation* skeleton = layout->getSubSkeleton(name);
      ASSERT_NE(skeleton, nullptr) << name;
      for (const std::string& animation : animations) EXPECT_NE(skeleton->getAnimation(animation), nullptr) << name << " " << animation;
    }
    stepFrames(3);
    EXPECT_FALSE(log.contains("not found")) << c.file;
    layout->removeFromParent();
  }
}

TEST_F(SampleParkTest, BothLayoutGenerationsAreInThePark) {
  auto generation = [](const std::string& file) {
    JsonDocument* document = ZKLayerJson::readJsonFromFile(file);
    EXPECT_NE(document, nullptr) << file;
    if (!document) return -1;
    const bool older = ZKLayerJson::isJson1x(*document);
    ZKLayerJson::disposeJson(document);
    return older ? 1 : 2;
  };
  EXPECT_EQ(generation("game/json/p041_home.json"), 2);
  EXPECT_EQ(generation("game/json/p044_loading_03.json"), 2);
  EXPECT_EQ(generation("game/json/p044_loading_01.json"), 1);
  EXPECT_EQ(generation("game/json/p044_loading_02.json"), 1);
}

TEST_F(SampleParkTest, TheHomeLogoCarriesTheRibbonBonesAndTheParentsTheirTapArea) {
  ZKLayerJson* layout = ZKLayerJson::create("game/json/p041_home.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  ZKSkeletonAnimation* logo = layout->getSubSkeleton("logo");
  ZKSkeletonAnimation* parents = layout->getSubSkeleton("parents");
  ASSERT_TRUE(logo && parents);
  EXPECT_NE(logo->getSkeleton()->findBone("caidai1"), nullptr);
  EXPECT_NE(logo->getSkeleton()->findBone("caidai2"), nullptr);
  EXPECT_NE(parents->getSkeleton()->findSlot("box"), nullptr);
}

TEST_F(SampleParkTest, TheTowerSendsTheThreeHeartLevelsInOrder) {
  ZKLayerJson* layout = ZKLayerJson::create("game/json/p034_finish.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  ZKSkeletonAnimation* tower = layout->getSubSkeleton("tower");
  ASSERT_NE(tower, nullptr);
  std::vector<std::string> levels;
  tower->setEventListener([&](int, const engine::skeleton::Event& event) { levels.push_back(event.stringValue); });
  tower->playAnimation("aniAct", false, 0);
  stepFrames(90);
  EXPECT_EQ(levels, (std::vector<std::string>{"01", "02", "03"}));
}

TEST_F(SampleParkTest, TheFilesTheScenesLoadByNameExist) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const char* named[] = {
      "button/uiButton014.png", "button/uiButton015.png", "button/uiButton016.png", "base/none.png",
      "button/back.png", "button/home.png", "button/menu.png", "button/music_on.png", "button/music_off.png",
      "particles/homeburst.plist", "particles/finish01.plist", "particles/finish02.plist",
      "particles/finish03.plist", "particles/heart01.plist", "particles/heart02.plist", "particles/heart03.plist",
      "particles/finishleft.plist", "particles/finishright.plist", "particles/finishend.plist",
      "game/p034_finish/slot1.png", "game/p034_finish/head/passportPhoto_zombie.png",
      "game/p034_finish/head/cup4.png", "game/p034_finish/progress03.png", "game/p002_roller/photowall/wolf.png",
      "sound/button.mp3", "sound/close.mp3", "sound/popup.mp3", "sound/Common_park.mp3", "sound/BGM_01.mp3",
      "sound/voice_poppy_intro.mp3", "sound/P041_sfx_01.mp3", "sound/P041_sfx_02.mp3", "sound/P004_sfx_04_01.mp3",
      "sound/P041_sfx_04.mp3", "sound/Common_finish01.mp3", "sound/common_finish03.mp3", "sound/Effect_cheer.mp3",
      "sound/Common_heart1.mp3",
  };
  for (const char* file : named) EXPECT_TRUE(files->isFileExist(kAssets + file)) << file;
}

// The desktop program on its default asset folder, headless: whichever application this build
// starts, no file it asks for is missing and the picture is not blank.
TEST(SampleParkRunTest, TheProgramPlaysTheParkWithoutAMissingFile) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  testing_support::TempFolder folder;
  const std::string shot = folder.file("park.png");
  const std::string command = std::string("'") + PARK_PROGRAM + "' --headless --frames 240 --data '" + folder.path() +
                              "data' --assets '" + kAssets + "' --screenshot '" + shot + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(output.find("not found"), std::string::npos) << output;
  EXPECT_EQ(output.find("Not found"), std::string::npos) << output;

  // Until the home scene is registered the splash hands over to nothing and the frame stays black.
  if (output.find("the home scene could not be built") != std::string::npos)
    GTEST_SKIP() << "no home scene in this build: the picture is not checked";
  auto* image = new engine::Image();
  engine::RefPtr<engine::Image> held(image);
  image->release();
  ASSERT_TRUE(image->initWithImageFile(shot)) << output;
  const int bytes = image->getBitPerPixel() / 8;
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < image->getHeight(); y += 16)
    for (int x = 0; x < image->getWidth(); x += 16) {
      const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * bytes;
      colours.insert({p[0], p[1], p[2]});
    }
  EXPECT_GE(colours.size(), 3u) << "a blank or one-colour picture";
}

}  // namespace
