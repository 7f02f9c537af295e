/*
 * Answers track questions for a train on an isometric map. initTmxData binds a map, and bindLayers
 * then looks up the named layers that the queries read. Tile properties come through getProperty,
 * and the free, wall and next-tile tests build on its "type" entry. changePath exchanges tiles
 * between the move layer and a switch layer, so answers about the track can change after a flip;
 * getNextMoveAbleTile may cause such flips itself. switchTiles is shared state that changePath
 * clears and findChangeTile fills.
 */
#include "game/toolkit/tilemap/TiledMapHelper.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXLayerInfo.h"
#include "engine/nodes/TMXObjectGroup.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/TMXTilesetInfo.h"
#include "framework/utils/ZKUtils.h"

using engine::Rect;
using engine::Size;
using engine::TMXLayer;
using engine::ValueMap;
using engine::Vec2;

namespace {

const Vec2 kNoTile(-1, -1);

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// The sign of each cross product tells on which side of one segment an end of the other lies;
// opposite signs for both segments mean a crossing. For (0,0)-(2,2) and (0,2)-(2,0) the values are
// -4, 4, 4, -4, so they cross. A zero puts the point on the other segment's line, where
// onSegment's box test is enough to find a touch.
bool segmentsCross(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  auto onSegment = [](const Vec2& a, const Vec2& b, const Vec2& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
  };
  const float d1 = cross(p3, p4, p1), d2 = cross(p3, p4, p2), d3 = cross(p1, p2, p3), d4 = cross(p1, p2, p4);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  if (d1 == 0 && onSegment(p3, p4, p1)) return true;
  if (d2 == 0 && onSegment(p3, p4, p2)) return true;
  if (d3 == 0 && onSegment(p1, p2, p3)) return true;
  if (d4 == 0 && onSegment(p1, p2, p4)) return true;
  return false;
}

uint32_t firstGidOf(const TMXLayer* layer) {
  const engine::TMXTilesetInfo* set = layer ? layer->getTileSet() : nullptr;
  return set ? set->firstGid : 1;
}

}  // namespace

TiledMapHelper* TiledMapHelper::m_tmxMap = nullptr;

TiledMapHelper* TiledMapHelper::getInstance() {
  if (!m_tmxMap) m_tmxMap = new TiledMapHelper();
  return m_tmxMap;
}

void TiledMapHelper::destroy() {
  if (!m_tmxMap) return;
  TiledMapHelper* instance = m_tmxMap;
  m_tmxMap = nullptr;
  instance->release();
}

TiledMapHelper::~TiledMapHelper() {
  if (map) map->release();
}

bool TiledMapHelper::init() {
  ZKUtils::randomize();
  return true;
}

bool TiledMapHelper::initTmxData(const std::string& file) {
  engine::TMXTiledMap* made = engine::TMXTiledMap::create(file);
  if (!made) {
    logLine("TiledMapHelper::initTmxData", "cannot read " + file);
    // nullptr selects the pointer overload, which drops the old map, so a failed load leaves
    // nothing bound.
    initTmxData(nullptr);
    return false;
  }
  return initTmxData(made);
}

bool TiledMapHelper::initTmxData(engine::TMXTiledMap* newMap) {
  // Retained before the old one is released, so binding the same map again cannot delete it.
  if (newMap) newMap->retain();
  if (map) map->release();
  map = newMap;
  bindLayers();
  return map != nullptr;
}

void TiledMapHelper::bindLayers() {
  // The layer pointers are not retained, so they must be looked up again whenever the map changes;
  // the collected switch tiles referred to the old map.
  switchTiles.clear();
  stations = map ? map->getObjectGroup("stationLayer") : nullptr;
  changeLayer = map ? map->getLayer("changeLayer") : nullptr;
  changeLayerAuto = map ? map->getLayer("changeLayerAuto") : nullptr;
  moveLayer = map ? map->getLayer("moveLayer") : nullptr;
  trainLayer = map ? map->getLayer("train") : nullptr;
}

Size TiledMapHelper::getMapSize() const {
  if (!map) return Size();
  return Size(map->getMapSize().width * map->getTileSize().width, map->getMapSize().height * map->getTileSize().height);
}

Vec2 TiledMapHelper::tileCoordForPosition(const Vec2& p) const {
  if (!map) return kNoTile;
  const float W = map->getMapSize().width, H = map->getMapSize().height;
  const float tw = map->getTileSize().width, th = map->getTileSize().height;
  if (tw <= 0 || th <= 0) return kNoTile;
  // u and v count half tiles. On a 10 by 10 map of 64 by 32 tiles, position (320, 160) gives u =
  // 10 and v = 10, so x = floor(9 / 2) = 4 and y = floor(7 / 2) + 1 = 4.
  const float u = p.x / (tw / 2), v = p.y / (th / 2);
  const float x = std::floor((u - v + 2 * H - W - 1) / 2);
  const float y = std::floor((W + 2 * H - 3 - u - v) / 2) + 1;
  // Only the lower bounds are checked; a result past the far edges is left to isValidTileCoord.
  if (x < 0 || y < 0) return kNoTile;
  return Vec2(x, y);
}

Vec2 TiledMapHelper::positionForTileCoord(const Vec2& tile) const {
  return moveLayer ? moveLayer->getPositionAt(Vec2(tile.x, tile.y - 1)) : Vec2();
}

Rect TiledMapHelper::getRectForTileCoord(const Vec2& tile) const {
  const Size size = map ? map->getTileSize() : Size();
  const Vec2 centre = positionForTileCoord(tile);
  return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

bool TiledMapHelper::isValidTileCoord(const Vec2& tile) const {
  if (!map) return false;
  return tile.x >= 0 && tile.x < map->getMapSize().width && tile.y >= 0 && tile.y < map->getMapSize().height;
}

bool TiledMapHelper::hasTile(TMXLayer* layer, const Vec2& tile) const {
  return layer && isValidTileCoord(tile) && layer->getTileGIDAt(tile) != 0;
}

ValueMap TiledMapHelper::getProperty(TMXLayer* layer, const Vec2& tile) const {
  if (!layer || !map || !isValidTileCoord(tile)) return ValueMap();
  const uint32_t gid = layer->getTileGIDAt(tile);  // without its flip bits
  if (gid == 0) return ValueMap();
  const engine::Value properties = map->getPropertiesForGID(static_cast<int>(gid));
  return properties.getType() == engine::Value::Type::MAP ? properties.asValueMap() : ValueMap();
}

std::string TiledMapHelper::typeAt(const Vec2& tile) const {
  const ValueMap properties = getProperty(moveLayer, tile);
  auto it = properties.find("type");
  return it == properties.end() ? std::string() : it->second.asString();
}

// Unlike a comparison with typeAt, a tile without a "type" does not match an empty value.
bool TiledMapHelper::isPropertyAtTileCoord(const std::string& value, const Vec2& tile) const {
  const ValueMap properties = getProperty(moveLayer, tile);
  auto it = properties.find("type");
  return it != properties.end() && it->second.asString() == value;
}

bool TiledMapHelper::isFreeAtTileCoord(const Vec2& tile) const {
  const std::string type = typeAt(tile);
  return type == "road" || type == "endPoint" || type == "dianti";
}

bool TiledMapHelper::isWallAtTileCoord(const Vec2& tile) const { return typeAt(tile) == "wall"; }

int TiledMapHelper::isChangePoint(const Vec2& tile) const {
  if (!isValidTileCoord(tile) || !hasTile(moveLayer, tile)) return 0;
  // The player's layer is asked first, so a tile on both layers gives 2 and does not start an
  // automatic flip.
  if (hasTile(changeLayer, tile)) return 2;
  if (hasTile(changeLayerAuto, tile)) return 1;
  return 0;
}

void TiledMapHelper::findChangeTile(const Vec2& tile, TMXLayer* layer) {
  if (getProperty(layer, tile).empty()) return;
  for (const Vec2& t : switchTiles)
    if (t == tile) return;
  // Recorded before the recursion: neighbours lead back here, and the duplicate check above is
  // what stops them.
  switchTiles.push_back(tile);
  const float x = tile.x, y = tile.y;
  const Vec2 neighbours[] = {{x + 1, y + 1}, {x + 1, y}, {x + 1, y - 1}, {x, y - 1},
                             {x, y + 1},     {x - 1, y - 1}, {x - 1, y}, {x - 1, y + 1}};
  for (const Vec2& n : neighbours) findChangeTile(n, layer);
}

void TiledMapHelper::changePath(const Vec2& tile, TMXLayer* layer) {
  switchTiles.clear();
  if (!layer || !moveLayer) {
    logLine("TiledMapHelper::changePath", layer ? "no move layer" : "no switch layer");
    return;
  }
  // The whole switch is collected first, because the swaps below change the layer the search
  // reads.
  findChangeTile(tile, layer);
  // A GID is its tileset's first GID plus a tile number, so changing layers swaps the base: with
  // firsts 1 and 101, switch GID 105 becomes 5 on the move layer and move GID 3 becomes 103.
  const uint32_t moveFirst = firstGidOf(moveLayer);
  const uint32_t switchFirst = firstGidOf(layer);
  for (const Vec2& t : switchTiles) {
    engine::TMXTileFlags moveFlags = engine::TMXTileFlags(0), switchFlags = engine::TMXTileFlags(0);
    const uint32_t moveGid = moveLayer->getTileGIDAt(t, &moveFlags);  // without the flip bits
    const uint32_t switchGid = layer->getTileGIDAt(t, &switchFlags);
    // An empty cell stays empty on the other side; each tile keeps its own flip bits.
    const uint32_t toMove = switchGid ? switchGid - switchFirst + moveFirst : 0;
    const uint32_t toSwitch = moveGid ? moveGid - moveFirst + switchFirst : 0;
    moveLayer->setTileGID(toMove, t, switchFlags);
    layer->setTileGID(toSwitch, t, moveFlags);
  }
}

// Candidates are tried in the listed order, so for direction 2 at (5, 5) tile (4, 4) wins over (4,
// 5). All are tried as they stand before any switch is flipped. A direction not listed has no
// candidates and gives (-1, -1).
Vec2 TiledMapHelper::getNextMoveAbleTile(const Vec2& tile, TrainDirection direction, bool autoSwitch) {
  if (getProperty(moveLayer, tile).empty()) return kNoTile;
  const float x = tile.x, y = tile.y;
  std::vector<Vec2> candidates;
  switch (direction) {
    case 1: candidates = {{x, y - 1}}; break;
    case 2: candidates = {{x - 1, y - 1}, {x - 1, y}}; break;
    case 3: candidates = {{x + 1, y - 1}, {x + 1, y}}; break;
    case 4: candidates = {{x - 1, y}}; break;
    case 5: candidates = {{x - 1, y + 1}, {x, y + 1}}; break;
    case 6: candidates = {{x - 1, y - 1}, {x, y - 1}}; break;
    case 7: candidates = {{x, y + 1}}; break;
    case 8: candidates = {{x + 1, y + 1}, {x + 1, y}}; break;
    case 9: candidates = {{x - 1, y + 1}, {x - 1, y}}; break;
    case 10: candidates = {{x + 1, y}}; break;
    case 11: candidates = {{x + 1, y - 1}, {x, y - 1}}; break;
    case 12: candidates = {{x + 1, y + 1}, {x, y + 1}}; break;
    default: break;
  }
  // Any "type" but "none" will do, a looser rule than isFreeAtTileCoord's; a missing one refuses
  // the tile.
  auto enterable = [this](const Vec2& c) {
    const ValueMap properties = getProperty(moveLayer, c);
    auto it = properties.find("type");
    return it != properties.end() && it->second.asString() != "none";
  };
  for (const Vec2& c : candidates)
    if (isValidTileCoord(c) && enterable(c)) return c;
  if (autoSwitch)
    for (const Vec2& c : candidates) {
      if (!isValidTileCoord(c) || isChangePoint(c) != 1) continue;
      changePath(c, changeLayerAuto);
      if (enterable(c)) return c;
    }
  return kNoTile;
}

std::vector<Vec2> TiledMapHelper::getWalkableTileCoord(const Vec2& tile) const {
  const float x = tile.x, y = tile.y;
  // isFreeLine takes the first neighbour that fits, so this order decides its path.
  const Vec2 around[] = {{x, y - 1},     {x - 1, y},     {x, y + 1},     {x + 1, y},
                         {x - 1, y - 1}, {x - 1, y + 1}, {x + 1, y - 1}, {x + 1, y + 1}};
  std::vector<Vec2> free;
  for (const Vec2& n : around)
    if (isValidTileCoord(n) && isFreeAtTileCoord(n)) free.push_back(n);
  return free;
}

// Walks greedily, one free neighbour at a time: it takes the first that is strictly nearer to the
// target and whose rectangle the line meets, and never goes back to try the others. The shrinking
// distance ends the recursion: from (0, 0) to (3, 0), a step to (1, 0) lowers d from 3 to 2.
bool TiledMapHelper::isFreeLine(const Vec2& from, const Vec2& to) const {
  if (from == to) return true;
  const std::vector<Vec2> neighbours = getWalkableTileCoord(from);
  if (neighbours.empty()) return false;
  const float d = std::hypot(to.x - from.x, to.y - from.y);
  if (d > 20) return false;
  const Vec2 a = positionForTileCoord(from), b = positionForTileCoord(to);
  for (const Vec2& n : neighbours) {
    if (std::hypot(to.x - n.x, to.y - n.y) >= d) continue;
    if (isLineIntersectsRect(a, b, getRectForTileCoord(n))) return isFreeLine(n, to);
  }
  return false;
}

// Testing b alone for being inside is enough: if only a is inside, the way out to b crosses a
// side.
bool TiledMapHelper::isLineIntersectsRect(const Vec2& a, const Vec2& b, const Rect& r) {
  if (r.containsPoint(b)) return true;
  const Vec2 bl(r.getMinX(), r.getMinY()), br(r.getMaxX(), r.getMinY());
  const Vec2 tl(r.getMinX(), r.getMaxY()), tr(r.getMaxX(), r.getMaxY());
  return segmentsCross(a, b, bl, tl) || segmentsCross(a, b, br, tr) || segmentsCross(a, b, bl, br) ||
         segmentsCross(a, b, tl, tr);
}
