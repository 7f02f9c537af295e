#pragma once
// One tile layer of a tile map as a node: it draws its tiles (one batch per tile-set picture)
// and answers tile queries. Tile coordinates are (x across, y down from the top row); numbers
// carry their flip bits. Orthogonal tile (x, y) is drawn at (x * tw, (H - y - 1) * th);
// isometric at (tw / 2 * (W + x - y - 1), th / 2 * (2H - x - y - 2)), W, H the layer's size in
// tiles and tw, th the map's tile size. Coordinates outside the layer read as no tile and are
// not written. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"
#include "engine/nodes/TMXLayerInfo.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;
class TMXMapInfo;
class TMXTilesetInfo;

class TMXLayer : public Node {
 public:
  // Autoreleased; the pictures of the map's tile sets are loaded now, a set's transparent colour
  // made transparent. Null with one log line when one cannot be loaded.
  static TMXLayer* create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
  ~TMXLayer() override;

  // The tile number without its flip bits (0 = no tile); the flip bits go to `flags` when given.
  uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr) const;
  // Puts a tile number (flip bits of `gid` kept unless `flags` is given); 0 removes the tile.
  void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
  void setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags);
  void removeTileAt(const Vec2& tileCoordinate);
  // Where the tile's bottom-left corner lies in the layer's space.
  Vec2 getPositionAt(const Vec2& tileCoordinate) const;
  // A sprite child that shows the tile from now on (the layer stops drawing it), so that it can
  // be moved, tinted or animated; setTileGID updates it and removeTileAt removes it. Borrowed;
  // null for an empty tile, a tile of a set without a picture or a coordinate outside the layer.
  Sprite* getTileAt(const Vec2& tileCoordinate);

  const std::string& getLayerName() const { return _layerName; }
  void setLayerName(const std::string& name) { _layerName = name; }
  const Size& getLayerSize() const { return _layerSize; }
  const Size& getMapTileSize() const { return _mapTileSize; }
  int getLayerOrientation() const { return _orientation; }
  // The tile set most of the layer's numbers come from. Borrowed.
  TMXTilesetInfo* getTileSet() const { return _tileset; }
  // The tile set a number belongs to (the one with the largest first number not above it). Borrowed.
  TMXTilesetInfo* getTileSetForGID(uint32_t gid) const;
  // Row-major numbers from the top, with flip bits.
  const std::vector<uint32_t>& getTiles() const { return _tiles; }
  Value getProperty(const std::string& name) const;
  const ValueMap& getProperties() const { return _properties; }
  void setProperties(const ValueMap& properties) { _properties = properties; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  void removeChild(Node* child, bool cleanup = true) override;

 protected:
  TMXLayer() = default;
  bool init(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo);
  void updateColor() override { _quadsDirty = true; }

 private:
  struct Batch {
    TMXTilesetInfo* tileset = nullptr;  // borrowed from _tilesets
    Texture2D* texture = nullptr;       // borrowed from _textures
    std::vector<V3F_C4B_T2F_Quad> quads;
    QuadCommand command;
  };
  bool validCoordinate(const Vec2& c, int* index) const;
  void rebuildQuads();
  Texture2D* textureFor(const TMXTilesetInfo* set) const;
  void setupTileSprite(Sprite* sprite, int index) const;
  bool tileHasSprite(int index) const;
  // False for numbers of a set without a picture (and of no set).
  bool pictured(uint32_t gid) const;

  std::string _layerName;
  Size _layerSize;
  Size _mapTileSize;
  int _orientation = 0;
  std::vector<uint32_t> _tiles;
  ValueMap _properties;
  TMXTilesetInfo* _tileset = nullptr;       // retained
  std::vector<TMXTilesetInfo*> _tilesets;   // retained, by ascending first number
  std::vector<Texture2D*> _textures;        // retained, parallel to _tilesets; null: no picture
  std::vector<Batch> _batches;
  bool _quadsDirty = true;
  std::unordered_map<int, Sprite*> _tileSprites;  // retained, by tile index
};

}  // namespace engine
