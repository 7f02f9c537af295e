/*
 * Loads small TMX maps from the test assets and checks what TMXTiledMap makes of them: layers,
 * tile numbers with their flip bits, positions, properties, object groups and drawn pixels. A test
 * asks its map for a layer or object group by name, then reads or changes tiles through it. The
 * drawing tests call drawNode before pixel, and a changed tile is looked for only after another
 * drawNode. Refused maps are judged by a null result and the log lines, so the LogCapture has to
 * exist before the create call it watches.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXMapInfo.h"
#include "engine/nodes/TMXObjectGroup.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/TMXTilesetInfo.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class TMXTiledMapTest : public nodes2_test::Nodes2Test {
 protected:
  // Returns a value, so it can only record a failure and not stop the test as an ASSERT would.
  // Callers therefore check the pointer again before using it.
  TMXTiledMap* iso() {
    TMXTiledMap* m = TMXTiledMap::create(asset("iso.tmx"));
    EXPECT_NE(m, nullptr);
    return m;
  }
};
}  // namespace

TEST_F(TMXTiledMapTest, IsometricMapLayersAndTileSets) {
  TMXTiledMap* m = iso();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getMapOrientation(), TMXOrientationIso);
  EXPECT_EQ(m->getMapSize(), Size(4, 3));
  EXPECT_EQ(m->getTileSize(), Size(64, 32));
  EXPECT_EQ(m->getLayerNum(), 4);
  EXPECT_EQ(m->getProperty("level").asString(), "3");
  for (const char* name : {"moveLayer", "changeLayer", "changeLayerAuto", "train"}) EXPECT_NE(m->getLayer(name), nullptr);
  EXPECT_EQ(m->getLayer("nothere"), nullptr);
  TMXLayer* move = m->getLayer("moveLayer");
  EXPECT_EQ(move->getLayerSize(), Size(4, 3));
  EXPECT_EQ(move->getProperty("kind").asString(), "track");
  ASSERT_NE(move->getTileSet(), nullptr);
  EXPECT_EQ(move->getTileSet()->firstGid, 1u);
  // The set starts at 1, so number 4 is picture index 3. In a sheet two tiles wide that is column
  // 1, row 1, which gives x 64 and y 32.
  EXPECT_EQ(move->getTileSet()->getRectForGID(4), Rect(64, 32, 64, 32));
  EXPECT_EQ(m->getLayer("changeLayerAuto")->getOpacity(), 128);
  // A hidden layer is still created and found by name; just its visible flag is off.
  EXPECT_FALSE(m->getLayer("train")->isVisible());
  // The first layer is a child of the map under tag 0, the same object that the lookup by name
  // gives.
  EXPECT_EQ(m->getChildByTag(0), move);
}

TEST_F(TMXTiledMapTest, TileNumbersFromEveryEncodingWithFlipBits) {
  TMXTiledMap* m = iso();
  ASSERT_NE(m, nullptr);
  struct Case {
    const char* layer;
    Vec2 at;
    uint32_t gid;
    uint32_t flags;
  };
  // A stored tile is one 32-bit number with the flip flags in its high bits; getTileGIDAt returns
  // it without them and hands them out through the second argument. The last three rows step just
  // past a 4 x 3 layer: x 4, y 3 and x -1. They give 0, as an empty tile does, so the result alone
  // does not tell the two apart.
  const Case cases[] = {
      {"moveLayer", {0, 0}, 1, 0},                                          // base64 + zlib
      {"moveLayer", {1, 0}, 2, kTMXTileHorizontalFlag},
      {"moveLayer", {2, 1}, 4, kTMXTileVerticalFlag | kTMXTileDiagonalFlag},
      {"moveLayer", {1, 1}, 0, 0},
      {"moveLayer", {3, 2}, 2, 0},
      {"changeLayer", {1, 1}, 4, 0},                                        // CSV
      {"changeLayer", {0, 0}, 0, 0},
      {"changeLayerAuto", {3, 1}, 3, 0},                                    // base64 + gzip
      {"train", {2, 2}, 2, 0},                                              // <tile> elements
      {"moveLayer", {4, 0}, 0, 0},                                          // outside
      {"moveLayer", {0, 3}, 0, 0},
      {"moveLayer", {-1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " (" << c.at.x << ", " << c.at.y << ")");
    // Declared inside the loop so that flags left by one case cannot pass for the next one's.
    TMXTileFlags flags;
    EXPECT_EQ(m->getLayer(c.layer)->getTileGIDAt(c.at, &flags), c.gid);
    EXPECT_EQ(uint32_t(flags), c.flags);
  }
}

TEST_F(TMXTiledMapTest, IsometricPositionsAndTileProperties) {
  TMXTiledMap* m = iso();
  ASSERT_NE(m, nullptr);
  TMXLayer* move = m->getLayer("moveLayer");
  // (tw / 2 * (W + x - y - 1), th / 2 * (2H - x - y - 2)) with W 4, H 3, 64 x 32 tiles.
  EXPECT_EQ(move->getPositionAt(Vec2(0, 0)), Vec2(96, 64));
  // Worked through: x is 32 * (4 + 1 - 0 - 1) = 128 and y is 16 * (6 - 1 - 0 - 2) = 48. One step
  // in x moves half a tile right and half a tile down.
  EXPECT_EQ(move->getPositionAt(Vec2(1, 0)), Vec2(128, 48));
  EXPECT_EQ(move->getPositionAt(Vec2(0, 1)), Vec2(64, 48));
  // The far corner falls below the layer's origin: 16 * (6 - 3 - 2 - 2) = -16.
  EXPECT_EQ(move->getPositionAt(Vec2(3, 2)), Vec2(128, -16));

  ValueMap road = m->getPropertiesForGID(int(move->getTileGIDAt(Vec2(0, 0)))).asValueMap();
  EXPECT_EQ(road["type"].asString(), "road");
  EXPECT_EQ(road["type2"].asString(), "a");
  // The lookup ignores flip bits, so a raw number, still carrying its flags, finds the properties
  // of tile 2.
  EXPECT_EQ(m->getPropertiesForGID(2 | int(kTMXTileHorizontalFlag)).asValueMap().at("type").asString(), "wall");
  EXPECT_TRUE(m->getPropertiesForGID(4).isNull());  // tile 4 has no properties
  // This form reports through its bool result and points v at the properties, so v is worth
  // reading only after true. A number with none, such as 99, gives false.
  Value* v = nullptr;
  EXPECT_TRUE(m->getPropertiesForGID(3, &v));
  EXPECT_EQ(v->asValueMap().at("type").asString(), "none");
  EXPECT_FALSE(m->getPropertiesForGID(99, &v));
}

TEST_F(TMXTiledMapTest, SettingTilesKeepsOrReplacesFlipBits) {
  TMXTiledMap* m = iso();
  ASSERT_NE(m, nullptr);
  TMXLayer* move = m->getLayer("moveLayer");
  TMXTileFlags flags;
  // The tile was empty, and a number without flag bits leaves it with no flips.
  move->setTileGID(3, Vec2(1, 1));
  EXPECT_EQ(move->getTileGIDAt(Vec2(1, 1), &flags), 3u);
  EXPECT_EQ(uint32_t(flags), 0u);
  // Here the flag travels inside the number itself; reading splits the two again.
  move->setTileGID(2 | kTMXTileVerticalFlag, Vec2(1, 1));
  EXPECT_EQ(move->getTileGIDAt(Vec2(1, 1), &flags), 2u);
  EXPECT_EQ(uint32_t(flags), uint32_t(kTMXTileVerticalFlag));
  // Flags given as the third argument replace the vertical flip set just before. The exact
  // comparison with the raw value shows that no old bit remains.
  move->setTileGID(1, Vec2(1, 1), kTMXTileHorizontalFlag);
  // The raw array runs row by row: x 1 plus y 1 times width 4 is index 5. Its entries keep the
  // flip bits.
  EXPECT_EQ(move->getTiles()[5], 1u | kTMXTileHorizontalFlag);
  move->removeTileAt(Vec2(1, 1));
  EXPECT_EQ(move->getTileGIDAt(Vec2(1, 1)), 0u);
  // Started only here, so the count covers the one write outside the layer and nothing from the
  // loading or the edits above.
  testing_support::LogCapture logs;
  move->setTileGID(1, Vec2(9, 9));
  EXPECT_EQ(logs.lines().size(), 1u);
  // Moving a number between two layers by their sets' first numbers, as switches are flipped.
  TMXLayer* change = m->getLayer("changeLayer");
  // Both numbers are read before either is written, or the second write would copy back the first.
  // Taking off one set's first number and adding the other's keeps the picture index. Both sets
  // start at 1 here, so 4 - 1 + 1 = 4 goes one way and 1 - 1 + 1 = 1 the other.
  uint32_t a = move->getTileGIDAt(Vec2(0, 0)), b = change->getTileGIDAt(Vec2(1, 1));
  move->setTileGID(b - change->getTileSet()->firstGid + move->getTileSet()->firstGid, Vec2(0, 0));
  change->setTileGID(a - move->getTileSet()->firstGid + change->getTileSet()->firstGid, Vec2(1, 1));
  EXPECT_EQ(move->getTileGIDAt(Vec2(0, 0)), 4u);
  EXPECT_EQ(change->getTileGIDAt(Vec2(1, 1)), 1u);
}

TEST_F(TMXTiledMapTest, ObjectGroupsWithPropertiesAndShapes) {
  TMXTiledMap* m = iso();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->getObjectGroups().size(), 1u);
  TMXObjectGroup* g = m->getObjectGroup("stationLayer");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->getProperty("line").asString(), "1");
  EXPECT_EQ(m->getObjectGroup("none"), nullptr);
  ValueMap station = g->getObject("station");
  EXPECT_EQ(station["type"].asString(), "stop");
  EXPECT_EQ(station["x"].asFloat(), 32);
  // The map is 3 * 32 = 96 high; an object 16 below the top and 6 high has its bottom edge at 96 -
  // 16 - 6 = 74.
  EXPECT_EQ(station["y"].asFloat(), 3 * 32 - 16 - 6);  // from the map's bottom edge
  EXPECT_EQ(station["gate"].asString(), "north");
  ValueMap fence = g->getObject("fence");
  // Each point is a map of its own. The size is asserted because the next line indexes the list.
  ASSERT_EQ(fence["polylinePoints"].asValueVector().size(), 3u);
  EXPECT_EQ(fence["polylinePoints"].asValueVector()[1].asValueMap().at("y").asFloat(), -5);
  // An unknown object gives an empty map, while an unknown group gives null.
  EXPECT_TRUE(g->getObject("nobody").empty());
}

TEST_F(TMXTiledMapTest, OrthogonalMapDrawsItsTilesInPlace) {
  TMXTiledMap* m = TMXTiledMap::create(asset("ortho.tmx"));
  ASSERT_NE(m, nullptr);
  TMXLayer* ground = m->getLayer("ground");
  // Rows count down from the top but positions count up from the bottom. With two rows of 32, row
  // 0 sits at (2 - 0 - 1) * 32 = 32 and row 1 at 0.
  EXPECT_EQ(ground->getPositionAt(Vec2(0, 0)), Vec2(0, 32));
  EXPECT_EQ(ground->getPositionAt(Vec2(2, 1)), Vec2(128, 0));
  EXPECT_EQ(m->getContentSize(), Size(192, 64));
  // pixel reads from this picture with y counted upwards, so y 40 lies in the top row and y 10 in
  // the bottom one.
  drawNode(m, 192, 64);
  // Top row 1 2 3 (red, green, blue), bottom row 4 0 2 (yellow, none, green).
  EXPECT_EQ(pixel(10, 40), Color4B(255, 0, 0, 255));
  EXPECT_EQ(pixel(70, 40), Color4B(0, 255, 0, 255));
  EXPECT_EQ(pixel(180, 60), Color4B(0, 0, 255, 255));
  EXPECT_EQ(pixel(10, 10), Color4B(255, 255, 0, 255));
  EXPECT_EQ(pixel(70, 10), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(130, 5), Color4B(0, 255, 0, 255));
  // Fills a tile that was empty at the first draw, so the layer has to take the change into what
  // it has already prepared.
  ground->setTileGID(1, Vec2(1, 1));
  drawNode(m, 192, 64);
  EXPECT_EQ(pixel(70, 10), Color4B(255, 0, 0, 255));
}

TEST_F(TMXTiledMapTest, MalformedMapsGiveNullAndOneLine) {
  for (const char* file : {"bad_xml.tmx", "bad_orientation.tmx", "bad_size.tmx", "bad_csv_count.tmx",
                           "bad_base64.tmx", "bad_zlib.tmx", "bad_picture.tmx", "bad_trans.tmx", "bad_tile_id.tmx",
                           "no_such_map.tmx"}) {
    SCOPED_TRACE(file);
    // One capture per file: each refusal must log exactly one line, neither silent nor repeated by
    // the calling code.
    testing_support::LogCapture logs;
    EXPECT_EQ(TMXTiledMap::create(asset(file)), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
  }
}

TEST_F(TMXTiledMapTest, TileSetTransparentColourIsDrawnClear) {
  for (const char* file : {"keyed.tmx", "keyed_hash.tmx"}) {
    SCOPED_TRACE(file);
    TMXTiledMap* m = TMXTiledMap::create(asset(file));
    ASSERT_NE(m, nullptr);
    drawNode(m, 128, 32);
    EXPECT_EQ(pixel(10, 16), Color4B(0, 0, 0, 0));        // magenta, the key
    EXPECT_EQ(pixel(40, 16), Color4B(255, 0, 0, 255));
    // The key matches exactly and without tolerance: red 254 instead of 255 is enough to stay
    // opaque.
    EXPECT_EQ(pixel(100, 16), Color4B(254, 0, 255, 255));  // one step off the key stays
  }
  // The picture itself, loaded plainly, keeps its colours.
  Texture2D* plain = TextureCache::getInstance()->addImage(asset("tiles_keyed.png"));
  ASSERT_NE(plain, nullptr);
  // Loaded after the keyed maps on purpose: had they left their cleared version in the cache under
  // the picture's own name, it would come back here. RGB888 has no alpha, so no colour has been
  // cleared.
  EXPECT_EQ(plain->getPixelFormat(), Texture2D::PixelFormat::RGB888);
}

TEST_F(TMXTiledMapTest, TileObjectsStandOnTheirBottomEdgeWithFlipsApart) {
  TMXTiledMap* m = TMXTiledMap::create(asset("objects.tmx"));
  ASSERT_NE(m, nullptr);
  TMXObjectGroup* g = m->getObjectGroup("things");
  ASSERT_NE(g, nullptr);
  struct Case {
    const char* name;
    float y;  // from the map's bottom edge (64) to the object's bottom
    int gid;  // -1: not a tile object
    uint32_t flags;
  };
  // The map is 64 high. The crate's y of 40 is already its bottom, giving 24; the box starts at 8
  // and is 16 high, giving 64 - 8 - 16 = 40.
  const Case cases[] = {
      {"crate", 64 - 40, 2, 0},  // a tile object's y is its bottom edge
      {"flipped", 0, 1, kTMXTileHorizontalFlag | kTMXTileVerticalFlag},
      {"box", 64 - 8 - 16, -1, 0},  // a rectangle's y is its top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueMap o = g->getObject(c.name);
    ASSERT_FALSE(o.empty());
    EXPECT_EQ(o["y"].asFloat(), c.y);
    if (c.gid < 0) {
      // Asked with count, because operator[] would add the missing key.
      EXPECT_EQ(o.count("gid"), 0u);
      continue;
    }
    // The number comes without its flip bits, which are kept under a key of their own.
    EXPECT_EQ(o["gid"].asInt(), c.gid);
    EXPECT_EQ(o["flags"].asUnsignedInt(), c.flags);
  }
}

TEST_F(TMXTiledMapTest, SetOfOnePicturePerTileLeavesTheRestOfTheMap) {
  testing_support::LogCapture logs;
  TMXTiledMap* m = TMXTiledMap::create(asset("collection.tmx"));
  ASSERT_NE(m, nullptr);
  // The unsupported set costs one log line, not the map: its tile numbers, their properties and
  // the object group remain.
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(logs.contains("tile set props has one picture per tile, which is not supported"));
  TMXLayer* ground = m->getLayer("ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->getTileGIDAt(Vec2(1, 0)), 5u);
  EXPECT_EQ(m->getPropertiesForGID(5).asValueMap().at("type").asString(), "tree");
  EXPECT_NE(m->getObjectGroup("spots"), nullptr);
  // The tile's number is 5, yet there is no picture to make a sprite from.
  EXPECT_EQ(ground->getTileAt(Vec2(1, 0)), nullptr);
  // Top row 1 5 2, bottom row 6 3 0: the collection's tiles 5 and 6 are left clear, not drawn
  // from the sheet before them.
  drawNode(m, 192, 64);
  EXPECT_EQ(pixel(10, 40), Color4B(255, 0, 0, 255));
  EXPECT_EQ(pixel(70, 40), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(130, 40), Color4B(0, 255, 0, 255));
  EXPECT_EQ(pixel(10, 10), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(70, 10), Color4B(0, 0, 255, 255));
  // Replaces a tile already drawn red with one that has no picture; the old picture must go, not
  // linger.
  ground->setTileGID(6, Vec2(0, 0));
  drawNode(m, 192, 64);
  EXPECT_EQ(pixel(10, 40), Color4B(0, 0, 0, 0));
}

TEST_F(TMXTiledMapTest, InfiniteMapsAreRefusedAsSuch) {
  for (const char* file : {"infinite.tmx", "infinite_chunks.tmx"}) {
    SCOPED_TRACE(file);
    testing_support::LogCapture logs;
    EXPECT_EQ(TMXTiledMap::create(asset(file)), nullptr);
    ASSERT_EQ(logs.lines().size(), 1u);
    // The reason is checked too, so that these files are not refused merely as malformed.
    EXPECT_TRUE(logs.contains("infinite maps (layer data in chunks) are not supported"));
  }
}

TEST_F(TMXTiledMapTest, TileSpritesTakeOverTheirTiles) {
  TMXTiledMap* m = TMXTiledMap::create(asset("ortho.tmx"));
  ASSERT_NE(m, nullptr);
  TMXLayer* ground = m->getLayer("ground");
  EXPECT_EQ(ground->getTileAt(Vec2(1, 1)), nullptr);  // no tile there
  EXPECT_EQ(ground->getTileAt(Vec2(5, 0)), nullptr);
  // Held by a RefPtr because removeTileAt below detaches the sprite from the layer, and it is
  // still examined after that.
  RefPtr<Sprite> red(ground->getTileAt(Vec2(0, 0)));
  ASSERT_TRUE(red);
  // A second request returns the sprite made by the first, not another one for the same tile.
  EXPECT_EQ(ground->getTileAt(Vec2(0, 0)), red.get());
  EXPECT_EQ(red->getTextureRect(), Rect(0, 0, 64, 32));
  EXPECT_EQ(red->getBoundingBox(), Rect(0, 32, 64, 32));
  red->setPosition(red->getPosition() + Vec2(64, -32));  // onto the empty tile (1, 1)
  drawNode(m, 192, 64);
  EXPECT_EQ(pixel(10, 40), Color4B(0, 0, 0, 0));  // the layer no longer draws it
  EXPECT_EQ(pixel(70, 10), Color4B(255, 0, 0, 255));
  // A later change of number reaches the sprite that took the tile over. Number 3 is index 2,
  // column 0 of the second row, hence y 32 in the sheet.
  ground->setTileGID(3, Vec2(0, 0));
  EXPECT_EQ(red->getTextureRect(), Rect(0, 32, 64, 32));
  ground->removeTileAt(Vec2(0, 0));
  EXPECT_EQ(red->getParent(), nullptr);
}
