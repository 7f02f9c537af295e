// The toy train's rules on the sample park: stars by time, the heading and skin tables, the
// stations read from both maps and their wrapping order, the lever's speed model, the switch
// that will not flip under a car, the passed voice, the animals and the siren, the start with
// the effects muted, and layouts or skeletons that cannot be read.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/nodes/TMXTiledMap.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "tests/minigames/stalls/toy_train/TrainFixture.h"

namespace train_test {
namespace {

using engine::Vec2;

// Adds a log search and a tile lookup to the shared fixture. The capture is a member, so it spans
// the whole test, and lines from an earlier scene stay in it until clear() is called.
class TrainPlayTest : public TrainTest {
 protected:
  testing_support::LogCapture logs;
  // Plain substring search. An empty part matches whatever line comes first, so a case that
  // expects no particular text has to skip this call.
  bool logged(const std::string& part) const {
    for (const auto& line : logs.lines())
      if (line.message.find(part) != std::string::npos) return true;
    return false;
  }
  // Asks the shared TiledMapHelper rather than a train, so the answer is about the map held there
  // at that moment. A tile without a "type" property gives "", which the tests read as "no track
  // here".
  static std::string typeAt(const Vec2& tile) {
    TiledMapHelper* t = TiledMapHelper::getInstance();
    const engine::ValueMap p = t->getProperty(t->getMoveLayer(), tile);
    auto it = p.find("type");
    return it == p.end() ? "" : it->second.asString();
  }
};

TEST(TrainRules, StarsByWholeSeconds) {
  // The limits belong to the lower grade: 119 s still gives 3 stars while 120 s gives 2, and 179 s
  // gives 2 while 180 s gives 1.
  const struct { int64_t seconds; int stars; } cases[] = {{0, 3}, {119, 3}, {120, 2}, {179, 2}, {180, 1}, {900, 1}};
  for (const auto& c : cases) EXPECT_EQ(P009::starsForSeconds(c.seconds), c.stars) << c.seconds;
}

TEST(TrainRules, HeadingsAndSkins) {
  // Each row is a track type, its second type, the heading before and the heading expected after.
  // Rows with two equal numbers, such as leftDown/down 2 to 2 or none 7 to 7, pin the cases where
  // the heading must be left alone.
  const struct { const char* type; const char* type2; int from, to; } headings[] = {
      {"upDown", "up", 6, 1},     {"upDown", "up", 12, 7},      {"leftRight", "", 9, 4},   {"leftRight", "", 8, 10},
      {"leftDown", "up", 1, 2},   {"leftDown", "up", 2, 4},     {"leftDown", "down", 2, 2}, {"leftDown", "right", 12, 7},
      {"rightUp", "left", 6, 1},  {"rightUp", "up", 8, 8},      {"downRight", "up", 3, 10}, {"downRight", "down", 5, 5},
      {"leftUp", "up", 11, 11},   {"leftUp", "down", 9, 4},     {"upDown", "", 4, 4},       {"none", "", 7, 7},
  };
  for (const auto& h : headings) EXPECT_EQ(P009::headingFor(h.type, h.type2, h.from), h.to) << h.type << " " << h.from;
  EXPECT_EQ(P009::skinFor(1, "", "", false), 11);
  EXPECT_EQ(P009::skinFor(10, "", "", false), 15);
  EXPECT_EQ(P009::skinFor(2, "upDown", "leftRight", true), 0) << "out of a straight piece the skin stays";
  EXPECT_EQ(P009::skinFor(3, "leftDown", "leftRight", true), 15);
  EXPECT_EQ(P009::skinFor(3, "leftDown", "rightUp", true), 13);
  // Differs from the row above in the last flag alone, which turns skin 13 into 0. As the straight
  // piece shows, 0 is the answer for "keep the present skin" and not a skin number.
  EXPECT_EQ(P009::skinFor(3, "leftDown", "rightUp", false), 0);
  EXPECT_EQ(P009::skinFor(12, "upDown", "upDown", false), 3);
  EXPECT_EQ(P009::skinFor(12, "leftRight", "upDown", true), 0);
}

TEST_F(TrainPlayTest, StationsOfBothMapsLieOnWholeTrackTiles) {
  // Both maps run in one test and the log is not cleared between them, so a warning from the first
  // map would fail the second pass as well.
  for (int variant : {1, 2}) {
    P009* train = show(variant);
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->getVariant(), variant);
    ASSERT_EQ(train->getStations().size(), 3u);
    for (const P009::HouseStruct& s : train->getStations()) {
      EXPECT_EQ(s.x, std::floor(s.x));
      EXPECT_EQ(s.y, std::floor(s.y));
      EXPECT_NE(typeAt(Vec2(s.x, s.y)), "") << "station " << s.no << " on the track";
      EXPECT_TRUE(train->sceneJson->getSubNode("station" + std::to_string(s.no)));
    }
    EXPECT_EQ(train->getSwitchPoints().size(), 1u);
    EXPECT_FALSE(logged("not on a whole track tile"));
  }
  // The object's y is measured up from the map's bottom: (tile y + 1) * h in the file.
  EXPECT_EQ(P009::stationTile(8 * 24, 24 * 24 - 1 * 24, 24, engine::Size(48, 24)), Vec2(8, 0));
  // In the case above, x = 192 gives column 8 because it is divided by the tile height 24, not the
  // width 48, and y = 552 is row 23 from the bottom, thus 24 - 1 - 23 = 0 from the top. A zero
  // tile width gives (-1, -1) even though the height is usable.
  EXPECT_EQ(P009::stationTile(0, 0, 24, engine::Size(0, 24)), Vec2(-1, -1));
}

TEST_F(TrainPlayTest, TheStationOrderWrapsAfterTheLast) {
  P009* train = show(1);
  ASSERT_NE(train, nullptr);
  ASSERT_TRUE(started(train));
  setDrawing(false);
  std::vector<Vec2> targets;
  for (int n = 1; n <= 4; ++n) {
    // The target is noted while its ghost tiles are laid out and before the drive, because a
    // delivery moves the train on to the next station.
    ASSERT_TRUE(stepUntil([&] { return !train->getGhostTiles().empty(); }, 600));
    targets.push_back(train->getTargetTile());
    // The argument is the total since the start, not a number of further deliveries, so round n
    // asks for n.
    ASSERT_TRUE(deliver(train, n));
  }
  EXPECT_NE(targets[0], targets[1]);
  EXPECT_NE(targets[1], targets[2]);
  EXPECT_EQ(targets[3], targets[0]) << "three stations, the fourth delivery goes to the first again";
  // Four deliveries over three stations leave the index at 4 % 3 = 1.
  EXPECT_EQ(train->getNextStation(), 1);
}

TEST_F(TrainPlayTest, TheLeverDrivesTheSpeedAndStandingCarsStayPut) {
  P009* train = show(1);
  ASSERT_NE(train, nullptr);
  ASSERT_TRUE(started(train));
  stepSeconds(3);  // the drive-in
  const Vec2 before = train->getCars()[0]->getPosition();
  stepFrames(30);
  EXPECT_EQ(train->getSpeed(), 0);
  EXPECT_EQ(train->getCars()[0]->getPosition(), before) << "at speed 0 nothing moves";
  EXPECT_EQ(train->getLocomotiveSkin(), "fangxiang11");

  tap(at(train, "base1"));
  ASSERT_TRUE(train->isLeverOn());
  EXPECT_EQ(train->getAcceleration(), 40);
  const float s0 = train->getSpeed();
  stepFrames(1);
  // The acceleration of 40 per second is added once for each of the four cars in a frame: 4 * 40 /
  // 60 = 2.67. From rest that reaches 100 in about 38 frames, so the 60 frames below are enough to
  // meet the cap.
  EXPECT_NEAR(train->getSpeed() - s0, 4 * 40 / 60.0f, 1e-3) << "one speed step per car";
  stepFrames(60);
  EXPECT_EQ(train->getSpeed(), 100) << "capped";
  const Vec2 moving = train->getCars()[0]->getPosition();
  stepFrames(1, 1.5f);
  EXPECT_EQ(train->getCars()[0]->getPosition(), moving) << "a frame over 1 s is skipped";

  stepFrames(40);  // the lever's 500 ms debounce is not the lever's; its move takes 0.1 s
  // The handle works the lever just as its base does, so both are touched in this test.
  tap(at(train, "handle1"));
  EXPECT_FALSE(train->isLeverOn());
  EXPECT_TRUE(stepUntil([&] { return train->getSpeed() == 0; }, 60));
}

TEST_F(TrainPlayTest, ASwitchWillNotFlipWithACarOnIt) {
  P009* train = show(1);
  ASSERT_NE(train, nullptr);
  ASSERT_TRUE(started(train));
  const Vec2 point = train->getSwitchPoints().front();
  ZKSprite* handle = train->sceneJson->getSubSprite<ZKSprite>("handle2");
  ASSERT_EQ(typeAt(point), "upDown");

  const Vec2 carTile = train->getCarTiles()[2];
  // Only the recorded tile of car 2 changes; its sprite stays where it is. The real tile is put
  // back below, or the switch would go on refusing.
  train->setCarTile(2, point);
  tap(at(train, "handle2"));
  stepFrames(40);
  EXPECT_EQ(typeAt(point), "upDown") << "refused";
  EXPECT_EQ(handle->getRotation(), 0) << "the handle does not turn";

  train->setCarTile(2, carTile);
  tap(at(train, "signboard1"));
  // The track type changes with the tap, before the handle has finished turning. Five frames are
  // about 83 ms, so the next tap still falls inside the 500 ms lock.
  stepFrames(5);
  EXPECT_EQ(typeAt(point), "leftDown");
  tap(at(train, "handle2"));
  stepFrames(40);
  EXPECT_EQ(typeAt(point), "leftDown") << "refused while the handle turns, within 500 ms of the last flip";
  EXPECT_EQ(handle->getRotation(), 30);
  tap(at(train, "handle2"));
  // The 40 frames stepped before this tap are about 667 ms, which outlasts the lock, so this flip
  // is accepted. The handle began at 0 and from now on swings between 30 and -30.
  stepFrames(40);
  EXPECT_EQ(typeAt(point), "upDown") << "flipped back";
  EXPECT_EQ(handle->getRotation(), -30);
}

TEST_F(TrainPlayTest, PassingTheSpotAtSpeedPlaysThePassedVoiceOnce) {
  P009* train = show(1);
  ASSERT_NE(train, nullptr);
  ASSERT_TRUE(started(train));
  setDrawing(false);
  tap(at(train, "base1"));
  bool wasOn = false;
  // Ends on the first frame off the spot after the train has been on it. The lever is never turned
  // off here, unlike in drive(), which would stop the train and deliver.
  for (int frame = 0; frame < 60 * 60 && !(wasOn && !onSpot(train)); ++frame) {
    wasOn = wasOn || onSpot(train);
    if (onSpot(train)) {
      EXPECT_GE(train->getSpeed(), 30) << "braking keeps rolling with the lever on";
    }
    stepFrames(1);
  }
  ASSERT_TRUE(wasOn);
  stepFrames(5);
  EXPECT_EQ(train->getPassedVoiceCount(), 1);
  EXPECT_EQ(train->getDelivered(), 0) << "no delivery without stopping";
  // A further second away from the spot shows that the voice belongs to the moment of leaving and
  // is not repeated on later frames.
  stepFrames(60);
  EXPECT_EQ(train->getPassedVoiceCount(), 1);
}

TEST_F(TrainPlayTest, AnimalsBlockTheTrackUntilTheSirenSendsThemOff) {
  P009* train = show(1);
  ASSERT_NE(train, nullptr);
  ASSERT_TRUE(started(train));
  setDrawing(false);
  ASSERT_TRUE(deliver(train, 1));
  ZKSkeletonAnimation* animal = train->getAnimal();
  // Tag 1 marks an animal standing in the way and tag 2 one that is leaving; drive() relies on the
  // same tag to decide when to sound the siren.
  ASSERT_TRUE(stepUntil([&] { return animal->getTag() == 1; }, 60 * 10)) << "the first delivery lets the animals out";
  // The train stands far away: the siren only sounds and blows the horn.
  if (animal->getPosition().distance(train->getCars()[0]->getPosition()) >= 200) {
    stepFrames(40);
    tap(at(train, "siren1"));
    stepFrames(2);
    EXPECT_EQ(animal->getTag(), 1);
    EXPECT_TRUE(train->getHorn()->isActive());
    stepFrames(70);
    EXPECT_FALSE(train->getHorn()->isActive());
  }
  // Drive on without the siren until the animal stops the train.
  bool blocked = false;
  // drive() cannot be used here, since it would tap the siren as soon as the animal locks the
  // lever. This loop just restarts a standing train and watches for the lock.
  for (int frame = 0; frame < 60 * 60 && !blocked; ++frame) {
    if (!train->isLeverOn() && train->isLeverUsable() && train->getSpeed() == 0) tap(at(train, "base1"));
    stepFrames(1);
    blocked = !train->isLeverUsable();
  }
  ASSERT_TRUE(blocked);
  EXPECT_FALSE(train->isLeverOn()) << "the lever is turned off";
  stepFrames(40);
  tap(at(train, "base1"));
  EXPECT_FALSE(train->isLeverOn()) << "and refuses while the animal stands there";
  ASSERT_TRUE(stepUntil([&] { return train->getSpeed() == 0; }, 120));
  stepFrames(40);
  tap(at(train, "siren1"));
  stepFrames(2);
  EXPECT_EQ(animal->getTag(), 2) << "the animal leaves";
  EXPECT_TRUE(train->isLeverUsable());
  EXPECT_TRUE(stepUntil([&] { return train->getAnimalCount() == 1; }, 60 * 4));
  EXPECT_NE(train->getAnimal(), animal) << "the other animal takes its turn";
}

TEST_F(TrainPlayTest, TheStartComesWithTheEffectsMuted) {
  // Set before the scene is shown, so the intro runs muted from its first frame and the start
  // cannot depend on hearing a voice end. The flag is global and is put back at the end.
  ZKUtils::setIsEffectMute(true);
  P009* train = show(2);
  ASSERT_NE(train, nullptr);
  EXPECT_FALSE(train->isStarted());
  EXPECT_TRUE(started(train));
  ZKUtils::setIsEffectMute(false);
}

TEST_F(TrainPlayTest, UnreadableFilesGiveNoSceneAndALogLine) {
  const std::filesystem::path broken = std::filesystem::temp_directory_path() / "toy_train_broken";
  const struct { const char* file; const char* text; const char* log; } cases[] = {
      {"game/json/p009_train.json", "{ not a layout", "layout"},
      {"game/skeleton/P009/huoche1.json", "[1, 2", "train skeleton"},
      {"game/p009_train/map/p009_map1.tmx", "<map orientation=", ""},
  };
  for (const auto& c : cases) {
    // Clears the previous case's file, so that one file at a time is broken.
    std::filesystem::remove_all(broken);
    std::filesystem::create_directories((broken / c.file).parent_path());
    std::ofstream(broken / c.file) << c.text;
    // The broken folder comes first and hides the one real file of the same name; everything else
    // still comes from the assets. Both caches are emptied below, because a path or skeleton
    // remembered from an earlier case would bypass the broken file.
    engine::FileUtils::getInstance()->setSearchPaths({broken.string() + "/", std::string(PARK_SOURCE_DIR) + "/assets/"});
    engine::FileUtils::getInstance()->purgeCachedEntries();
    ZKSkeletonDataCache::getInstance()->removeAllSkeletonData();
    logs.clear();
    P009::setForcedVariant(1);
    EXPECT_EQ(PLoader::getLoader(14)->getCreateSceneSelector()(nullptr), nullptr) << c.file;
    // The map case has an empty text: it demands a null scene but no particular log line.
    if (*c.log) {
      EXPECT_TRUE(logged(c.log)) << c.file;
    }
  }
  std::filesystem::remove_all(broken);
}

}  // namespace
}  // namespace train_test
