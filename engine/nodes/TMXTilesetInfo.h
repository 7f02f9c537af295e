#pragma once
// One tile set of a tile map: its tiles cut from one picture in rows (margin around, spacing
// between), numbered from `firstGid`. Sets of one picture per tile are kept for their numbers
// and properties but have no picture. Plain data filled by TMXMapInfo. Main thread only.
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class TMXTilesetInfo : public Ref {
 public:
  // Autoreleased.
  static TMXTilesetInfo* create();

  // The rectangle (picture pixels, y down) of a tile number of this set; flip bits are ignored.
  Rect getRectForGID(uint32_t gid) const;
  // Tiles per row of the picture (at least 1).
  int getColumns() const;

  std::string name;
  uint32_t firstGid = 1;
  Size tileSize;
  float spacing = 0;
  float margin = 0;
  Vec2 tileOffset;          // drawing offset of every tile, pixels, y down as in the file
  std::string sourceImage;  // full path; empty for a set of one picture per tile (not drawn)
  Size imageSize;           // as the file states it (0 when it does not)
  // Pixels of this colour in the picture are drawn transparent.
  bool hasTransparentColor = false;
  Color3B transparentColor;

 private:
  TMXTilesetInfo() = default;
};

}  // namespace engine
