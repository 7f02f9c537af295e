/*
 * Widens a line of points into a strip: a point yields two vertices at its own height, one on each
 * side, and the finished arrays are handed to the GL program state.
 */
#include "minigames/adventures/kart/TerrianSurface.h"

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgramState.h"

TerrianSurface* TerrianSurface::create(const std::vector<engine::Vec2>& points, const textData& data, bool flip) {
  auto* strip = new TerrianSurface();
  strip->flip = flip;
  if (!strip->init(points, data, "game/p012_kart/glsl/terrain_surface.vert",
                   "game/p012_kart/glsl/terrain_surface.frag")) {
    delete strip;
    return nullptr;
  }
  strip->autorelease();
  return strip;
}

void TerrianSurface::updateTriangles(const std::vector<engine::Vec2>& points) {
  positions.clear();
  texCoords.clear();
  // A height of 0 would divide by zero: v stays 0.
  const float h = data.height;
  for (const engine::Vec2& point : points) {
    const float x = flip ? point.x + data.shift : point.x - data.shift;
    const float y = point.y;
    const float v = h != 0 ? y / h : 0;
    if (!flip) {
      positions.emplace_back(x - data.left, y);
      texCoords.emplace_back(0, v);
      positions.emplace_back(x + data.right, y);
      texCoords.emplace_back(1, v);
    } else {
      // Flipped, the two widths swap sides and both texture axes are mirrored: with a height of
      // 100, a point at y 25 gets v 0.75 instead of 0.25.
      positions.emplace_back(x - data.right, y);
      texCoords.emplace_back(1, 1 - v);
      positions.emplace_back(x + data.left, y);
      texCoords.emplace_back(0, 1 - v);
    }
  }
  if (engine::GLProgramState* state = getGLProgramState()) {
    // The stride of 8 is two 4-byte floats. The addresses are taken after the loop because
    // emplace_back can move the storage.
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 8, positions.data());
    state->setVertexAttribPointer("a_texCoord", 2, GL_FLOAT, false, 8, texCoords.data());
  }
}
