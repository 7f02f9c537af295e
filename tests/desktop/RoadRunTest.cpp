// The whole road of the sample park, played by the desktop program headless from a touch
// script: splash, home, start, loading, the hub with its walking visitors, a ride on the front
// street, loading, the stand-in game, finish, the result dialog with its flying hearts, OK and
// the hub again. The progress it leaves is read back from the program's store. Screenshots of
// every screen stay in the build tree (test-artifacts/road/).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "tests/desktop/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace {

using desktop_test::ProgramRun;
using desktop_test::runProgram;

namespace fs = std::filesystem;

const std::string kAssets = std::string(PARK_SOURCE_DIR) + "/assets";

// The build tree's folder for the screenshots of one run, emptied first.
std::string artifactFolder(const std::string& run) {
  const fs::path folder = fs::path(PARK_PROGRAM).parent_path().parent_path() / "test-artifacts" / "road" / run;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string() + "/";
}

struct Screen {
  std::string file;
  int frames;  // to wait before the shot
};

// One pass of the road; shots go to `folder`. Taps are in the game area's own units: on a frame
// wider than 16:9 every scene keeps that area between the side bars, `dx` design units in; on a
// narrower one the result dialog moves its buttons in by the cut, `cut`.
std::string roadScript(const std::string& folder, float dx, float cut) {
  std::ostringstream s;
  auto tap = [&](float x, float y) { s << "tap " << x + dx << " " << y << "\n"; };
  auto shot = [&](int wait, const std::string& name) { s << "wait " << wait << "\nshot " << folder << name << "\n"; };
  s << "# the splash hands over at 3 s; the start button pops in after the logo\n";
  shot(300, "01_home.png");
  tap(681, 330);
  shot(90, "02_loading.png");
  shot(270, "03_hub.png");
  s << "# the new visitors set off for the ticket booth 2 s after the hub shows\n";
  shot(150, "04_hub_walking.png");
  s << "# ride 5 (hub game 5, the carousel, played by the stand-in) stands on the front street, where the first plan has a visitor waiting\n";
  tap(1010, 500);
  shot(90, "05_loading.png");
  shot(200, "06_game.png");
  tap(681, 330);
  s << "# the result dialog opens 2 s after the finish; its hearts fly one by one\n";
  shot(150, "07_result.png");
  shot(90, "08_hearts_flying.png");
  shot(640, "09_result_buttons.png");
  tap(840 - cut, 120);
  shot(300, "10_hub_again.png");
  shot(180, "11_hub_walking.png");
  return s.str();
}

// The road on `dataFolder` at `size`, its screenshots in the artifact folder `name`.
ProgramRun playRoad(const std::string& name, const std::string& dataFolder, const std::string& size = "1363x768",
                    float dx = 0, float cut = 0) {
  const std::string folder = artifactFolder(name);
  const std::string script = folder + "road.txt";
  std::ofstream(script) << roadScript(folder, dx, cut);
  // Ride 5's game (8) plays as the stand-in, whatever attraction is built there.
  return runProgram("--headless --size " + size + " --data '" + dataFolder + "' --assets '" + kAssets +
                        "' --script '" + script + "'",
                    "PARK_STAND_IN=8");
}

// The visitor plan the stand-in game logged: (model, hub game, status) per visitor.
std::vector<std::tuple<int, int, int>> loggedPlan(const std::string& output) {
  std::vector<std::tuple<int, int, int>> plan;
  std::smatch line;
  if (!std::regex_search(output, line, std::regex("StandInGame: P005\\w* for model -?\\d+; visitors \\(model:game:status\\)(( \\d+:\\d+:\\d+)*)")))
    return plan;
  const std::string list = line[1];
  std::regex visitor("(\\d+):(\\d+):(\\d+)");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), visitor); it != std::sregex_iterator(); ++it)
    plan.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]));
  return plan;
}

// The rides a new installation's first hub entry hands out, in list order (the fourth may move
// off the wipeout course).
bool isFirstInstallPlan(const std::vector<std::tuple<int, int, int>>& plan) {
  return plan.size() == 5 && std::get<1>(plan[0]) == 5 && std::get<1>(plan[1]) == 3 && std::get<1>(plan[2]) == 12 &&
         std::get<1>(plan[4]) == 5;
}

struct Picture {
  engine::RefPtr<engine::Image> image;
  bool load(const std::string& file) {
    auto* loaded = new engine::Image();
    image = loaded;
    loaded->release();
    return loaded->initWithImageFile(file);
  }
  // Rows from the top.
  std::tuple<int, int, int> at(int x, int yFromTop) const {
    const int bytes = image->getBitPerPixel() / 8;
    const unsigned char* p = image->getData() + (static_cast<size_t>(yFromTop) * image->getWidth() + x) * bytes;
    return {p[0], p[1], p[2]};
  }
};

// The program's store after a run, read through the engine's own store.
class StoredProgress {
 public:
  explicit StoredProgress(const std::string& dataFolder) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    _writable = files->getWritablePath();
    engine::UserDefault::destroyInstance();
    files->setWritablePath(dataFolder);
    store = engine::UserDefault::getInstance();
  }
  ~StoredProgress() {
    engine::UserDefault::destroyInstance();
    engine::FileUtils::getInstance()->setWritablePath(_writable);
  }
  engine::UserDefault* store;

 private:
  std::string _writable;
};

std::string dataFolderIn(const testing_support::TempFolder& folder) { return folder.path() + "data/"; }

void expectCleanRun(const ProgramRun& run) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("not found"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Not found"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("before the script's frame"), std::string::npos) << run.output;
}

const std::tuple<int, int, int> kStartButton{255, 140, 0};
const std::tuple<int, int, int> kHubLoading{180, 230, 250};
const std::tuple<int, int, int> kRideFive{180, 100, 220};
const std::tuple<int, int, int> kFrontGround{120, 190, 100};
const std::tuple<int, int, int> kStandInBackground{250, 240, 200};
const std::tuple<int, int, int> kGreenButton{80, 200, 90};
const std::tuple<int, int, int> kRideLoading{250, 230, 160};
const std::tuple<int, int, int> kHeart{240, 60, 90};
const std::tuple<int, int, int> kMenuButton{90, 90, 200};
const std::tuple<int, int, int> kReadButton{200, 120, 220};
const std::tuple<int, int, int> kParents{240, 140, 200};
const std::tuple<int, int, int> kWhite{255, 255, 255};

// How a frame shape shows the 1363 x 768 design. Wider than 16:9: the height fits, the window
// grows wider and the game area sits between two bars. Otherwise the frame is covered and a
// narrower one (4:3) cuts the sides: the visible area starts `cut` units in.
struct Shape {
  int width, height;
  float scale = 1;
  float bar = 0;  // design units of each side bar (the game area's left edge in the window)
  float cut = 0;  // design units cut off each side
  Shape(int w, int h) : width(w), height(h) {
    if (static_cast<float>(w) / h > 1.7777778f) {
      scale = h / 768.0f;
      bar = (w / scale - 1363) / 2;
    } else {
      scale = std::max(w / 1363.0f, h / 768.0f);
      cut = (1363 - w / scale) / 2;
    }
  }
  // What the scenes call the visible origin: the bar's width, or the cut.
  float origin() const { return bar + cut; }
  float visibleLeft() const { return bar + cut; }
  float visibleRight() const { return bar + 1363 - cut; }
  // A point of the window in design units, y up, to a pixel of the screenshot.
  int px(float x) const { return static_cast<int>((x - cut) * scale); }
  int py(float y) const { return static_cast<int>((768 - y) * scale); }
};

// Every screen of one road run at one shape: content centred between the bars, the loading
// screens covering the frame, and the heads-up counters and buttons inside it.
void checkScreens(const std::string& shots, const Shape& shape) {
  Picture picture;
  auto expectAt = [&](float x, float y, const std::tuple<int, int, int>& colour, const std::string& what) {
    const int px = shape.px(x), py = shape.py(y);
    ASSERT_TRUE(px >= 0 && px < shape.width && py >= 0 && py < shape.height) << what << " is off the frame";
    EXPECT_EQ(picture.at(px, py), colour) << what << " at (" << x << ", " << y << ")";
  };
  const float left = shape.visibleLeft() + 8, right = shape.visibleRight() - 8;
  const float centre = shape.bar + 681.5f;

  ASSERT_TRUE(picture.load(shots + "01_home.png"));
  ASSERT_EQ(picture.image->getWidth(), shape.width);
  EXPECT_EQ(picture.at(shape.width / 2, shape.py(330)), kStartButton) << "home: the start button in the middle";
  expectAt(shape.bar + 900 + shape.origin(), 170, kParents, "home: the parents' corner");
  for (const char* file : {"02_loading.png", "05_loading.png"}) {
    ASSERT_TRUE(picture.load(shots + file));
    const auto& colour = std::string(file) == "02_loading.png" ? kHubLoading : kRideLoading;
    for (float x : {left, right})
      for (float y : {60.0f, 700.0f}) expectAt(x, y, colour, std::string(file) + ": the loading screen's edge");
  }
  for (const char* file : {"04_hub_walking.png", "10_hub_again.png"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(picture.load(shots + file));
    expectAt(shape.origin() + 60, 688, kMenuButton, "hub: the menu button, below its word");
    expectAt(shape.origin() + 260, 690, kHeart, "hub: the heart counter");
    expectAt(shape.origin() + 970, 670, kReadButton, "hub: the last heads-up button");
  }
  ASSERT_TRUE(picture.load(shots + "06_game.png"));
  expectAt(centre, 380, kGreenButton, "the stand-in game's finish button in the middle");
  ASSERT_TRUE(picture.load(shots + "09_result_buttons.png"));
  // The result dialog moves its buttons in and its counter out by the cut.
  expectAt(shape.bar + 840 - shape.cut, 145, kGreenButton, "the result dialog's OK");
  expectAt(shape.bar + 90 + shape.cut, 700, kHeart, "the result dialog's heart counter");
  {
    const auto [r, g, b] = picture.at(shape.px(centre), shape.py(660));
    const auto [r0, g0, b0] = kStandInBackground;
    EXPECT_LT(r + g + b, (r0 + g0 + b0) / 2) << "the result dialog dims the game beneath";
  }
  if (shape.bar > 0) {
    for (const char* file : {"01_home.png", "02_loading.png", "04_hub_walking.png", "06_game.png",
                             "09_result_buttons.png", "10_hub_again.png"}) {
      SCOPED_TRACE(file);
      ASSERT_TRUE(picture.load(shots + file));
      const int bar = static_cast<int>(shape.bar * shape.scale);
      for (int y : {10, shape.height / 2, shape.height - 10}) {
        EXPECT_EQ(picture.at(5, y), kWhite) << "left bar at " << y;
        EXPECT_EQ(picture.at(bar - 5, y), kWhite) << "left bar at " << y;
        EXPECT_EQ(picture.at(shape.width - 6, y), kWhite) << "right bar at " << y;
        EXPECT_EQ(picture.at(shape.width - bar + 5, y), kWhite) << "right bar at " << y;
        // No black strip between the game area and either bar.
        EXPECT_NE(picture.at(bar + 3, y), std::make_tuple(0, 0, 0)) << "left of the game area at " << y;
        EXPECT_NE(picture.at(shape.width - bar - 4, y), std::make_tuple(0, 0, 0)) << "right of the game area at " << y;
      }
    }
  }
}

TEST(RoadRunTest, FromTheSplashThroughARideBackToTheHub) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  ProgramRun run = playRoad("first", data);
  expectCleanRun(run);
  EXPECT_NE(run.output.find("action 14 SplashFinished"), std::string::npos);

  // The first hub entry of an installation plans five visitors: three arriving for tickets
  // (5, 3, 12) and two waiting, the last at the carousel (5), which the ride tap served.
  const auto plan = loggedPlan(run.output);
  ASSERT_EQ(plan.size(), 5u) << run.output;
  EXPECT_TRUE(isFirstInstallPlan(plan)) << run.output;
  EXPECT_EQ(std::get<2>(plan[4]), 3) << "waiting at its ride";
  EXPECT_NE(run.output.find("for model " + std::to_string(std::get<0>(plan[4])) + ";"), std::string::npos)
      << "the visitor waiting at the ride is the one served";

  const std::string shots = fs::path(PARK_PROGRAM).parent_path().parent_path().string() + "/test-artifacts/road/first/";
  Picture picture;
  ASSERT_TRUE(picture.load(shots + "01_home.png"));
  EXPECT_EQ(picture.at(681, 768 - 330), kStartButton) << "home: the start button";
  ASSERT_TRUE(picture.load(shots + "02_loading.png"));
  EXPECT_EQ(picture.at(100, 100), kHubLoading) << "the hub's loading screen";
  ASSERT_TRUE(picture.load(shots + "04_hub_walking.png"));
  EXPECT_EQ(picture.at(1010, 768 - 510), kRideFive) << "hub: ride 5 on the front street";
  EXPECT_EQ(picture.at(681, 768 - 20), kFrontGround) << "hub: the front street";
  ASSERT_TRUE(picture.load(shots + "06_game.png"));
  EXPECT_EQ(picture.at(100, 768 - 700), kStandInBackground) << "the stand-in game";
  EXPECT_EQ(picture.at(681, 768 - 380), kGreenButton) << "its finish button";
  ASSERT_TRUE(picture.load(shots + "09_result_buttons.png"));
  EXPECT_EQ(picture.at(790, 768 - 145), kGreenButton) << "the result dialog's OK";
  ASSERT_TRUE(picture.load(shots + "10_hub_again.png"));
  EXPECT_EQ(picture.at(681, 768 - 20), kFrontGround) << "back at the hub";
  for (const char* file : {"03_hub.png", "07_result.png", "08_hearts_flying.png"})
    EXPECT_TRUE(fs::exists(shots + file)) << file;
  checkScreens(shots, Shape(1363, 768));
  // Three seconds on, the visitors back at the hub have moved on.
  Picture later;
  ASSERT_TRUE(later.load(shots + "11_hub_walking.png"));
  const size_t bytes = static_cast<size_t>(picture.image->getWidth()) * picture.image->getHeight() *
                       (picture.image->getBitPerPixel() / 8);
  EXPECT_NE(std::memcmp(picture.image->getData(), later.image->getData(), bytes), 0) << "nobody walked";

  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 3) << "one heart per star";
  EXPECT_TRUE(progress.store->getBoolForKey("finishGame5", false)) << "the carousel is a finished hub game";
  EXPECT_FALSE(progress.store->getBoolForKey("finishGame3", false));
  EXPECT_FALSE(progress.store->getBoolForKey("isFirstInScene", true)) << "the first-install plan is used up";
  EXPECT_EQ(progress.store->getIntegerForKey("gameCount", 0), 1) << "one game played";
}

TEST(RoadRunTest, ASecondRunGoesOnFromTheStoredProgress) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  ProgramRun first = playRoad("second-a", data);
  expectCleanRun(first);
  ProgramRun second = playRoad("second-b", data);
  expectCleanRun(second);

  // A later start plans from the shuffled pool, not the installation's fixed five rides.
  const auto plan = loggedPlan(second.output);
  ASSERT_EQ(plan.size(), 5u) << second.output;
  EXPECT_FALSE(isFirstInstallPlan(plan)) << second.output;
  EXPECT_TRUE(isFirstInstallPlan(loggedPlan(first.output))) << first.output;

  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 6) << "the hearts add up";
  EXPECT_TRUE(progress.store->getBoolForKey("finishGame5", false));
  EXPECT_EQ(progress.store->getIntegerForKey("gameCount", 0), 2);
}

// 2400 x 1080 is wider than 16:9: the game keeps its 1363 x 768 area in the middle (the view
// has a fixed height) and white bars fill the sides of every scene.
TEST(RoadRunTest, AWideFrameKeepsTheGameBetweenSideBars) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  const Shape shape(2400, 1080);
  ProgramRun run = playRoad("wide", data, "2400x1080", shape.bar);
  expectCleanRun(run);
  checkScreens(fs::path(PARK_PROGRAM).parent_path().parent_path().string() + "/test-artifacts/road/wide/", shape);
  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 3) << "the taps found their buttons";
}

// 1600 x 1200 (4:3) covers the frame and cuts the sides of the design: what the player must see
// or tap keeps to the visible middle.
TEST(RoadRunTest, ATabletFrameKeepsEveryScreenInside) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  const Shape shape(1600, 1200);
  ProgramRun run = playRoad("tablet", data, "1600x1200", 0, shape.cut);
  expectCleanRun(run);
  checkScreens(fs::path(PARK_PROGRAM).parent_path().parent_path().string() + "/test-artifacts/road/tablet/", shape);
  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 3) << "the taps found their buttons";
}

}  // namespace
