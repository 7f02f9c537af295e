#pragma once
// TerrianSurface: a textured strip along a road edge or the centre line; flipped, it mirrors
// its texture across the strip and runs v from 1 downward.
#include "minigames/adventures/kart/TerrianSprite.h"

class TerrianSurface : public TerrianSprite {
 public:
  // Null (logged) when the texture is null.
  static TerrianSurface* create(const std::vector<engine::Vec2>& points, const textData& data, bool flip);
  void updateTriangles(const std::vector<engine::Vec2>& points) override;

 protected:
  TerrianSurface() = default;
};
