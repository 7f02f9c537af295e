#pragma once
// A tile map file (TMX, XML) read into plain data: orientation, size in tiles, tile size, tile
// sets (inline or from .tsx files next to the map), tile layers (CSV, base64, base64 with zlib or
// gzip, or one <tile> element per tile), object groups, and the properties of the map, its
// layers and its tiles. Orthogonal and isometric maps are read; other orientations, infinite
// maps, unknown encodings and layers whose data does not hold exactly one number per tile are
// refused. A tile set of one picture per tile is kept without a picture (one log line): the rest
// of the map loads and its tiles are not drawn. No GL: pictures are only named. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

class TMXLayerInfo;
class TMXObjectGroup;
class TMXTilesetInfo;

enum { TMXOrientationOrtho = 0, TMXOrientationHex = 1, TMXOrientationIso = 2, TMXOrientationStaggered = 3 };

class TMXMapInfo : public Ref {
 public:
  // Autoreleased; null with one log line when the file is missing or malformed.
  static TMXMapInfo* create(const std::string& tmxFile);
  // The same from text; pictures and .tsx files are named relative to `resourcePath` (a folder).
  static TMXMapInfo* createWithXML(const std::string& xml, const std::string& resourcePath);
  ~TMXMapInfo() override;

  int getOrientation() const { return _orientation; }
  const Size& getMapSize() const { return _mapSize; }
  const Size& getTileSize() const { return _tileSize; }
  // Borrowed; owned by the info.
  const std::vector<TMXLayerInfo*>& getLayers() const { return _layers; }
  const std::vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
  const std::vector<TMXObjectGroup*>& getObjectGroups() const { return _objectGroups; }
  const ValueMap& getProperties() const { return _properties; }
  // Tile number -> Value holding that tile's property map.
  const ValueMapIntKey& getTileProperties() const { return _tileProperties; }
  const std::string& getFilename() const { return _filename; }

 private:
  TMXMapInfo() = default;
  bool parse(const std::string& xml, const std::string& folder);

  std::string _filename;
  int _orientation = TMXOrientationOrtho;
  Size _mapSize;
  Size _tileSize;
  std::vector<TMXLayerInfo*> _layers;        // retained
  std::vector<TMXTilesetInfo*> _tilesets;    // retained
  std::vector<TMXObjectGroup*> _objectGroups;  // retained
  ValueMap _properties;
  ValueMapIntKey _tileProperties;
};

}  // namespace engine
