#pragma once
// A tile map from a TMX file: one TMXLayer child per tile layer (z and tag = its index), the
// object groups, and the properties of the map and of its tiles. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Node.h"

namespace engine {

class TMXLayer;
class TMXMapInfo;
class TMXObjectGroup;
class TMXTilesetInfo;

class TMXTiledMap : public Node {
 public:
  // Autoreleased; null with one log line when the file is missing or malformed or a tile-set
  // picture cannot be loaded.
  static TMXTiledMap* create(const std::string& tmxFile);
  // The same from text; pictures are named relative to `resourcePath`.
  static TMXTiledMap* createWithXML(const std::string& tmxString, const std::string& resourcePath);
  ~TMXTiledMap() override;

  // Borrowed; null when there is no layer or group of that name.
  TMXLayer* getLayer(const std::string& layerName) const;
  TMXObjectGroup* getObjectGroup(const std::string& groupName) const;
  // Borrowed; owned by the map.
  const std::vector<TMXObjectGroup*>& getObjectGroups() const;
  int getLayerNum() const { return static_cast<int>(_layers.size()); }

  // Value::Null when absent.
  Value getProperty(const std::string& name) const;
  const ValueMap& getProperties() const;
  // The property map of a tile number (flip bits ignored) as a Value; Value::Null when the
  // tile has no properties.
  Value getPropertiesForGID(int gid) const;
  // The same as a borrowed pointer into the map's table; false (and `value` untouched) when none.
  bool getPropertiesForGID(int gid, Value** value);

  // Size in tiles, tile size in pixels, orientation (TMXOrientationOrtho or TMXOrientationIso).
  const Size& getMapSize() const { return _mapSize; }
  const Size& getTileSize() const { return _tileSize; }
  int getMapOrientation() const { return _orientation; }

 protected:
  TMXTiledMap() = default;
  bool initWithInfo(TMXMapInfo* info);

 private:
  TMXTilesetInfo* tilesetForLayer(size_t layerIndex) const;

  TMXMapInfo* _info = nullptr;  // retained
  std::vector<TMXLayer*> _layers;  // retained; children until the game removes one
  ValueMapIntKey _tileProperties;
  Size _mapSize;
  Size _tileSize;
  int _orientation = 0;
};

}  // namespace engine
