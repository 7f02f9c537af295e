#pragma once
// TiledMapHelper: the process-wide helper over the toy train's isometric tile map (Part
// 3.146). It binds the map and its layers, converts between map positions and tile
// coordinates, reads tile properties, flips switches and finds the next tile the train can
// move to.
//
// Map conventions: tile layers "moveLayer" (the track; its tiles' "type" says where the
// train may go: "road", "endPoint" and "dianti" are free, "wall" is a wall, "none" may not be
// entered), "changeLayer" (the player's switches), "changeLayerAuto" (switches that flip by
// themselves), "train" (bound, unused); object group "stationLayer" (bound, unused). A field
// is null when the map lacks it, and the queries that need it answer false, 0, an empty map
// or (-1, -1).
//
// Tile coordinates are whole numbers in floats, x across and y down; (-1, -1) is no tile. A
// tile (x, y) is drawn where the move layer places its tile (x, y - 1) (positionForTileCoord);
// the property and switch queries read the layers at (x, y) itself.
//
// Mended faults: a switch flip keeps GID 0 empty and carries each tile's flip bits along
// (tile numbers are compared without them); positions left of or below the map floor to
// negative tiles, so (-0.5, ...) is no tile 0. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "game/toolkit/tilemap/TrainDirection.h"

namespace engine {
class TMXLayer;
class TMXObjectGroup;
class TMXTiledMap;
}  // namespace engine

class TiledMapHelper : public engine::Ref {
 public:
  // The single instance (borrowed), made on first use.
  static TiledMapHelper* getInstance();
  // Deletes the instance and forgets it (no screen calls it; tests do).
  static void destroy();
  // The instance, null until getInstance.
  static TiledMapHelper* m_tmxMap;

  ~TiledMapHelper() override;
  // Seeds the random generator (ZKUtils::randomize); true. getInstance does not call it.
  virtual bool init();

  // Releases the bound map, creates one from the TMX file, retains it and binds the layers;
  // false (logged, nothing bound) when the file cannot be read.
  bool initTmxData(const std::string& file);
  // The same with a map the caller has (retained); null unbinds.
  bool initTmxData(engine::TMXTiledMap* map);
  engine::TMXTiledMap* getTmxMap() const { return map; }
  engine::TMXLayer* getMoveLayer() const { return moveLayer; }
  engine::TMXLayer* getChangeLayer() const { return changeLayer; }
  engine::TMXLayer* getChangeLayerAuto() const { return changeLayerAuto; }
  engine::TMXLayer* getTrainLayer() const { return trainLayer; }
  engine::TMXObjectGroup* getStations() const { return stations; }

  // The map's size in pixels; (0, 0) without a map.
  engine::Size getMapSize() const;
  // The tile under a position of the map's space (floored); (-1, -1) when x or y < 0.
  engine::Vec2 tileCoordForPosition(const engine::Vec2& position) const;
  // The move layer's position of the tile (x, y - 1).
  engine::Vec2 positionForTileCoord(const engine::Vec2& tile) const;
  // A tile-sized rectangle centred on positionForTileCoord(tile).
  engine::Rect getRectForTileCoord(const engine::Vec2& tile) const;
  // 0 <= x < tiles across and 0 <= y < tiles down.
  bool isValidTileCoord(const engine::Vec2& tile) const;
  // The properties of the layer's tile at a valid tile; empty for an invalid tile, an empty
  // cell, a tile without properties or a null layer.
  engine::ValueMap getProperty(engine::TMXLayer* layer, const engine::Vec2& tile) const;
  // The tile is valid, the move layer has a tile with properties there, and its "type" is value.
  bool isPropertyAtTileCoord(const std::string& value, const engine::Vec2& tile) const;
  // "type" is "road", "endPoint" or "dianti".
  bool isFreeAtTileCoord(const engine::Vec2& tile) const;
  bool isWallAtTileCoord(const engine::Vec2& tile) const;
  // 0 for an invalid tile, no track tile, or no switch tile there; 2 when the player's switch
  // layer has a tile there, else 1 (only the automatic one).
  int isChangePoint(const engine::Vec2& tile) const;
  // Appends to the switch list the 8-connected tiles of the layer that have properties and
  // contain the tile (not clearing the list first).
  void findChangeTile(const engine::Vec2& tile, engine::TMXLayer* layer);
  // Flips the switch at the tile: clears the list, collects the switch, and swaps each of its
  // tiles between the move layer and the switch layer. Flipping twice restores the map.
  void changePath(const engine::Vec2& tile, engine::TMXLayer* layer);
  // The train's next tile from a track tile with properties, or (-1, -1); with autoSwitch,
  // automatic switches among the candidates are flipped to make way (they stay flipped).
  engine::Vec2 getNextMoveAbleTile(const engine::Vec2& tile, TrainDirection direction, bool autoSwitch);
  // The valid free neighbours in the order (x, y-1), (x-1, y), (x, y+1), (x+1, y), (x-1, y-1),
  // (x-1, y+1), (x+1, y-1), (x+1, y+1).
  std::vector<engine::Vec2> getWalkableTileCoord(const engine::Vec2& tile) const;
  // Whether free tiles lead along the straight line between two tiles (at most 20 apart).
  bool isFreeLine(const engine::Vec2& from, const engine::Vec2& to) const;
  // r contains b, or the segment a-b crosses a side of r (left, right, bottom, top).
  static bool isLineIntersectsRect(const engine::Vec2& a, const engine::Vec2& b, const engine::Rect& r);

  // The tiles of the switch found last.
  const std::vector<engine::Vec2>& getSwitchTiles() const { return switchTiles; }
  // Empties the switch list, so that findChangeTile calls can collect several switches anew.
  void clearSwitchTiles() { switchTiles.clear(); }

 protected:
  TiledMapHelper() = default;

 private:
  void bindLayers();
  bool hasTile(engine::TMXLayer* layer, const engine::Vec2& tile) const;
  std::string typeAt(const engine::Vec2& tile) const;  // the move layer's "type", or ""

  engine::TMXTiledMap* map = nullptr;  // retained
  engine::TMXLayer* changeLayer = nullptr;
  engine::TMXLayer* changeLayerAuto = nullptr;
  engine::TMXLayer* moveLayer = nullptr;
  engine::TMXLayer* trainLayer = nullptr;
  engine::TMXObjectGroup* stations = nullptr;
  std::vector<engine::Vec2> switchTiles;
};
