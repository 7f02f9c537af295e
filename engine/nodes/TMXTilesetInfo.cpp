/*
 * Finds a tile's cell in the set's picture, counting along each row and then down.
 */
#include "engine/nodes/TMXTilesetInfo.h"

#include <algorithm>

#include "engine/nodes/TMXLayerInfo.h"

namespace engine {

TMXTilesetInfo* TMXTilesetInfo::create() {
  auto* t = new TMXTilesetInfo();
  t->autorelease();
  return t;
}

int TMXTilesetInfo::getColumns() const {
  if (tileSize.width <= 0) return 1;
  // The last column has no spacing after it, so one is added back: width 100, margin 1, spacing 1
  // and tiles of 32 give 99 / 33 = 3.
  int cols = static_cast<int>((imageSize.width - margin * 2 + spacing) / (tileSize.width + spacing));
  return std::max(cols, 1);
}

Rect TMXTilesetInfo::getRectForGID(uint32_t gid) const {
  gid &= kTMXFlippedMask;
  uint32_t id = gid >= firstGid ? gid - firstGid : 0;
  int cols = getColumns();
  float x = margin + (tileSize.width + spacing) * static_cast<float>(id % cols);
  float y = margin + (tileSize.height + spacing) * static_cast<float>(id / cols);
  return Rect(x, y, tileSize.width, tileSize.height);
}

}  // namespace engine
