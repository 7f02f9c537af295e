/*
 * Builds the grid under one sprite batch node and reports its extent to the layer's content
 * rectangle. init makes the first tile alone and measures it after scaling; that size is the step
 * for placing the others and the factor in the later extent sums, so the size getters mean nothing
 * before init has succeeded.
 */
#include "framework/nodes/ZKLayerTile.h"

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

using engine::Vec2;

ZKLayerTile::ZKLayerTile(const std::string& file, float scale, int columnCount, int rowCount)
    : tileFileName(file), tileScale(scale), columns(columnCount), rows(rowCount) {}

ZKLayerTile* ZKLayerTile::create(const std::string& file, float scale, int columns, int rows) {
  auto* layer = new ZKLayerTile(file, scale, columns, rows);
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool ZKLayerTile::init() {
  if (!ZKLayer::init()) return false;
  batchNode = engine::SpriteBatchNode::create(tileFileName, 29);
  if (batchNode == nullptr) return false;
  addChild(batchNode);

  auto makeTile = [this](const Vec2& at) {
    engine::Sprite* tile = engine::Sprite::createWithTexture(batchNode->getTexture());
    if (tile == nullptr) return static_cast<engine::Sprite*>(nullptr);
    tile->setAnchorPoint(Vec2(0, 0));
    tile->setScale(tileScale);
    tile->setPosition(at);
    batchNode->addChild(tile);
    return tile;
  };
  engine::Sprite* first = makeTile(Vec2(0, 0));
  if (first == nullptr) return false;
  // The bounding box is taken after setScale, so it includes the tile scale: a 100 x 50 image at
  // 0.5 gives steps of 50 and 25.
  engine::Rect box = first->getBoundingBox();
  oneTileWidth = box.size.width;
  oneTileHeight = box.size.height;
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      // The measured tile already fills this cell.
      if (i == 0 && j == 0) continue;
      makeTile(Vec2(static_cast<float>(i) * oneTileWidth, static_cast<float>(j) * oneTileHeight));
    }
  }
  return true;
}

void ZKLayerTile::initContentRectInWorldEdge(float* minX, float* minY, float* maxX, float* maxY) {
  engine::Rect grid(0, 0, static_cast<float>(columns) * oneTileWidth, static_cast<float>(rows) * oneTileHeight);
  engine::Rect world = getNodeToWorldAffineTransform().applyToRect(grid);
  *minX = world.getMinX();
  *minY = world.getMinY();
  *maxX = world.getMaxX();
  *maxY = world.getMaxY();
}
