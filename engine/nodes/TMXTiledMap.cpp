/*
 * Builds a node tree from parsed map data. Both factories obtain an info object, and initWithInfo
 * retains it, copies out the sizes and tile properties, and adds one child per tile layer. Later
 * queries for groups and map properties go to the retained info, while tile properties come from
 * the map's own table. Each layer is also retained in _layers, so one removed from the tree stays
 * valid until the map is destroyed.
 */
#include "engine/nodes/TMXTiledMap.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/nodes/TMXLayerInfo.h"
#include "engine/nodes/TMXMapInfo.h"
#include "engine/nodes/TMXObjectGroup.h"
#include "engine/nodes/TMXTilesetInfo.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
  TMXMapInfo* info = TMXMapInfo::create(tmxFile);
  if (!info) return nullptr;
  auto* m = new TMXTiledMap();
  if (!m->initWithInfo(info)) {
    // Deleting is enough after a partial init: the destructor releases the layers made so far, and
    // the info if it was retained.
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& tmxString, const std::string& resourcePath) {
  TMXMapInfo* info = TMXMapInfo::createWithXML(tmxString, resourcePath);
  if (!info) return nullptr;
  auto* m = new TMXTiledMap();
  if (!m->initWithInfo(info)) {
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

TMXTiledMap::~TMXTiledMap() {
  for (TMXLayer* l : _layers) l->release();
  if (_info) _info->release();
}

// The last tile set that some tile of the layer is numbered from.
TMXTilesetInfo* TMXTiledMap::tilesetForLayer(size_t layerIndex) const {
  const TMXLayerInfo* layer = _info->getLayers()[layerIndex];
  const auto& sets = _info->getTilesets();
  // Sets are tried from the back, which relies on later sets starting at higher numbers. With sets
  // starting at 1 and 101, a layer holding tiles 5 and 120 gets the second; one holding only 5
  // gets the first.
  for (auto it = sets.rbegin(); it != sets.rend(); ++it)
    for (uint32_t raw : layer->tiles) {
      // Flip bits are masked off before the comparison, as they would inflate the number; 0 is an
      // empty cell.
      uint32_t gid = raw & kTMXFlippedMask;
      if (gid != 0 && gid >= (*it)->firstGid) return *it;
    }
  return sets.empty() ? nullptr : sets.front();
}

bool TMXTiledMap::initWithInfo(TMXMapInfo* info) {
  if (!Node::init()) return false;
  _info = info;
  info->retain();
  _mapSize = info->getMapSize();
  _tileSize = info->getTileSize();
  _orientation = info->getOrientation();
  _tileProperties = info->getTileProperties();
  Size content;
  for (size_t i = 0; i < info->getLayers().size(); ++i) {
    TMXLayer* layer = TMXLayer::create(tilesetForLayer(i), info->getLayers()[i], info);
    if (!layer) return false;  // logged by the layer
    int index = static_cast<int>(i);
    addChild(layer, index, index);
    layer->retain();
    _layers.push_back(layer);
    // Width and height are taken separately, so they may come from two different layers.
    content.width = std::max(content.width, layer->getContentSize().width);
    content.height = std::max(content.height, layer->getContentSize().height);
  }
  setContentSize(content);
  return true;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& layerName) const {
  // A removed layer is still in _layers; the parent test keeps it from being found.
  for (TMXLayer* l : _layers)
    if (l->getLayerName() == layerName && l->getParent() == this) return l;
  return nullptr;
}

TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& groupName) const {
  for (TMXObjectGroup* g : _info->getObjectGroups())
    if (g->getGroupName() == groupName) return g;
  return nullptr;
}

const std::vector<TMXObjectGroup*>& TMXTiledMap::getObjectGroups() const { return _info->getObjectGroups(); }

Value TMXTiledMap::getProperty(const std::string& name) const {
  auto it = _info->getProperties().find(name);
  return it == _info->getProperties().end() ? Value() : it->second;
}

const ValueMap& TMXTiledMap::getProperties() const { return _info->getProperties(); }

Value TMXTiledMap::getPropertiesForGID(int gid) const {
  // A flipped tile's number can be negative as an int, so it is masked as unsigned.
  auto it = _tileProperties.find(static_cast<int>(static_cast<uint32_t>(gid) & kTMXFlippedMask));
  return it == _tileProperties.end() ? Value() : it->second;
}

bool TMXTiledMap::getPropertiesForGID(int gid, Value** value) {
  // The pointer handed out leads into _tileProperties: it is good only while this map lives, and
  // writing through it changes what later lookups return.
  auto it = _tileProperties.find(static_cast<int>(static_cast<uint32_t>(gid) & kTMXFlippedMask));
  if (it == _tileProperties.end()) return false;
  *value = &it->second;
  return true;
}

}  // namespace engine
