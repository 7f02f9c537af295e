// Bad courses, gate files and assets of the cleaning machine: one log line and no scene (the
// loading screen then goes back to the hub), or, for a fault met during play, back to the hub.
#include <filesystem>
#include <fstream>

#include "tests/minigames/stalls/cleaning_machine/CleaningDriver.h"

namespace cleaning_test {
namespace {

// Single files are spoiled by writing replacements to a temporary folder that stands ahead of the
// park's assets in the search path, so whatever a test does not put there still comes from the
// real park. The first test calls the registered create function directly and checks its null
// result and the log. The other two go through Loading and wait for the hub's game number. Files
// have to be put before the scene is created.
const char* const kGoodCourse =
    "<plist version=\"1.0\"><dict><key>Mc_MaxSpeed</key><real>300</real><key>Mc_AccSpeed</key><real>400</real>"
    "<key>Mc_RSpeed</key><real>2</real><key>Gate_Num</key><real>3</real><key>Good_Speed</key><integer>30</integer>"
    "<key>Gate_Pass</key><string>%s</string></dict></plist>";

// Fills Gate_Pass, a comma-separated list of low-high pairs of gate file numbers: "9-9" leaves
// p007Config9.plist as the one candidate, while "2-1" has none.
std::string course(const std::string& pass) {
  char text[1024];
  std::snprintf(text, sizeof text, kGoodCourse, pass.c_str());
  return text;
}

std::string gate(int id, int pieces) {
  return "<plist version=\"1.0\"><dict><key>ObstacleR_Num</key><real>1</real><key>ObstacleC_Num</key><real>0</real>"
         "<key>Rubish_Num</key><real>" + std::to_string(pieces) + "</real><key>Gate_ID</key><integer>" +
         std::to_string(id) + "</integer><key>Scene</key><integer>0</integer></dict></plist>";
}

class CleaningBadInputTest : public CleaningTest {
 protected:
  void SetUp() override {
    CleaningTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("cleaning_bad_" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    // This has to follow the base SetUp, which puts the park's assets in front and has already
    // saved the search paths that its TearDown restores.
    engine::FileUtils::getInstance()->addSearchPath(folder.string() + "/", true);
  }
  void TearDown() override {
    // The base goes first: it replaces the scene and waits for the preloader's workers before the
    // files disappear.
    CleaningTest::TearDown();
    std::filesystem::remove_all(folder);
  }
  void put(const std::string& name, const std::string& text) {
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    engine::FileUtils::getInstance()->purgeCachedEntries();
  }
  std::filesystem::path folder;
};

TEST_F(CleaningBadInputTest, ACourseThatCannotBeBuiltGivesALogLineAndNoScene) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* logged;
  };
  const Case cases[] = {
      {"garbled course", {{"game/p007_clean/p007Gm.plist", "not a plist <<"}}, "could not be read"},
      {"course without its keys",
       {{"game/p007_clean/p007Gm.plist", "<plist version=\"1.0\"><dict><key>Gate_Num</key><real>3</real></dict></plist>"}},
       "lacks Mc_MaxSpeed"},
      {"reversed first item", {{"game/p007_clean/p007Gm.plist", course("2-1,2-3")}}, "no candidates for gate 1"},
      {"first item missing", {{"game/p007_clean/p007Gm.plist", course("")}}, "no candidates for gate 1"},
      {"first room not room 1", {{"game/p007_clean/p007Gm.plist", course("2-2,1-1")}}, "opens the course"},
      {"gate file missing", {{"game/p007_clean/p007Gm.plist", course("9-9")}}, "p007Config9.plist could not be read"},
      {"more pieces than places",
       {{"game/p007_clean/p007Gm.plist", course("8-8")}, {"game/p007_clean/p007Config8.plist", gate(1, 3)}},
       "has no place for piece 2"},
      {"garbled layout", {{"game/json/p007_clean.json", "{ not json"}}, "p007_clean.json"},
      {"shapes missing", {{"game/box2d/p007clean2.plist", "<plist version=\"1.0\"><dict/></plist>"}},
       "shapes could not be read"},
  };
  for (const Case& c : cases) {
    // Drops the previous case's files, so each case spoils only its own. Every case puts at least
    // one file, so the lookup cache is purged as well.
    std::filesystem::remove_all(folder);
    for (const auto& [name, text] : c.files) put(name, text);
    // A fresh capture per case keeps an earlier case's line from satisfying this one.
    testing_support::LogCapture logs;
    engine::Node* scene = PLoader::getLoader(kGameNumberP007)->getCreateSceneSelector()(nullptr);
    EXPECT_EQ(scene, nullptr) << c.name;
    EXPECT_TRUE(logs.contains(c.logged)) << c.name;
    stepFrames(1);
  }
}

TEST_F(CleaningBadInputTest, AFailedCreationGoesBackToTheHub) {
  // The reversed pair makes creation return null, yet gotoScene still succeeds, because the
  // failure comes later, behind the loading screen.
  put("game/p007_clean/p007Gm.plist", course("3-1"));
  ASSERT_NE(Loading::gotoScene(kGameNumberP007, nullptr), nullptr);
  ASSERT_TRUE(stepUntil([&] {
    PBase* scene = running<PBase>();
    return scene && scene->getGameNumber() == kGameNumberP031;
  }, 900));
}

TEST_F(CleaningBadInputTest, ALaterRoomOneIsCaughtAtTheChangeOfRoomAndLeadsBackToTheHub) {
  // The first item is valid, so the scene is created and the first room has to be played before
  // the second "1-1" is met.
  put("game/p007_clean/p007Gm.plist", course("1-1,1-1,4-4"));
  testing_support::LogCapture logs;
  ASSERT_NE(Loading::gotoScene(kGameNumberP007, nullptr), nullptr);
  P007* scene = until<P007>();
  ASSERT_NE(scene, nullptr);
  setDrawing(false);
  Driver driver{this, scene};
  ASSERT_TRUE(stepUntil([&] {
    PBase* running = this->running<PBase>();
    if (running && running->getGameNumber() == kGameNumberP031) return true;
    // Once another scene is running, the driver must not touch this one. stepUntil steps a frame
    // of its own after each check, so a round lasts two frames.
    if (this->running<P007>() == scene) driver.frame();
    else stepFrames(1);
    return false;
  }, 60 * 60)) << "loading " << Loading::s_isLoading << " repeats " << logs.contains("repeats the first room")
                 << " gates " << scene->getGatesStarted() << " taken " << scene->getTakenCount();
  EXPECT_TRUE(logs.contains("repeats the first room"));
  EXPECT_TRUE(logs.contains("back to the hub"));
}

}  // namespace
}  // namespace cleaning_test
