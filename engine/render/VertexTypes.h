#pragma once
// Vertex layouts the renderer and the drawing nodes share (plain structs, tightly packed).
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

struct Tex2F {
  float u = 0, v = 0;
};

// 20 bytes: the layout of meshes and draw nodes.
struct V2F_C4B_T2F {
  Vec2 vertices;
  Color4B colors;
  Tex2F texCoords;
};

// 24 bytes: the layout of sprites and batched triangles (position 3 floats, colour 4 bytes, uv 2 floats).
struct V3F_C4B_T2F {
  Vec3 vertices;
  Color4B colors;
  Tex2F texCoords;
};

// A sprite's four corners in the order top-left, bottom-left, top-right, bottom-right.
struct V3F_C4B_T2F_Quad {
  V3F_C4B_T2F tl, bl, tr, br;
};

struct V2F_C4B_T2F_Triangle {
  V2F_C4B_T2F a, b, c;
};

static_assert(sizeof(V2F_C4B_T2F) == 20, "mesh vertex layout");
static_assert(sizeof(V3F_C4B_T2F) == 24, "sprite vertex layout");

}  // namespace engine
