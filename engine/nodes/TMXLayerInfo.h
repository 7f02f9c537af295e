#pragma once
// One tile layer as read from a tile map: its tile numbers row by row from the top, each with
// the flip bits of the file in its top three bits. Plain data filled by TMXMapInfo.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

// Flip bits of a tile number.
enum TMXTileFlags : uint32_t {
  kTMXTileHorizontalFlag = 0x80000000u,
  kTMXTileVerticalFlag = 0x40000000u,
  kTMXTileDiagonalFlag = 0x20000000u,
  kTMXFlipedAll = 0xE0000000u,
  kTMXFlippedMask = 0x1FFFFFFFu,
};

class TMXLayerInfo : public Ref {
 public:
  // Autoreleased.
  static TMXLayerInfo* create();

  std::string name;
  Size layerSize;               // in tiles
  std::vector<uint32_t> tiles;  // layerSize.width * layerSize.height numbers, row-major from the top
  bool visible = true;
  uint8_t opacity = 255;
  Vec2 offset;                  // pixels, y down as in the file
  ValueMap properties;

 private:
  TMXLayerInfo() = default;
};

}  // namespace engine
