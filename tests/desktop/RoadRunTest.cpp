// The whole road of the sample park, played by the desktop program headless from a touch
// script: splash, home, start, loading, the hub with its walking visitors, ride 5 on the front
// street, the carousel's three scenes (decoration, seating, music box) played to three stars,
// the result dialog with its flying hearts, OK and the hub again. The carousel's touches are
// its nodes' world positions, read first from its scenes built here at the run's frame shape.
// The progress the run leaves is read back from the program's store. Screenshots of every
// screen stay in the build tree (test-artifacts/road/).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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
#include "engine/platform/HostChannel.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/touch/ZKBase.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "minigames/rides/carousel/P005.h"
#include "minigames/rides/carousel/P0051.h"
#include "minigames/rides/carousel/P0052.h"
#include "tests/desktop/ProgramRun.h"
#include "tests/support/AppFixture.h"
#include "tests/support/RecordingHost.h"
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

// Where the carousel is touched at one frame shape, in the script's units (the window's
// design units, which are the scenes' world coordinates).
struct CarouselTouches {
  engine::Vec2 pictures[3];  // the first picture of the base, cylinder and dome lists, board down
  engine::Vec2 next;         // the next button
  engine::Vec2 spots[3];     // where the visitors wait (their feet)
  engine::Vec2 horse;        // the front horse, where a rider's feet go
  engine::Vec2 crank;        // the music box's crank, raised
};

// One pass of the road; shots go to `folder`. The hub's and the result dialog's taps are in the
// game area's own units: on a frame wider than 16:9 every scene keeps that area between the side
// bars, `bar` design units in; on a narrower one the result dialog moves its buttons in by the
// cut. The carousel's come from `carousel`.
std::string roadScript(const std::string& folder, const Shape& shape, const CarouselTouches& carousel) {
  std::ostringstream s;
  const float dx = shape.bar;
  auto at = [&](const engine::Vec2& p) { s << p.x << " " << p.y; };
  auto tap = [&](float x, float y) { s << "tap " << x + dx << " " << y << "\n"; };
  auto tapAt = [&](const engine::Vec2& p) {
    s << "tap ";
    at(p);
    s << "\n";
  };
  auto drag = [&](const engine::Vec2& from, const engine::Vec2& to, int frames) {
    s << "drag ";
    at(from);
    s << " ";
    at(to);
    s << " " << frames << "\n";
  };
  auto wait = [&](int frames) { s << "wait " << frames << "\n"; };
  auto shot = [&](int frames, const std::string& name) {
    wait(frames);
    s << "shot " << folder << name << "\n";
  };
  s << "# the splash hands over at 3 s; the start button pops in after the logo\n";
  shot(300, "01_home.png");
  tap(681, 330);
  shot(90, "02_loading.png");
  shot(270, "03_hub.png");
  s << "# the new visitors set off for the ticket booth 2 s after the hub shows\n";
  shot(150, "04_hub_walking.png");
  s << "# ride 5 (hub game 5, the carousel) stands on the front street, where the first plan has a visitor waiting\n";
  tap(1010, 500);
  shot(90, "05_loading.png");
  s << "# the carousel's decoration: the view zooms in, the board comes down; the first picture of each list, then next\n";
  shot(230, "06_decoration.png");
  const int boardDown[3] = {0, 130, 130};
  for (int part = 0; part < 3; ++part) {
    wait(boardDown[part]);
    tapAt(carousel.pictures[part]);
    wait(45);
    tapAt(carousel.next);
  }
  s << "# the pillars, the view pulled back, 2 s, loading; the first three visitors walk to their spots\n";
  shot(450, "07_seating.png");
  s << "# each waiting visitor by its body onto the front horse; the carousel turns on by one after each\n";
  const float right = shape.visibleRight() - 10;
  // They walk in from the right edge of the visible area at 100 points a second; seating opens
  // when the first three stand at their spots and the carousel's turn is over.
  const int walkIn = static_cast<int>(shape.origin() * 0.6f);
  wait(240 + walkIn);
  for (int seat = 0; seat < 6; ++seat) {
    // A visitor is gripped by its body, inside the frame where its spot lies at the edge.
    const engine::Vec2 feet = carousel.spots[seat % 3];
    const engine::Vec2 grip(std::min(feet.x, right), feet.y + 40);
    drag(grip, grip + (carousel.horse + engine::Vec2(0, 10) - feet), 20);
    wait(seat == 2 ? 180 : 120);
  }
  s << "# all six seated: 4 s, loading, the zoom and the crank rising\n";
  shot(600, "08_music_box.png");
  s << "# the crank turned clockwise, a third of a turn a stroke at 12 degrees a frame, until the bar is full\n";
  // A radius of 45 keeps the strokes inside a 4:3 frame, which cuts the crank's right side.
  for (int stroke = 0; stroke < 20; ++stroke) {
    const float from = (75 - 120 * stroke) * 3.14159265f / 180, to = from - 120 * 3.14159265f / 180;
    drag(carousel.crank + engine::Vec2(std::cos(from), std::sin(from)) * 45,
         carousel.crank + engine::Vec2(std::cos(to), std::sin(to)) * 45, 10);
  }
  shot(60, "09_music.png");
  s << "# the music plays for 9.5 s; the game ends 1 s later and the result dialog opens 2 s after that\n";
  shot(750, "10_result.png");
  shot(90, "11_hearts_flying.png");
  shot(640, "12_result_buttons.png");
  tap(840 - shape.cut, 120);
  shot(300, "13_hub_again.png");
  shot(180, "14_hub_walking.png");
  return s.str();
}

// The road on `dataFolder` at `shape`, its screenshots in the artifact folder `name`.
ProgramRun playRoad(const std::string& name, const std::string& dataFolder, const Shape& shape,
                    const CarouselTouches& carousel) {
  const std::string folder = artifactFolder(name);
  const std::string script = folder + "road.txt";
  std::ofstream(script) << roadScript(folder, shape, carousel);
  return runProgram("--headless --size " + std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                    " --data '" + dataFolder + "' --assets '" + kAssets + "' --script '" + script + "'");
}

// The visitor plan the hub logged as ride 5 opened its game: (model, hub game, status) per visitor.
std::vector<std::tuple<int, int, int>> loggedPlan(const std::string& output) {
  std::vector<std::tuple<int, int, int>> plan;
  std::smatch line;
  if (!std::regex_search(output, line, std::regex("P031: ride 5 opens game 8 for model -?\\d+; visitors \\(model:game:status\\)(( \\d+:\\d+:\\d+)*)")))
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

// Builds the carousel's scenes in this process at a run's frame shape, without drawing, to read
// where its touches go: the pictures and the next button with the board down, the waiting spots
// and the front horse, the raised crank.
class RoadRunTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(kAssets + "/", true);
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    ZKUtils::resetClickDebounce();
    testing_support::RecordingHost::install();
    ZKUtils::start();
    ZKUtils::installSoundHooks();
    Common::sound.resetForTests();
    Loading::resetForTests();
    GameManager::destroyInstance();
    _renderer = engine::Director::getInstance()->getRenderer();
    engine::Director::getInstance()->setRenderer(nullptr);
  }
  void TearDown() override {
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stepFrames(2);
    engine::Director::getInstance()->setRenderer(_renderer);
    Loading::resetForTests();
    GameManager::destroyInstance();
    Common::sound.resetForTests();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    AppFixture::TearDown();
    ZKUtils::resetHostBridgeForTests();
    ZKUtils::resetSoundChannelForTests();
    engine::HostChannel::destroyInstance();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  static engine::Vec2 world(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
  }
  bool stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      stepFrames(1);
    }
    return done();
  }
  // Scene `number` made by its registered create function and shown without a fade.
  template <class T>
  T* show(int number) {
    const PLoader* entry = PLoader::getLoader(number);
    auto* scene = entry ? dynamic_cast<T*>(entry->getCreateSceneSelector()(nullptr)) : nullptr;
    if (!scene) return nullptr;
    engine::Scene* running = engine::Scene::create();
    running->addChild(scene);
    engine::Director::getInstance()->replaceScene(running);
    return scene;
  }

  // The program's view at `shape`: its frame, then the design resolution the game chooses for it.
  CarouselTouches carouselTouches(const Shape& shape) {
    CarouselTouches touches;
    recreateView(engine::Size(static_cast<float>(shape.width), static_cast<float>(shape.height)));
    const bool wide = Common::isWideScreenDevice();
    setDesignResolution(1363, 768, wide ? engine::ResolutionPolicy::FIXED_HEIGHT : engine::ResolutionPolicy::NO_BORDER);

    P005* decoration = show<P005>(kGameNumberP005);
    EXPECT_TRUE(decoration && decoration->isBuilt()) << "the decoration";
    if (!decoration || !decoration->isBuilt()) return touches;
    stepFrames(2);
    for (int part = 0; part < 3; ++part) {
      EXPECT_TRUE(stepUntil([&] {
        return !decoration->getPictures().empty() &&
               ZKBase::convertToZKBase(decoration->getPictures()[0])->isEnabled() &&
               decoration->getList(decoration->getDomeType())->getNumberOfRunningActions() == 0;
      }, 600)) << "the board of part " << part;
      touches.pictures[part] = world(decoration->getPictures()[0]);
      tap(touches.pictures[part]);
      EXPECT_TRUE(stepUntil([&] {
        return decoration->nextButton->isVisible() && decoration->nextButton->getNumberOfRunningActions() == 0;
      }, 300)) << "the next button of part " << part;
      touches.next = world(decoration->nextButton);
      tap(touches.next);
      stepFrames(2);
    }

    P0051* seating = show<P0051>(kGameNumberP0051);
    EXPECT_TRUE(seating && seating->isBuilt()) << "the seating";
    if (!seating || !seating->isBuilt()) return touches;
    for (int n = 0; n < 3; ++n) touches.spots[n] = world(seating->sceneJson->getSubNode(ZKUtils::stringAddInt("point", n + 1, 2)));
    touches.horse = world(seating->getFrontHorse()->horse);

    P0052* box = show<P0052>(kGameNumberP0052);
    EXPECT_TRUE(box && box->isBuilt()) << "the music box";
    if (!box || !box->isBuilt()) return touches;
    EXPECT_TRUE(stepUntil([&] { return box->getStep() == 2; }, 600)) << "the crank rising";
    touches.crank = world(box->getHandle());
    return touches;
  }

 private:
  std::vector<std::string> _searchPaths;
  engine::Renderer* _renderer = nullptr;
};

const std::tuple<int, int, int> kStartButton{255, 140, 0};
const std::tuple<int, int, int> kHubLoading{180, 230, 250};
const std::tuple<int, int, int> kRideFive{180, 100, 220};
const std::tuple<int, int, int> kFrontGround{120, 190, 100};
const std::tuple<int, int, int> kGreenButton{80, 200, 90};
const std::tuple<int, int, int> kCarouselSky{170, 215, 250};
const std::tuple<int, int, int> kBoard{170, 120, 70};
const std::tuple<int, int, int> kFirstPart{230, 80, 80};  // the first picture of every part list
const std::tuple<int, int, int> kRideLoading{250, 230, 160};
const std::tuple<int, int, int> kHeart{240, 60, 90};
const std::tuple<int, int, int> kMenuButton{90, 90, 200};
const std::tuple<int, int, int> kReadButton{200, 120, 220};
const std::tuple<int, int, int> kParents{240, 140, 200};
const std::tuple<int, int, int> kWhite{255, 255, 255};

// Every screen of one road run at one shape: content centred between the bars, the loading
// screens covering the frame, and the heads-up counters and buttons inside it.
void checkScreens(const std::string& shots, const Shape& shape, const CarouselTouches& carousel) {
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
  for (const char* file : {"04_hub_walking.png", "13_hub_again.png"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(picture.load(shots + file));
    expectAt(shape.origin() + 60, 688, kMenuButton, "hub: the menu button, below its word");
    expectAt(shape.origin() + 260, 690, kHeart, "hub: the heart counter");
    expectAt(shape.origin() + 970, 670, kReadButton, "hub: the last heads-up button");
  }
  ASSERT_TRUE(picture.load(shots + "06_decoration.png"));
  expectAt(centre, 640, kBoard, "the decoration's board, down from the top edge");
  expectAt(carousel.pictures[0].x, carousel.pictures[0].y, kFirstPart, "the board's first base picture");
  expectAt(centre, 500, kCarouselSky, "the decoration's sky");
  ASSERT_TRUE(picture.load(shots + "07_seating.png"));
  expectAt(centre, 420, kFirstPart, "the seating's carousel, with the cylinder chosen");
  ASSERT_TRUE(picture.load(shots + "09_music.png"));
  expectAt(centre, 330, kFirstPart, "the music box's carousel, with the cylinder chosen");
  expectAt(centre, 660, kCarouselSky, "the music box's sky above the dome");
  ASSERT_TRUE(picture.load(shots + "12_result_buttons.png"));
  // The result dialog moves its buttons in and its counter out by the cut.
  expectAt(shape.bar + 840 - shape.cut, 145, kGreenButton, "the result dialog's OK");
  expectAt(shape.bar + 90 + shape.cut, 700, kHeart, "the result dialog's heart counter");
  {
    const auto [r, g, b] = picture.at(shape.px(centre), shape.py(660));
    const auto [r0, g0, b0] = kCarouselSky;
    EXPECT_LT(r + g + b, (r0 + g0 + b0) / 2) << "the result dialog dims the game beneath";
  }
  if (shape.bar > 0) {
    for (const char* file : {"01_home.png", "02_loading.png", "04_hub_walking.png", "06_decoration.png",
                             "07_seating.png", "09_music.png", "12_result_buttons.png", "13_hub_again.png"}) {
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

TEST_F(RoadRunTest, FromTheSplashThroughARideBackToTheHub) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  const Shape shape(1363, 768);
  const CarouselTouches carousel = carouselTouches(shape);
  ASSERT_FALSE(HasFailure());
  ProgramRun run = playRoad("first", data, shape, carousel);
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
  ASSERT_TRUE(picture.load(shots + "06_decoration.png"));
  EXPECT_EQ(picture.at(681, 768 - 500), kCarouselSky) << "the carousel";
  EXPECT_EQ(picture.at(static_cast<int>(carousel.pictures[0].x), static_cast<int>(768 - carousel.pictures[0].y)),
            kFirstPart)
      << "its board's first picture";
  ASSERT_TRUE(picture.load(shots + "12_result_buttons.png"));
  EXPECT_EQ(picture.at(790, 768 - 145), kGreenButton) << "the result dialog's OK";
  ASSERT_TRUE(picture.load(shots + "13_hub_again.png"));
  EXPECT_EQ(picture.at(681, 768 - 20), kFrontGround) << "back at the hub";
  for (const char* file : {"03_hub.png", "08_music_box.png", "10_result.png", "11_hearts_flying.png"})
    EXPECT_TRUE(fs::exists(shots + file)) << file;
  checkScreens(shots, shape, carousel);
  // Three seconds on, the visitors back at the hub have moved on.
  Picture later;
  ASSERT_TRUE(later.load(shots + "14_hub_walking.png"));
  const size_t bytes = static_cast<size_t>(picture.image->getWidth()) * picture.image->getHeight() *
                       (picture.image->getBitPerPixel() / 8);
  EXPECT_NE(std::memcmp(picture.image->getData(), later.image->getData(), bytes), 0) << "nobody walked";

  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 3) << "one heart per star";
  EXPECT_TRUE(progress.store->getBoolForKey("finishGame5", false)) << "the carousel is a finished hub game";
  EXPECT_FALSE(progress.store->getBoolForKey("finishGame3", false));
  EXPECT_GT(progress.store->getIntegerForKey("p005_1", 0), 0) << "the crank's full turns";
  EXPECT_FALSE(progress.store->getBoolForKey("isFirstInScene", true)) << "the first-install plan is used up";
  EXPECT_EQ(progress.store->getIntegerForKey("gameCount", 0), 1) << "one game played";
}

TEST_F(RoadRunTest, ASecondRunGoesOnFromTheStoredProgress) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  const Shape shape(1363, 768);
  const CarouselTouches carousel = carouselTouches(shape);
  ASSERT_FALSE(HasFailure());
  ProgramRun first = playRoad("second-a", data, shape, carousel);
  expectCleanRun(first);
  ProgramRun second = playRoad("second-b", data, shape, carousel);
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
TEST_F(RoadRunTest, AWideFrameKeepsTheGameBetweenSideBars) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  const Shape shape(2400, 1080);
  const CarouselTouches carousel = carouselTouches(shape);
  ASSERT_FALSE(HasFailure());
  ProgramRun run = playRoad("wide", data, shape, carousel);
  expectCleanRun(run);
  checkScreens(fs::path(PARK_PROGRAM).parent_path().parent_path().string() + "/test-artifacts/road/wide/", shape,
               carousel);
  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 3) << "the touches found their parts";
}

// 1600 x 1200 (4:3) covers the frame and cuts the sides of the design: what the player must see
// or tap keeps to the visible middle.
TEST_F(RoadRunTest, ATabletFrameKeepsEveryScreenInside) {
  testing_support::TempFolder folder;
  const std::string data = dataFolderIn(folder);
  const Shape shape(1600, 1200);
  const CarouselTouches carousel = carouselTouches(shape);
  ASSERT_FALSE(HasFailure());
  ProgramRun run = playRoad("tablet", data, shape, carousel);
  expectCleanRun(run);
  checkScreens(fs::path(PARK_PROGRAM).parent_path().parent_path().string() + "/test-artifacts/road/tablet/", shape,
               carousel);
  StoredProgress progress(data);
  EXPECT_EQ(progress.store->getIntegerForKey("heartNum", 0), 3) << "the touches found their parts";
}

}  // namespace
