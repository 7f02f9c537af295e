// The race's guarded faults: ground textures that cannot repeat, computer-kart rays of
// length 0, tree rows with no room, and sample-park files with a part missing.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "minigames/adventures/kart/EnemyCar.h"
#include "minigames/adventures/kart/P012.h"
#include "minigames/adventures/kart/TerrianBottom.h"
#include "minigames/adventures/kart/TerrianSurface.h"
#include "tests/game/loading/SceneSwitchFixture.h"
#include "tests/support/TempFolder.h"

namespace kart_test {
namespace {

// Each group of tests builds a kart object or the whole race from input that cannot work, then
// checks both the outcome and the captured log. The parameter tables mix broken rows with sound
// ones, or a later sound call follows, so a guard that rejects everything fails too. The fixture
// resets search paths and random seeds before each test, and log lines are cleared just before the
// call under test. Objects that a test goes on using are retained and released by hand.
const std::string kAssets = std::string(PARK_SOURCE_DIR) + "/assets/";

class KartFaultsTest : public scene_test::SceneSwitchTest {
 protected:
  void SetUp() override {
    SceneSwitchTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({kAssets});
    // Both random sources get fixed seeds, so whatever the race draws from them is the same on
    // each run.
    srand48(7);
    ZKUtils::reseedRandomEngine(7);
  }
  testing_support::LogCapture logs;
};

// --- Ground textures ---------------------------------------------------------------------------

struct TextureCase {
  int wide, high;
  bool repeats;
};

class KartGroundTextureTest : public KartFaultsTest, public testing::WithParamInterface<TextureCase> {};

engine::Texture2D* plainTexture(int wide, int high) {
  // Four bytes per RGBA8888 pixel, so 64 x 128 needs 32768 bytes, each set to 200. The caller owns
  // the one reference to the returned texture; on failure it is released here and null comes back.
  std::vector<unsigned char> pixels(static_cast<size_t>(wide * high * 4), 200);
  auto* texture = new engine::Texture2D();
  if (!texture->initWithData(pixels.data(), pixels.size(), engine::Texture2D::PixelFormat::RGBA8888, wide, high,
                             engine::Size(static_cast<float>(wide), static_cast<float>(high)))) {
    texture->release();
    return nullptr;
  }
  return texture;
}

int boundWrap(const engine::Texture2D* texture, unsigned which) {
  GLint value = 0;
  // Binding goes through the state cache so that its record of the bound texture stays true. The
  // query below reads whichever texture is bound, so the bind must come first. If the query writes
  // nothing, value stays 0, which matches neither wrap mode.
  engine::GLStateCache::bindTexture2D(texture->getName());
  glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
  return value;
}

TEST_P(KartGroundTextureTest, RepeatsOnlyPowerOfTwoAndClampsTheRestWithALogLine) {
  // The wrap modes are read back from GL, so without a renderer the test ends here as skipped.
  if (!engine::Director::getInstance()->getRenderer()) GTEST_SKIP() << "no GL context";
  const TextureCase c = GetParam();
  const std::vector<engine::Vec2> road = {{600, 0}, {600, 400}, {700, 800}};
  for (const bool bottom : {true, false}) {
    // Without this, the log line from the TerrianBottom pass would satisfy the check for
    // TerrianSurface as well.
    logs.clear();
    engine::Texture2D* texture = plainTexture(c.wide, c.high);
    ASSERT_NE(texture, nullptr);
    TerrianSprite::textData data{texture, 90, 256, 52, 76};
    // The cast gives both arms of the conditional the common type TerrianSprite*.
    TerrianSprite* strip = bottom ? static_cast<TerrianSprite*>(TerrianBottom::create(road, data))
                                  : TerrianSurface::create(road, data, false);
    ASSERT_NE(strip, nullptr) << c.wide << " x " << c.high;
    // The strip must outlive the wrap queries below, because after the next line the texture lives
    // only through it.
    strip->retain();
    texture->release();  // the strip keeps it alive
    EXPECT_EQ(strip->isRepeating(), c.repeats) << c.wide << " x " << c.high;
    const int wrap = c.repeats ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    EXPECT_EQ(boundWrap(texture, GL_TEXTURE_WRAP_S), wrap);
    EXPECT_EQ(boundWrap(texture, GL_TEXTURE_WRAP_T), wrap);
    EXPECT_EQ(logs.contains("not power-of-two"), !c.repeats) << c.wide << " x " << c.high;
    // Two positions per road point: the three points give 6, whether the texture repeats or is
    // clamped.
    EXPECT_EQ(strip->getPositions().size(), 2 * road.size()) << "the strip is still built";
    strip->release();
  }
}

// 1 x 1 counts as a power of two (2 to the 0). 255 x 256 and 256 x 100 each break one side only,
// so a check of a single side would let one of them through.
INSTANTIATE_TEST_SUITE_P(Sizes, KartGroundTextureTest,
                         testing::Values(TextureCase{256, 256, true}, TextureCase{1, 1, true},
                                         TextureCase{64, 128, true}, TextureCase{255, 256, false},
                                         TextureCase{256, 100, false}, TextureCase{3, 3, false}));

// --- Computer kart rays ------------------------------------------------------------------------

// A computer kart whose window width (the ray's reach) the test chooses.
class NarrowEnemy : public EnemyCar {
 public:
  // Returns an autoreleased kart, which the caller must retain to keep, or null if init fails. The
  // width is written after init, so the test's value is the one in place when rayCast runs.
  static NarrowEnemy* make(b2World* world, float windowWidth) {
    auto* car = new NarrowEnemy();
    if (!car->init("car02", 1, world)) {
      delete car;
      return nullptr;
    }
    car->winSize = engine::Size(windowWidth, 768);
    car->autorelease();
    return car;
  }
};

// skipped says whether the log line about length 0 is expected; turns is both rayCast's expected
// result and whether the heading changes. The two are separate because a kart can cast its rays
// and still not turn.
struct RayCase {
  const char* what;
  float windowWidth;
  float velocity;
  bool skipped;
  bool turns;
};

class KartRayTest : public KartFaultsTest, public testing::WithParamInterface<RayCase> {
 protected:
  void SetUp() override {
    KartFaultsTest::SetUp();
    world = Box2dHelper::createWorld(b2Vec2(0, 0));
  }
  void TearDown() override {
    // The kart goes before the world it was made with. car is still null if the test stopped
    // before making one.
    if (car) car->release();
    Box2dHelper::destroyWorld(world);
    KartFaultsTest::TearDown();
  }
  b2World* world = nullptr;
  NarrowEnemy* car = nullptr;
};

TEST_P(KartRayTest, ARayOfLengthZeroIsSkippedAndTheKartKeepsItsHeading) {
  const RayCase c = GetParam();
  // A slanted left edge, 15 m to the kart's left.
  b2Body* edge = Box2dHelper::createEdge(world, 0, 0, engine::Vec2(160, -3200), engine::Vec2(480, 3200), true);
  car = NarrowEnemy::make(world, c.windowWidth);
  ASSERT_NE(car, nullptr);
  car->retain();
  car->setRayCastInfo(edge);
  car->setPositionFormPhysics(640, 0);
  car->setVelocity(c.velocity);
  // Drops whatever the setup logged, so only rayCast's own lines are judged.
  logs.clear();
  EXPECT_EQ(car->rayCast(), c.turns) << c.what;
  EXPECT_EQ(logs.contains("length 0"), c.skipped) << c.what;
  // Along the edge: atan2(200, 10) - pi/2; otherwise the start heading (0) stays.
  const float along = std::atan2(200.0f, 10.0f) - 3.14159265f / 2;
  // The edge rises 6400 over a run of 320, the same 20 to 1 as 200 over 10, so the expected
  // heading is about -0.05. The tolerance of 0.001 keeps that well apart from 0.
  EXPECT_NEAR(car->getAngleFormPhysics(), c.turns ? along : 0, 1e-3) << c.what;
}

// Names are built from the index because gtest allows no spaces in them; the text in what appears
// in failure messages instead.
INSTANTIATE_TEST_SUITE_P(Reaches, KartRayTest,
                         testing::Values(RayCase{"both rays of length 0", 0, 0, true, false},
                                         RayCase{"the side ray of length 0", 0, 5, true, false},
                                         RayCase{"a standing kart's rays meet one point", 1363, 0, false, false},
                                         RayCase{"a moving kart heads along the edge", 1363, 5, false, true}),
                         [](const testing::TestParamInfo<RayCase>& info) { return "Case" + std::to_string(info.index); });

// --- Trees -------------------------------------------------------------------------------------

TEST_F(KartFaultsTest, ATreeRowWithNoRoomAddsNothing) {
  auto* race = dynamic_cast<P012*>(P012::createSceneNode(nullptr));
  ASSERT_NE(race, nullptr);
  race->retain();
  const size_t before = race->getTrees().size();
  EXPECT_GT(before, 0u) << "the road's own rows have trees";
  // A spacing wider than either side leaves 0 trees a side (no step of width / 0).
  for (const int row : {0, 3}) race->addTree(row, 1e7f, 200);
  EXPECT_EQ(race->getTrees().size(), before);
  // Row 0 again, now with a spacing of 150: this shows that the unchanged count above came from
  // the spacing and not from a row that never takes trees.
  race->addTree(0, 150, 200);
  EXPECT_GT(race->getTrees().size(), before) << "the same row with the usual spacing has room";
  race->release();
}

// --- Sample-park files with a part missing -----------------------------------------------------

std::string readAsset(const std::string& name) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // string, which the caller asserts against.
  std::ifstream in(kAssets + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// file is relative to the assets folder and serves both to read the original and to place the
// broken copy. replacement may use $1 for a group of the pattern, and logged is the text the log
// must contain.
struct BrokenFile {
  const char* what;
  const char* file;
  const char* pattern;  // a regular expression replaced by `replacement`; null: the whole file
  const char* replacement;
  const char* logged;
};

class KartBrokenFileTest : public KartFaultsTest, public testing::WithParamInterface<BrokenFile> {};

TEST_P(KartBrokenFileTest, GivesALogLineAndNoScene) {
  const BrokenFile c = GetParam();
  testing_support::TempFolder folder;
  const std::string original = readAsset(c.file);
  ASSERT_FALSE(original.empty()) << c.file;
  const std::string broken =
      c.pattern ? std::regex_replace(original, std::regex(c.pattern), c.replacement) : std::string(c.replacement);
  // regex_replace returns its input unchanged when nothing matches, so a pattern that no longer
  // fits the asset stops the test here.
  ASSERT_NE(broken, original) << c.what << ": the pattern matches nothing";
  const std::filesystem::path target = std::filesystem::path(folder.path()) / c.file;
  std::filesystem::create_directories(target.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the scene reads it.
  std::ofstream(target, std::ios::binary) << broken;
  // The temporary folder comes first, so the broken copy hides the original while every other file
  // still comes from the assets.
  engine::FileUtils::getInstance()->setSearchPaths({folder.path(), kAssets});
  for (const int seed : {7, 8}) {  // two seeds: either segment list may be the one drawn
    ZKUtils::reseedRandomEngine(seed);
    // Each seed has to produce its own log line.
    logs.clear();
    EXPECT_EQ(P012::createSceneNode(nullptr), nullptr) << c.what;
    EXPECT_TRUE(logs.contains(c.logged)) << c.what << ": no line with \"" << c.logged << "\"";
  }
}

// Replacement covers every match, so both segment lists change: line01 becomes road01 and line02
// becomes road02. In the last row, [\s\S]*? also crosses line breaks and stops at the first
// closing array tag, which leaves the key in place with an empty list.
INSTANTIATE_TEST_SUITE_P(
    Files, KartBrokenFileTest,
    testing::Values(
        BrokenFile{"the ruler", "game/json/p012_kart.json", "\"Name\": \"ruler\"", "\"Name\": \"rule\"",
                   "the layout lacks ruler"},
        BrokenFile{"a start line", "game/json/p012_kart.json", "\"Name\": \"startline03\"",
                   "\"Name\": \"startline3\"", "start line or rank slot 3"},
        BrokenFile{"the layout", "game/json/p012_kart.json", nullptr, "{", "could not be loaded"},
        BrokenFile{"the kart list", "game/p012_kart/P012Data.plist", "<key>carList</key>", "<key>cars</key>",
                   "lacks carList"},
        BrokenFile{"a computer kart", "game/p012_kart/P012Data.plist", "<key>enemy2</key>", "<key>enemy9</key>",
                   "carList lacks enemy2"},
        BrokenFile{"the configuration", "game/p012_kart/P012Data.plist", nullptr,
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>", "lacks carList"},
        BrokenFile{"the segment lists", "game/p012_kart/P012Data.plist", "<key>line0([12])</key>",
                   "<key>road0$1</key>", "lacks its segment list"},
        BrokenFile{"segment lists with no steps", "game/p012_kart/P012Data.plist",
                   "(<key>line0[12]</key>\\s*)<array>[\\s\\S]*?</array>", "$1<array/>", "makes no road"}),
    [](const testing::TestParamInfo<BrokenFile>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace kart_test
