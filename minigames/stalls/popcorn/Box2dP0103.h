#pragma once
// Box2dP0103: the picking scene's world: four frames around the screen (tags 1-4, group 2,
// met only by pieces on the finger), the machine's inside "machine2" (tag 5), the long box
// under it (tag 6), the cup "cup1" (tag 7), the cup anchor box (tag 100) and the popcorn
// pieces ("popcorn01", group 1 loose, group 2 on the finger). Bodies made from a sprite
// live in world pixels / 32: the layout position plus the wide-screen offset.
//
// Filters: shaped static bodies get category 4 and mask 2, but the cup (tag 7) category 2 and
// mask 4; pieces category 4 and mask 2. So loose pieces meet each other, the machine, the long
// box and the cup; pieces on the finger meet each other, the frames and the cup.
//
// Owned by P0103 (deleted in its destructor). Contacts only play sounds and set flags of the
// pieces' records: no body or joint is made or destroyed inside the world's step.
// Main thread only.
#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"

class ZKSprite;

class Box2dP0103 : public Box2dHandlerHelper {
 public:
  // Sprites whose static body they do not follow (the machine shelf while it shakes).
  static constexpr int kStayTag = 999;

  Box2dP0103() = default;
  ~Box2dP0103() override;

  // Four times over, a static body of four edges (left, bottom, right, top) around the
  // rectangle of `origin` and `size` (the visible size when `useSize` is false); group 2.
  virtual void createStaticThreeEdgeShapeBody(const engine::Vec2& origin, bool useSize, const engine::Size& size);
  // The shape prefix (index -1) or prefix + index on `sprite`; null (logged) without shapes,
  // a sprite or a world that can take a body.
  virtual b2Body* createBodyByShapeListId(int index, b2BodyType type, ZKSprite* sprite, short group);
  // The step (8 velocity and 3 position iterations), then every enabled body's sprite to its
  // body, rotation fixed.
  virtual void update(float dt);
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact*) override {}

  // A static box of half-extents (hx, hy) pixels at `centre` (pixels), group 1; tag 0 takes
  // the next free number of the static list.
  b2Body* createRectShapde(const engine::Vec2& centre, float hx, float hy, int tag);

  // The wide-screen shift of bodies made from sprites: (window width - 1363) / 2, else 0.
  static float wideScreenOffset();
};
