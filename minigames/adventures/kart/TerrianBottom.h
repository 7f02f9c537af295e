#pragma once
// TerrianBottom: the wide ground strip, two vertices per point at x - shift and x + shift.
#include "minigames/adventures/kart/TerrianSprite.h"

class TerrianBottom : public TerrianSprite {
 public:
  // Null (logged) when the texture is null.
  static TerrianBottom* create(const std::vector<engine::Vec2>& points, const textData& data);
  void updateTriangles(const std::vector<engine::Vec2>& points) override;

 protected:
  TerrianBottom() = default;
};
