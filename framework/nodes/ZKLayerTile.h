#pragma once
// ZKLayerTile: a layer covered by a grid of copies of one image (columns x rows, each scaled
// by the tile scale), drawn through one sprite batch node. Its content rectangle covers the
// whole grid. Main thread only.
#include <string>

#include "framework/nodes/ZKLayer.h"

namespace engine {
class SpriteBatchNode;
}

class ZKLayerTile : public ZKLayer {
 public:
  // Autoreleased; null when the image cannot be loaded.
  static ZKLayerTile* create(const std::string& file, float scale, int columns, int rows);

  bool init() override;
  float getOneTileWidth() const { return oneTileWidth; }
  float getOneTileHeight() const { return oneTileHeight; }
  float getTileWidth() const { return static_cast<float>(columns) * oneTileWidth; }
  float getTileHeight() const { return static_cast<float>(rows) * oneTileHeight; }
  const std::string& getTileSpriteFileName() const { return tileFileName; }
  // The grid's world box.
  void initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) override;

 protected:
  ZKLayerTile(const std::string& file, float scale, int columns, int rows);

  float oneTileWidth = 0;
  float oneTileHeight = 0;
  engine::SpriteBatchNode* batchNode = nullptr;  // borrowed: a child
  std::string tileFileName;
  float tileScale = 1;
  int columns = 0;
  int rows = 0;
};
