#pragma once
// PoppyUtils: static helpers for nodes that the hub, the result dialog, the scene base and
// nearly every mini-game use: moving a node to another parent without a jump on screen,
// one-shot particles, hit tests on skeleton slots and sprite pixels, copying node
// properties and normalising angles. Nodes are borrowed. Main thread only.
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}
class ParticleSystemQuadEx;
class ZKSkeletonAnimation;
class ZKTouchEvent;

class PoppyUtils {
 public:
  PoppyUtils() = delete;

  // Moves `node` under `parent` at local z `z`, keeping its place on screen; its actions keep
  // running. Nothing for a null node or parent.
  static void layerChange(engine::Node* node, engine::Node* parent, int z);
  // A particle system of `file` at the node's position plus `offset` in the node's parent
  // (z 9999), removing itself when finished. Owned by that parent; null, adding nothing,
  // when the node has no parent or the file cannot be read.
  static ParticleSystemQuadEx* playParticle(engine::Node* node, const std::string& file, const engine::Vec2& offset);
  // The same at `position` inside `node` (z 9999). Owned by `node`; null, adding nothing, when
  // the node is null or the file cannot be read.
  static ParticleSystemQuadEx* playParticleInNode(engine::Node* node, const std::string& file,
                                                  const engine::Vec2& position);
  // True when the touch, in the skeleton's space, lies inside the outline of what the named
  // slot shows at the current pose; false when the slot or its attachment is missing.
  static bool isClickInSkeleton(ZKSkeletonAnimation* skeleton, const std::string& slot, ZKTouchEvent* event);
  // True when the touch lies on the sprite's content and the sprite's picture has a non-zero
  // red, green, blue or alpha byte there (RGB pictures count as opaque). False for a node
  // that is no ZKSprite, a touch outside, a picture that cannot be read or a pixel outside it.
  static bool isClickSpriteHaveColor(engine::Node* sprite, ZKTouchEvent* event);
  // Scale x, scale y, rotation skew x and y, anchor point, position, visibility and local z.
  static void copyBaseProperty(engine::Node* from, engine::Node* to);

  // Degrees in [0, 360): -30 -> 330, 725.5 -> 5.5. Not-finite input gives 0.
  static float getRealDegree(float degrees);
  // Radians in [0, 2 pi).
  static float getRealRadians(float radians);
  // Degrees in [-180, 180]: 270 -> -90. Not-finite input gives 0.
  static float getRealDegree180(float degrees);
  // Radians in [-pi, pi].
  static float getRealRadians180(float radians);
};
