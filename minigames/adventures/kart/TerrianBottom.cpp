/*
 * Turns the polyline into a ribbon of constant width, two vertices per point, and hands it to the
 * shader as positions only.
 */
#include "minigames/adventures/kart/TerrianBottom.h"

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgramState.h"

TerrianBottom* TerrianBottom::create(const std::vector<engine::Vec2>& points, const textData& data) {
  auto* strip = new TerrianBottom();
  if (!strip->init(points, data, "game/p012_kart/glsl/terrain_bottom.vert", "game/p012_kart/glsl/terrain_bottom.frag")) {
    delete strip;
    return nullptr;
  }
  strip->autorelease();
  return strip;
}

// With shift 30, the point (100, 50) gives (70, 50) and (130, 50), left before right.
void TerrianBottom::updateTriangles(const std::vector<engine::Vec2>& points) {
  positions.clear();
  for (const engine::Vec2& p : points) {
    positions.emplace_back(p.x - data.shift, p.y);
    positions.emplace_back(p.x + data.shift, p.y);
  }
  // Passed on only after the loop, as growing the vector can move its storage.
  if (engine::GLProgramState* state = getGLProgramState())
    state->setVertexAttribPointer("a_position", 2, GL_FLOAT, false, 8, positions.data());
}
