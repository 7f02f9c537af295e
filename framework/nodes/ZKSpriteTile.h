#pragma once
// A framework sprite that repeats its texture over a rectangle larger than the image.
// Main thread only.
#include "framework/nodes/ZKSprite.h"

class ZKSpriteTile : public ZKSprite {
 public:
  // Autoreleased; null when the file cannot be loaded. The texture is switched to linear
  // filtering and repeat wrapping (shared by every user of that texture).
  static ZKSpriteTile* create(const std::string& file, const engine::Rect& rect);

 protected:
  ZKSpriteTile() = default;
};
