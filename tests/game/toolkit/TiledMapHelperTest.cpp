// The tile-map helper on a 6 x 6 isometric map of 64 x 32 tiles (tests/assets/game/toolkit/
// tilemap/train.tmx): binding, position and tile conversions, properties, switches, the
// train's next tile and free lines.
#include <gtest/gtest.h>

#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXLayerInfo.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/platform/FileUtils.h"
#include "game/toolkit/tilemap/TiledMapHelper.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

using engine::Rect;
using engine::Vec2;

namespace {

const Vec2 kNoTile(-1, -1);

class TiledMapHelperTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/toolkit/", true);
    helper = TiledMapHelper::getInstance();
    ASSERT_TRUE(helper->initTmxData("tilemap/train.tmx"));
  }
  void TearDown() override {
    TiledMapHelper::destroy();
    ToolkitTest::TearDown();
  }
  uint32_t gid(engine::TMXLayer* layer, Vec2 t) const { return layer->getTileGIDAt(t); }
  TiledMapHelper* helper = nullptr;
};

TEST_F(TiledMapHelperTest, BindsTheLayersAndTheStationsByName) {
  EXPECT_EQ(TiledMapHelper::m_tmxMap, helper);
  EXPECT_EQ(TiledMapHelper::getInstance(), helper);
  ASSERT_NE(helper->getTmxMap(), nullptr);
  EXPECT_NE(helper->getMoveLayer(), nullptr);
  EXPECT_NE(helper->getChangeLayer(), nullptr);
  EXPECT_NE(helper->getChangeLayerAuto(), nullptr);
  EXPECT_NE(helper->getTrainLayer(), nullptr);
  EXPECT_NE(helper->getStations(), nullptr);
  EXPECT_EQ(helper->getMapSize(), engine::Size(384, 192));
  EXPECT_TRUE(helper->init());

  testing_support::LogCapture log;
  EXPECT_FALSE(helper->initTmxData("tilemap/missing.tmx"));
  EXPECT_EQ(helper->getTmxMap(), nullptr);
  EXPECT_EQ(helper->getMoveLayer(), nullptr);
  EXPECT_EQ(helper->tileCoordForPosition(Vec2(100, 100)), kNoTile);
  EXPECT_EQ(helper->isChangePoint(Vec2(2, 3)), 0);
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(1, 2), kTrainDirectionRight, true), kNoTile);

  // A map the caller already has is retained.
  engine::TMXTiledMap* map = engine::TMXTiledMap::create("tilemap/train.tmx");
  ASSERT_TRUE(helper->initTmxData(map));
  EXPECT_EQ(helper->getTmxMap(), map);
  EXPECT_EQ(map->getReferenceCount(), 2u);
}

TEST_F(TiledMapHelperTest, TilesAndPositionsPairUp) {
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 6; ++y) {
      const Vec2 tile(x, y);
      EXPECT_TRUE(helper->isValidTileCoord(tile));
      // A tile is drawn where the move layer places (x, y - 1).
      EXPECT_EQ(helper->positionForTileCoord(tile), helper->getMoveLayer()->getPositionAt(Vec2(x, y - 1)));
      EXPECT_EQ(helper->tileCoordForPosition(helper->positionForTileCoord(tile)), tile) << x << "," << y;
    }
  const Rect r = helper->getRectForTileCoord(Vec2(2, 2));
  EXPECT_EQ(r.size, engine::Size(64, 32));
  EXPECT_EQ(Vec2(r.getMidX(), r.getMidY()), helper->positionForTileCoord(Vec2(2, 2)));
  for (Vec2 bad : {Vec2(-1, 0), Vec2(0, -1), Vec2(6, 0), Vec2(0, 6)}) EXPECT_FALSE(helper->isValidTileCoord(bad));
}

TEST_F(TiledMapHelperTest, PositionsOffTheMapAreFlooredToNoTile) {
  // Here x works out to -0.5: truncated it would be tile 0, floored it is no tile.
  EXPECT_EQ(helper->tileCoordForPosition(Vec2(0, 96)), kNoTile);
  // The Part's example on a 10 x 10 map: x = -2.0625.
  std::string csv = "0";
  for (int i = 1; i < 100; ++i) csv += ",0";
  engine::TMXTiledMap* big = engine::TMXTiledMap::createWithXML(
      "<map version=\"1.0\" orientation=\"isometric\" width=\"10\" height=\"10\" tilewidth=\"64\" "
      "tileheight=\"32\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"64\" tileheight=\"32\">"
      "<image source=\"tiles.png\" width=\"256\" height=\"32\"/></tileset>"
      "<layer name=\"moveLayer\" width=\"10\" height=\"10\"><data encoding=\"csv\">" +
          csv + "</data></layer></map>",
      std::string(PARK_TEST_ASSETS) + "/game/toolkit/tilemap/");
  ASSERT_NE(big, nullptr);
  helper->initTmxData(big);
  EXPECT_EQ(helper->tileCoordForPosition(Vec2(-100, 160)), kNoTile);
  EXPECT_EQ(helper->tileCoordForPosition(Vec2(320, 160)), Vec2(4, 4));
  EXPECT_EQ(helper->getChangeLayer(), nullptr);  // a map without the layer leaves it null
  EXPECT_EQ(helper->isChangePoint(Vec2(4, 4)), 0);
}

TEST_F(TiledMapHelperTest, PropertiesReadTheTileWithoutItsFlipBits) {
  engine::ValueMap road = helper->getProperty(helper->getMoveLayer(), Vec2(1, 2));
  EXPECT_EQ(road["type"].asString(), "road");
  EXPECT_EQ(road["type2"].asString(), "a");
  // (0, 0) holds a horizontally flipped road tile.
  EXPECT_EQ(helper->getProperty(helper->getMoveLayer(), Vec2(0, 0))["type"].asString(), "road");
  EXPECT_TRUE(helper->getProperty(helper->getMoveLayer(), Vec2(0, 5)).empty());   // an empty cell
  EXPECT_TRUE(helper->getProperty(helper->getMoveLayer(), Vec2(-1, 2)).empty());  // off the map
  EXPECT_TRUE(helper->getProperty(nullptr, Vec2(1, 2)).empty());
  EXPECT_TRUE(helper->isFreeAtTileCoord(Vec2(1, 2)));
  EXPECT_TRUE(helper->isFreeAtTileCoord(Vec2(5, 2)));  // the end point
  EXPECT_FALSE(helper->isFreeAtTileCoord(Vec2(2, 3)));
  EXPECT_TRUE(helper->isWallAtTileCoord(Vec2(4, 1)));
  EXPECT_TRUE(helper->isPropertyAtTileCoord("none", Vec2(2, 3)));
  EXPECT_FALSE(helper->isPropertyAtTileCoord("none", Vec2(9, 3)));
}

TEST_F(TiledMapHelperTest, ChangePointsTellThePlayersSwitchesFromTheAutomaticOnes) {
  EXPECT_EQ(helper->isChangePoint(Vec2(2, 3)), 2);
  EXPECT_EQ(helper->isChangePoint(Vec2(4, 3)), 1);
  EXPECT_EQ(helper->isChangePoint(Vec2(1, 2)), 0);  // track, no switch
  EXPECT_EQ(helper->isChangePoint(Vec2(3, 4)), 0);  // a switch tile, no track
  EXPECT_EQ(helper->isChangePoint(Vec2(0, 5)), 0);
  EXPECT_EQ(helper->isChangePoint(Vec2(7, 7)), 0);
}

TEST_F(TiledMapHelperTest, ASwitchIsItsConnectedTilesAndFlippingTwiceRestoresTheMap) {
  engine::TMXLayer* move = helper->getMoveLayer();
  engine::TMXLayer* change = helper->getChangeLayer();
  const std::vector<uint32_t> moveBefore = move->getTiles();
  const std::vector<uint32_t> changeBefore = change->getTiles();

  helper->changePath(Vec2(2, 3), change);
  const std::vector<Vec2> expected{Vec2(2, 3), Vec2(2, 4)};
  EXPECT_EQ(helper->getSwitchTiles(), expected);
  EXPECT_TRUE(helper->isFreeAtTileCoord(Vec2(2, 3)));  // the switch's road is on the track now
  EXPECT_EQ(gid(move, Vec2(2, 3)), 1u);
  EXPECT_EQ(gid(change, Vec2(2, 3)), 102u);  // the "none" tile moved over into the switch set
  // Each tile keeps its own flip bits.
  engine::TMXTileFlags flags = engine::TMXTileFlags(0);
  EXPECT_EQ(move->getTileGIDAt(Vec2(2, 4), &flags), 1u);
  EXPECT_EQ(flags, engine::kTMXTileHorizontalFlag);

  helper->changePath(Vec2(2, 3), change);
  EXPECT_EQ(move->getTiles(), moveBefore);
  EXPECT_EQ(change->getTiles(), changeBefore);
  // The search appends without clearing.
  helper->findChangeTile(Vec2(4, 3), helper->getChangeLayerAuto());
  EXPECT_EQ(helper->getSwitchTiles().size(), 4u);
}

TEST_F(TiledMapHelperTest, AFlipKeepsAnEmptyCellEmpty) {
  engine::TMXLayer* move = helper->getMoveLayer();
  engine::TMXLayer* automatic = helper->getChangeLayerAuto();
  ASSERT_EQ(gid(move, Vec2(5, 4)), 0u);
  helper->changePath(Vec2(4, 3), automatic);
  EXPECT_EQ(helper->getSwitchTiles().size(), 2u);
  EXPECT_EQ(gid(move, Vec2(5, 4)), 1u);
  EXPECT_EQ(gid(automatic, Vec2(5, 4)), 0u);  // not tile 200: GID 0 stays no tile
  EXPECT_EQ(gid(automatic, Vec2(4, 3)), 202u);
}

TEST_F(TiledMapHelperTest, TheNextTileFollowsTheHeadingAndFlipsAutomaticSwitches) {
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(1, 2), kTrainDirectionRight, false), Vec2(2, 2));
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(1, 2), kTrainDirectionLeft, false), Vec2(0, 2));
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(4, 2), kTrainDirectionUp, false), Vec2(4, 1));  // a wall is not "none"
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(0, 2), kTrainDirectionLeft, false), kNoTile);    // off the map
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(1, 2), kTrainDirectionNone, true), kNoTile);
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(0, 5), kTrainDirectionUp, true), kNoTile);  // no track here
  // Two candidates: the first that qualifies ((x+1, y-1) is empty, (x+1, y) is road).
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(1, 2), kTrainDirection3, false), Vec2(2, 2));

  // Down into "none": refused; the player's switch is not flipped for the train.
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(2, 2), kTrainDirectionDown, false), kNoTile);
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(2, 2), kTrainDirectionDown, true), kNoTile);
  EXPECT_FALSE(helper->isFreeAtTileCoord(Vec2(2, 3)));
  // An automatic switch whose flipped tile is road: taken, and it stays flipped.
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(4, 2), kTrainDirectionDown, false), kNoTile);
  EXPECT_EQ(helper->getNextMoveAbleTile(Vec2(4, 2), kTrainDirectionDown, true), Vec2(4, 3));
  EXPECT_TRUE(helper->isFreeAtTileCoord(Vec2(4, 3)));
  EXPECT_EQ(helper->isChangePoint(Vec2(4, 3)), 1);
}

TEST_F(TiledMapHelperTest, FreeNeighboursAndFreeLines) {
  const std::vector<Vec2> free{Vec2(0, 2), Vec2(2, 2)};
  EXPECT_EQ(helper->getWalkableTileCoord(Vec2(1, 2)), free);
  EXPECT_TRUE(helper->getWalkableTileCoord(Vec2(0, 5)).empty());
  EXPECT_TRUE(helper->isFreeLine(Vec2(2, 2), Vec2(2, 2)));
  EXPECT_TRUE(helper->isFreeLine(Vec2(0, 2), Vec2(5, 2)));    // along the road
  EXPECT_FALSE(helper->isFreeLine(Vec2(1, 2), Vec2(22, 2)));  // 21 apart
  EXPECT_FALSE(helper->isFreeLine(Vec2(0, 5), Vec2(1, 2)));   // no free neighbour
  EXPECT_FALSE(helper->isFreeLine(Vec2(1, 2), Vec2(2, 5)));   // nothing leads there
}

TEST_F(TiledMapHelperTest, LinesCrossRectanglesOrEndInThem) {
  const Rect r(10, 10, 20, 20);
  EXPECT_TRUE(TiledMapHelper::isLineIntersectsRect(Vec2(0, 0), Vec2(15, 15), r));  // ends inside
  EXPECT_TRUE(TiledMapHelper::isLineIntersectsRect(Vec2(0, 20), Vec2(40, 20), r));  // through
  EXPECT_TRUE(TiledMapHelper::isLineIntersectsRect(Vec2(20, 0), Vec2(20, 40), r));
  EXPECT_FALSE(TiledMapHelper::isLineIntersectsRect(Vec2(0, 0), Vec2(40, 5), r));
  EXPECT_FALSE(TiledMapHelper::isLineIntersectsRect(Vec2(0, 40), Vec2(5, 35), r));
}

}  // namespace
