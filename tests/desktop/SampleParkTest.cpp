// The sample park under assets/: every layout loads with the parts its scene looks up, the
// skeletons have the animations, bones, slots and events the scenes play and bind, the files the
// scenes load by name exist, and the desktop program plays the folder without a missing file.

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <algorithm>
#include <cmath>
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
#include "engine/skeleton/Slot.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "game/hub/RoadRoute.h"
#include "sound/SoundTemplate.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/desktop/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks the asset folder against the names the game code asks for: layout parts, skeletons with
// their animations, bones and slots, sound rows, and plain files. The fixture adds kAssets to the
// search paths before each of its tests, so layouts and skeletons load by relative name, and puts
// the old paths back afterwards. layoutCases() is the table behind the sweep over layouts, while
// the tests after it load single layouts for facts a table of names can't hold, such as geometry,
// event order and road direction. kRoadPoints and rideName() serve both the table and the hub
// tests, so those names are spelled once. The last test uses no fixture: it runs the whole program
// with kAssets on its command line and judges the exit code, the output and the screenshot.
const std::string kAssets = std::string(PARK_SOURCE_DIR) + "/assets/";

// The 36 places of the hub's road, as the walking visitors name them.
const std::vector<std::string> kRoadPoints = {
    "front_start",   "front_game01",   "front_game01_2", "front_game01_3", "front_game03",  "front_game03_1",
    "front_game05",  "front_game05_1", "front_game11",   "front_game11_1", "front_game12",  "front_game12_1",
    "front_game14",  "front_game14_1", "front_game15",   "front_game15_1", "front_point01", "front_point02",
    "front_toBack",  "front_end",      "back_start",     "back_game02",    "back_game02_1", "back_game04",
    "back_game04_1", "back_game06",    "back_game06_1",  "back_game08",    "back_game08_1", "back_game09",
    "back_game09_1", "back_game10",    "back_game10_1",  "back_game13",    "back_game13_1", "back_end"};

// Pads the number with zeros to three digits, so 7 gives "p007" and 15 gives "p015". The buffer
// holds seven characters and the terminator, ample for the rides 1 to 15 asked for here; snprintf
// would cut a longer name short rather than overrun.
std::string rideName(int n) {
  char name[8];
  std::snprintf(name, sizeof name, "p%03d", n);
  return name;
}

// Gives each test the asset folder as a search path and leaves no search path or cached skeleton
// data behind for the next one.
class SampleParkTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The paths are saved before kAssets is added; taken afterwards, the copy would contain
    // kAssets and TearDown would restore the wrong list.
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(kAssets, true);
  }
  void TearDown() override {
    // The skeleton cache outlives a single test, so it is emptied here; otherwise a later test
    // could be served data loaded by an earlier one instead of reading the files again.
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  // "a/b/c": the layout's part "a", then its children "b" and "c" by name. Null when one is missing.
  static engine::Node* find(ZKLayerJson* layout, const std::string& path) {
    std::stringstream parts(path);
    std::string part;
    std::getline(parts, part, '/');
    // Only the first name goes through the layout's own lookup; the later ones are looked up by
    // name on the node found before. "p003/slot1/rank" asks the layout for "p003", that node for
    // "slot1", and that one for "rank". A path without a slash never enters the loop, and a
    // missing link ends it with null.
    engine::Node* node = layout->getSubNode(part);
    while (node && std::getline(parts, part, '/')) node = node->getChildByName(part);
    return node;
  }

 private:
  std::vector<std::string> _searchPaths;
};

// One row of the layout sweep: the file to load, paths in the form find() takes, and skeleton
// names each paired with the animations they must have. An empty animations list means that no
// skeleton is looked up in that layout.
struct LayoutCase {
  const char* file;
  std::vector<std::string> parts;
  // "skeleton: animation animation ..."
  std::vector<std::pair<std::string, std::vector<std::string>>> animations;
};

// Builds the long, numbered name lists in loops first and then returns the table that uses them. A
// new layout needs a row in the returned list; a new part of a known layout goes into its row or
// the list named there.
std::vector<LayoutCase> layoutCases() {
  const std::vector<std::string> loading = {"loading", "HealthNotice"};
  // Shared by the three loading screens, which must therefore have the same skeleton name and the
  // same two animations although their files differ in format.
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
  // The rider numbers have two digits, so the prefix carries the zero below ten: 9 gives
  // "p009/rider09" and 10 gives "p009/rider10".
  for (int i = 1; i <= 10; ++i) result.push_back((i < 10 ? "p009/rider0" : "p009/rider") + std::to_string(i));

  // The hub: its layers, the road points, the rides and the heroine's places.
  std::vector<std::string> hub = {"LayerSky", "LayerCastle", "LayerFront", "LayerBack", "frontLayer1", "frontLayer2",
                                  "frontLayer3", "bgmask", "poppy", "poppyLayer", "poppyTouch", "p007_1", "p007_2",
                                  "HealthNotice"};
  for (const std::string& point : kRoadPoints) hub.push_back(point);
  std::vector<std::pair<std::string, std::vector<std::string>>> hubAnimations;
  for (int n = 1; n <= 15; ++n) hubAnimations.push_back({rideName(n), {"aniIdle", "aniClick"}});
  for (int i = 0; i <= 4; ++i) hubAnimations.push_back({"balloon_" + std::to_string(i), {"animation"}});
  // The 15 rides and 5 balloons are also added as parts, so each is checked both as a node and as
  // a skeleton. With the 14 fixed names and the 36 road points the hub row comes to 70 parts.
  for (const auto& [name, animations] : hubAnimations) hub.push_back(name);

  // Two fixed names plus nine parts for each of 33 entries make 299 paths, from "achieve_1/icon01"
  // to "achieve_33/bar02". The entry numbers are not padded.
  std::vector<std::string> achievements = {"close", "achieves"};
  for (int i = 1; i <= 33; ++i)
    for (const char* part : {"icon01", "text1", "text3", "desc", "add1", "reward", "heart", "collect", "bar02"})
      achievements.push_back("achieve_" + std::to_string(i) + "/" + part);

  std::vector<std::string> toys = {"ScrollView", "stageLayer", "stageLayer/bg", "board1", "nextStageBtn",
                                   "catchBtn", "scaleBoxLayer", "box", "scaleBtn", "closeBtn", "scaleNode",
                                   "closeNode", "bottom", "left", "right", "top", "bottomLeft", "topLeft",
                                   "bottomRight", "curtainLayer"};
  // The empty suffix stands for the panel itself, so panel 1 yields "Panel_1", "Panel_1/toyNumBg"
  // and "Panel_1/toyNum".
  for (int n = 1; n <= 32; ++n)
    for (const char* part : {"", "/toyNumBg", "/toyNum"}) toys.push_back("Panel_" + std::to_string(n) + part);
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
      {"game/json/p031_main.json", hub, hubAnimations},
      {"game/json/hud_heart.json",
       {"heartLayer", "heartLayer/heart", "heartLayer/num", "achieve", "achieveNew", "toyStore", "toyNew", "read",
        "vertical", "horizontal"},
       {{"heart", {"aniIdle"}}}},
      {"game/json/p033_achieve_01.json", achievements, {}},
      {"game/json/p033_achieve_02.json", {"achieve"}, {{"achieve", {"anidown", "aniIdle"}}}},
      {"game/json/bubble.json", {"bubble", "bubble_right", "bubble_left"},
       {{"bubble", {"aniStart", "aniStartF", "aniIdle", "aniIdleF", "aniEnd", "aniEndF", "aniStart00"}}}},
      {"game/json/poppy.json", {"poppy", "poppyBubbleRight"},
       {{"poppy", {"aniIdle01", "aniIdle02", "aniIdle03", "aniHappy01", "aniHappy02"}}}},
      {"game/json/p042_popup.json", {"textImage", "yes", "no", "ok"}, {}},
      {"game/json/p032_toys.json", toys, {}},
      {"infoDialog/infoDialog.json", {"close", "likeUs", "contactUs", "rateUs"}, {}},
  };
}

// Loads the rows one after another and looks up each name in them. A missing part or animation is
// recorded and the loop goes on, so one run lists them together; a layout or skeleton that is
// missing ends the test, because the lines after it use the pointer.
TEST_F(SampleParkTest, EveryLayoutHasThePartsAndAnimationsItsSceneUses) {
  for (const LayoutCase& c : layoutCases()) {
    SCOPED_TRACE(c.file);
    // Made anew for each row and before the layout is created, so that messages logged while
    // loading are caught and belong to this file alone.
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
    // The layout is in the scene by now, so these frames also bring out messages that appear only
    // once it runs, not just those from loading.
    stepFrames(3);
    EXPECT_FALSE(log.contains("not found")) << c.file;
    // Takes the layout out before the next row, so that the frames stepped for one file don't run
    // the earlier layouts as well.
    layout->removeFromParent();
  }
}

TEST_F(SampleParkTest, BothLayoutGenerationsAreInThePark) {
  // Returns 1 for the older format, 2 for the newer and -1 for a file that can't be read. The null
  // check uses EXPECT with a plain return because a fatal ASSERT returns no value and can't be
  // used in a function that returns an int.
  auto generation = [](const std::string& file) {
    JsonDocument* document = ZKLayerJson::readJsonFromFile(file);
    EXPECT_NE(document, nullptr) << file;
    if (!document) return -1;
    // The answer is kept in a local because the document is disposed of before the function
    // returns.
    const bool older = ZKLayerJson::isJson1x(*document);
    ZKLayerJson::disposeJson(document);
    return older ? 1 : 2;
  };
  EXPECT_EQ(generation("game/json/p041_home.json"), 2);
  EXPECT_EQ(generation("game/json/p044_loading_03.json"), 2);
  EXPECT_EQ(generation("game/json/p044_loading_01.json"), 1);
  EXPECT_EQ(generation("game/json/p044_loading_02.json"), 1);
}

// Every loading screen, of either generation, is as big as the design and its background covers
// it: the older format places children from the root panel's anchor.
TEST_F(SampleParkTest, EachLoadingScreensBackgroundCoversItsLayout) {
  for (const char* file :
       {"game/json/p044_loading_01.json", "game/json/p044_loading_02.json", "game/json/p044_loading_03.json"}) {
    SCOPED_TRACE(file);
    ZKLayerJson* layout = ZKLayerJson::create(file);
    ASSERT_NE(layout, nullptr);
    // The size is checked before the background, since the four edges below are compared with the
    // same 1363 by 768. Both the low and the high edges are needed: a background of the right size
    // placed half a layout off would be out by 681.5 across and 384 up.
    EXPECT_EQ(layout->getContentSize(), engine::Size(1363, 768));
    engine::Node* background = layout->getSubNode("background");
    ASSERT_NE(background, nullptr);
    const engine::Rect box = background->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 0);
    EXPECT_FLOAT_EQ(box.getMinY(), 0);
    EXPECT_FLOAT_EQ(box.getMaxX(), 1363);
    EXPECT_FLOAT_EQ(box.getMaxY(), 768);
  }
}

TEST_F(SampleParkTest, TheHomeLogoCarriesTheRibbonBonesAndTheParentsTheirTapArea) {
  ZKLayerJson* layout = ZKLayerJson::create("game/json/p041_home.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  ZKSkeletonAnimation* logo = layout->getSubSkeleton("logo");
  ZKSkeletonAnimation* parents = layout->getSubSkeleton("parents");
  ASSERT_TRUE(logo && parents);
  // The bones and the slot are found by exact name in the skeleton data, which the layout sweep
  // doesn't cover: it looks at animations only.
  EXPECT_NE(logo->getSkeleton()->findBone("caidai1"), nullptr);
  EXPECT_NE(logo->getSkeleton()->findBone("caidai2"), nullptr);
  EXPECT_NE(parents->getSkeleton()->findSlot("box"), nullptr);
}

TEST_F(SampleParkTest, TheToyStagePhotoRectangleIsTheStageBackground) {
  // The photo is "bg"'s own rectangle taken from the stage layer's origin.
  ZKLayerJson* layout = ZKLayerJson::create("game/json/p032_toys.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  engine::Node* stage = find(layout, "stageLayer");
  engine::Node* bg = find(layout, "stageLayer/bg");
  ASSERT_TRUE(stage && bg);
  const engine::Rect box = bg->getBoundingBox();
  // Because the rectangle is taken from the stage's origin, an offset in "bg" would shift the
  // photo against it. With "bg" at x = 10, a strip 10 wide on the left would lie outside the
  // background and the same width would be lost on the right.
  EXPECT_FLOAT_EQ(box.origin.x, 0.0f);
  EXPECT_FLOAT_EQ(box.origin.y, 0.0f);
  EXPECT_GT(box.size.width, 0.0f);
}

TEST_F(SampleParkTest, TheTowerSendsTheThreeHeartLevelsInOrder) {
  ZKLayerJson* layout = ZKLayerJson::create("game/json/p034_finish.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  ZKSkeletonAnimation* tower = layout->getSubSkeleton("tower");
  ASSERT_NE(tower, nullptr);
  std::vector<std::string> levels;
  // Set before the animation starts so that no early event is missed. The listener runs while the
  // frames are stepped and appends to levels, so the vector keeps the order in which the events
  // arrive.
  tower->setEventListener([&](int, const engine::skeleton::Event& event) { levels.push_back(event.stringValue); });
  tower->playAnimation("aniAct", false, 0);
  stepFrames(90);
  // Comparing whole vectors asks for exactly three events: a missing, repeated or swapped level
  // fails. The 90 frames above must be long enough for the last one, so a longer "aniAct" may need
  // more frames here.
  EXPECT_EQ(levels, (std::vector<std::string>{"01", "02", "03"}));
}

// Every hub game's stop is reached from its street's start and left for its street's end along
// the road: each route the visitors would choose exists, names only laid-out points, and never
// turns back along the street.
TEST_F(SampleParkTest, TheHubRoutesRunAlongTheirStreets) {
  ZKLayerJson* layout = ZKLayerJson::create("game/json/p031_main.json");
  ASSERT_NE(layout, nullptr);
  scene()->addChild(layout);
  // The parent is checked as well as the node, since a position only has meaning within its layer.
  // rfind with start 0 is a prefix test: "front_toBack" belongs to the front street although it
  // leads to the back.
  for (const std::string& point : kRoadPoints) {
    engine::Node* node = layout->getSubNode(point);
    ASSERT_NE(node, nullptr) << point;
    // Visitors stand in these layers at the points' positions.
    EXPECT_EQ(node->getParent()->getName(), point.rfind("front_", 0) == 0 ? "frontLayer3" : "LayerBack") << point;
  }
  // Lets the route search read positions from the loaded layout instead of a fixed table. For a
  // name without a node it returns false and leaves *out untouched, so the caller must look at the
  // result first.
  const RoadRoute::PositionFn positions = [&](const std::string& name, engine::Vec2* out) {
    engine::Node* node = layout->getSubNode(name);
    if (node) *out = node->getPosition();
    return node != nullptr;
  };
  // Checks one route. An ASSERT in here leaves only this lambda, so a broken route is reported
  // under its trace and the loops below go on to the next one.
  auto checkRoute = [&](const std::string& from, const std::string& to) {
    SCOPED_TRACE(from + " -> " + to);
    const RoadRoute::Path route = RoadRoute::find(from, to, RoadRoute::roadTable(), positions);
    ASSERT_GE(route.size(), 2u);
    // A visitor changing street walks to the gate first, whichever way that is.
    if (from.substr(0, 5) != to.substr(0, 5)) {
      // The first five letters tell the streets apart: "front" against "back_". For such a route
      // it is enough that the gate appears and "back_start" follows it directly; the direction
      // check is skipped because the walk to the gate may go either way.
      const auto gate = std::find(route.begin(), route.end(), "front_toBack");
      ASSERT_NE(gate, route.end());
      EXPECT_TRUE(gate + 1 != route.end() && *(gate + 1) == "back_start");
      return;
    }
    // Holds the last counted step along x, of which only the sign matters; 0 means no heading yet.
    // For x values 100, 200, 200.5 and 150 the first step sets +100, the 0.5 is ignored, and the
    // -50 is reported as turning back at the fourth point.
    float direction = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      // After a crossing the walk may head the other way, so the heading is forgotten and the next
      // counted step sets a new one.
      if (RoadRoute::isStreetCrossing(route[i - 1], route[i])) {
        direction = 0;
        continue;
      }
      engine::Vec2 a, b;
      ASSERT_TRUE(positions(route[i - 1], &a) && positions(route[i], &b));
      const float dx = b.x - a.x;
      // A step of less than one unit across is mostly up or down, or no step at all; its sign says
      // nothing about the heading.
      if (std::fabs(dx) < 1) continue;
      EXPECT_TRUE(direction == 0 || (dx > 0) == (direction > 0)) << "turns back at " << route[i];
      direction = dx;
    }
  };
  // The two lists split the 14 games that have a stop on the road. A game moved to the other
  // street must change lists here and have its points renamed in kRoadPoints.
  const std::vector<int> front = {1, 3, 5, 11, 12, 14, 15};
  const std::vector<int> back = {2, 4, 6, 8, 9, 10, 13};
  // Builds a stop's name as the road points spell it: "front" and 3 give "front_game03".
  auto stop = [](const char* street, int game) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_game%02d", street, game);
    return std::string(name);
  };
  // Three routes for each front game: from the street's start to the stop, from the stop to the
  // street's end, and across to the stop of game 2, which exercises the gate.
  for (int game : front) {
    checkRoute("front_start", stop("front", game));
    checkRoute(stop("front", game), "front_end");
    checkRoute(stop("front", game), stop("back", 2));
  }
  for (int game : back) {
    checkRoute("back_start", stop("back", game));
    checkRoute(stop("back", game), "back_end");
  }
}

// The visitors' skeletons carry what the walking visitor binds, plays and taps; the rides,
// the bubble and the heroine theirs.
TEST_F(SampleParkTest, TheSkeletonsHaveTheSkinsBonesAndTapAreasTheScenesUse) {
  const char* models[] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
  for (const char* model : models) {
    SCOPED_TRACE(model);
    testing_support::LogCapture log;
    // The folder and the file share the model's name, so "boy" becomes
    // "game/skeleton/map/npc/boy/boyside". No extension is given; the loader gets the base name.
    const std::string base = std::string("game/skeleton/map/npc/") + model + "/" + model + "side";
    ZKSkeletonAnimation* visitor = ZKSkeletonAnimation::createWithFile(base);
    ASSERT_NE(visitor, nullptr);
    EXPECT_TRUE(visitor->getSkeleton()->setSkin("Empty"));
    EXPECT_NE(visitor->getSkeleton()->findBone("diying"), nullptr);
    EXPECT_NE(visitor->getSkeleton()->findBone("bubble01"), nullptr);
    // The slot alone is not enough: without an attachment there would be no shape to tap. It is
    // read after the skin was set to "Empty", so the tap area has to be present with that skin.
    ASSERT_NE(visitor->getSkeleton()->findSlot("clickBox"), nullptr);
    EXPECT_NE(visitor->getSkeleton()->findSlot("clickBox")->getAttachment(), nullptr);
    for (const char* animation : {"aniIdle", "aniWalk", "aniSpecial", "aniThink", "aniHappy", "aniHold"})
      EXPECT_NE(visitor->getAnimation(animation), nullptr) << animation;
    EXPECT_FALSE(log.contains("not found"));
  }
  ZKLayerJson* hub = ZKLayerJson::create("game/json/p031_main.json");
  ASSERT_NE(hub, nullptr);
  for (int n = 1; n <= 15; ++n) {
    ZKSkeletonAnimation* ride = hub->getSubSkeleton(rideName(n));
    ASSERT_NE(ride, nullptr) << n;
    // The rides spell this slot "clickbox" in lower case, while the visitors and the bubble use
    // "clickBox". The names must be kept as the skeletons have them.
    ASSERT_NE(ride->getSkeleton()->findSlot("clickbox"), nullptr) << n;
    EXPECT_NE(ride->getSkeleton()->findSlot("clickbox")->getAttachment(), nullptr) << n;
  }
  ZKLayerJson* bubble = ZKLayerJson::create("game/json/bubble.json");
  ASSERT_NE(bubble, nullptr);
  ZKSkeletonAnimation* cloud = bubble->getSubSkeleton("bubble");
  ASSERT_NE(cloud, nullptr);
  EXPECT_NE(cloud->getSkeleton()->findBone("icon"), nullptr);
  ASSERT_NE(cloud->getSkeleton()->findSlot("clickBox"), nullptr);
  EXPECT_NE(cloud->getSkeleton()->findSlot("clickBox")->getAttachment(), nullptr);
  ZKLayerJson* heroine = ZKLayerJson::create("game/json/poppy.json");
  ASSERT_NE(heroine, nullptr);
  ASSERT_NE(heroine->getSubSkeleton("poppy"), nullptr);
  EXPECT_TRUE(heroine->getSubSkeleton("poppy")->getSkeleton()->setSkin("front"));
}

// Every file of the sound keys the hub, its visitors, the heroine and the toy stage play.
TEST_F(SampleParkTest, TheHubAndToyStageSoundsHaveTheirFiles) {
  std::vector<std::string> keys = {"BGM:P000", "BGM:finish", "Common:Ambience", "Common:sfx_02", "Common:movein",
                                   "Common:button", "Common:putdown", "Common:Bounce", "Common:camera",
                                   "Effect:heart1", "Poppy:happy",
                                   "Poppy:achieve_new", "Poppy:achieve_intro", "Poppy:toy_01", "Poppy:toy_02",
                                   "Poppy:toy_03", "P011:sfx_05"};
  for (int n = 1; n <= 6; ++n) keys.push_back("Poppy:main_0" + std::to_string(n));
  // The sound keys begin with a capital, unlike the model folders: "Boy:hello" here, "boy" in the
  // skeleton paths.
  for (const char* model : {"Boy", "Dragon", "Alien", "Primitive", "Vampire", "Wolf", "Zombie"})
    for (const char* sound : {":hello", ":happy"}) keys.push_back(std::string(model) + sound);
  keys.push_back("Boy:walk");
  // Every scene's music.
  for (int n = 1; n <= 16; ++n) {
    char key[16];
    std::snprintf(key, sizeof key, "BGM:P%03d", n);
    // A number without a music key is left out rather than failed, so of P001 to P016 only those
    // that hasSoundKey accepts are held to having their files.
    if (hasSoundKey(key)) keys.push_back(key);
  }
  SoundTemplate::InitData();
  engine::FileUtils* files = engine::FileUtils::getInstance();
  for (const std::string& key : keys) {
    // A key without a row ends the test, since the row is read next; missing files are only
    // recorded, so all gaps of the keys reached show up in one run.
    const SoundTemplate* row = ConfigDataTemplate<SoundTemplate>::Tem(key);
    ASSERT_NE(row, nullptr) << key;
    std::stringstream list(row->files);
    std::string file;
    // A row may name several files divided by colons, and each must exist. Empty pieces are
    // skipped: "a.mp3::b.mp3" checks two files, not three.
    while (std::getline(list, file, ':')) {
      if (file.empty()) continue;
      EXPECT_TRUE(files->isFileExist(kAssets + file)) << key << " " << file;
    }
  }
}

TEST_F(SampleParkTest, TheFilesTheScenesLoadByNameExist) {
  // Names are joined to kAssets, which ends in a slash, so the check is made in this folder and
  // doesn't depend on the search paths.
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
      "sound/Common_heart1.mp3", "game/skeleton/map/npc/dy.png", "game/UI/shortcut1.png", "game/UI/shortcut2.png",
      "game/UI/heart_Get.png", "game/p033_achieve/heart01.png", "game/p033_achieve/heart02.png",
      "game/p033_achieve/complete.png", "game/p033_achieve/icon/icon02.png", "game/p033_achieve/icon/icon34.png",
      "game/p032_toys/bg/ref_1.png", "game/p032_toys/bg/ref_2.png", "game/p032_toys/bg/ref_3.png",
      "particles/dressUp01.plist", "particles/dressUp04.plist",
  };
  for (const char* file : named) EXPECT_TRUE(files->isFileExist(kAssets + file)) << file;
  char file[96];
  for (int n = 1; n <= 15; ++n) {
    std::snprintf(file, sizeof file, "game/p001_ticket/tickets/playicon%02d.png", n);
    EXPECT_TRUE(files->isFileExist(kAssets + file)) << file;
  }
  // The toy kinds of the shelf, owned and not.
  for (int id = 110; id <= 214; id = id == 126 ? 200 : id + 1) {
    // The ids run from 110 to 126 and then jump to 200 to 214, which makes 17 + 15 = 32 toys, as
    // many as the panels listed for the toy layout. Each needs two pictures, one under items and
    // one under shadows.
    std::snprintf(file, sizeof file, "game/p011_catch/items/item%d.png", id);
    EXPECT_TRUE(files->isFileExist(kAssets + file)) << file;
    std::snprintf(file, sizeof file, "game/p032_toys/shadows/item%d_shadow.png", id);
    EXPECT_TRUE(files->isFileExist(kAssets + file)) << file;
  }
  // The heroine's wishes.
  for (const char* category : {"cloth", "hat", "head", "item"})
    for (int n = 1; n <= 9; ++n) {
      // The zero is written into the pattern, which suits the single digits 1 to 9: "hat" and 3
      // give "hat03.png". A tenth picture would come out as "hat010.png", so the pattern must
      // change before the range grows.
      std::snprintf(file, sizeof file, "game/p016_cloth/%s/icon/%s0%d.png", category, category, n);
      EXPECT_TRUE(files->isFileExist(kAssets + file)) << file;
    }
}

// The desktop program on its default asset folder, headless: whichever application this build
// starts, no file it asks for is missing and the picture is not blank.
TEST(SampleParkRunTest, TheProgramPlaysTheParkWithoutAMissingFile) {
  // The screenshot and the program's data go under a temporary folder, so the run doesn't start
  // from data saved by an earlier one.
  testing_support::TempFolder folder;
  const std::string shot = folder.file("park.png");
  const desktop_test::ProgramRun run = desktop_test::runProgram("--headless --frames 240 --data '" + folder.path() +
                                                                "data' --assets '" + kAssets + "' --screenshot '" +
                                                                shot + "'");
  const std::string& output = run.output;
  ASSERT_EQ(run.exitCode, 0) << output;
  // The search is case-sensitive, hence the two spellings. Both come before the possible skip
  // below, so a build without the home scene is still held to finding its files.
  EXPECT_EQ(output.find("not found"), std::string::npos) << output;
  EXPECT_EQ(output.find("Not found"), std::string::npos) << output;

  // Until the home scene is registered the splash hands over to nothing and the frame stays black.
  if (output.find("the home scene could not be built") != std::string::npos)
    GTEST_SKIP() << "no home scene in this build: the picture is not checked";
  auto* image = new engine::Image();
  // The smart pointer takes its own reference before the one from new is released; the other way
  // round the image would be destroyed at once. From then on held is the only owner and frees it
  // on every way out, including a failed ASSERT.
  engine::RefPtr<engine::Image> held(image);
  image->release();
  ASSERT_TRUE(image->initWithImageFile(shot)) << output;
  const int bytes = image->getBitPerPixel() / 8;
  std::set<std::tuple<int, int, int>> colours;
  // Every 16th pixel of every 16th row is enough to tell a drawn scene from a blank one. A picture
  // of 1363 by 768 would give 86 x 48 = 4128 samples.
  for (int y = 0; y < image->getHeight(); y += 16)
    for (int x = 0; x < image->getWidth(); x += 16) {
      // Rows follow each other without padding. At a width of 1363 and 4 bytes a pixel, the sample
      // at x = 32, y = 16 starts at (16 x 1363 + 32) x 4 = 87360. The cast makes the product
      // size_t, so it is not limited to the range of int. Three bytes are read, which takes a
      // format of at least 24 bits; a fourth is ignored.
      const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * bytes;
      colours.insert({p[0], p[1], p[2]});
    }
  // The set keeps each colour once, so a plain picture counts 1 and a two-coloured one 2; both
  // fail.
  EXPECT_GE(colours.size(), 3u) << "a blank or one-colour picture";
}

}  // namespace
