#pragma once
// Plays the popcorn picking scene (P0103) from its start to its result dialog with real
// touches: it waits for the picking hand to bring the cup, then again and again presses on a
// piece lying in the machine, lifts it over the cup, lowers it in and lets go, until fifteen
// pieces are counted, and then waits for the result dialog. Every point comes from the
// scene's own nodes. `step` runs that many frames of 1/60 s.
#include <algorithm>
#include <functional>

#include <box2d/box2d.h>

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "minigames/stalls/popcorn/P0103.h"
#include "minigames/stalls/popcorn/cornElementConfig1.h"
#include "tests/minigames/stalls/popcorn/PopcornPlay.h"
#include "tests/support/TouchHelpers.h"

namespace popcorn_test {

using popcorn_play::resultOver;
using popcorn_play::worldOf;

// A piece resting in the machine, free to be taken; null when none.
inline ZKSprite* pickingLoosePiece(P0103* scene) {
  engine::Node* bed = scene->sceneJson->getSubNode("machineup")->getParent();
  const engine::Rect area = ZKBase::convertToZKBase(scene->sceneJson->getSubNode("sceneTouch"))->getContentRectInWorld();
  for (const auto& piece : scene->getPieces()) {
    cornElementConfig1* record = P0103::recordOf(piece.get());
    if (piece->getParent() == bed && record && !record->onFinger && !record->fresh &&
        area.containsPoint(worldOf(piece.get())))
      return piece.get();
  }
  for (const auto& piece : scene->getPieces()) {
    cornElementConfig1* record = P0103::recordOf(piece.get());
    if (piece->getParent() == bed && record && !record->onFinger && area.containsPoint(worldOf(piece.get())))
      return piece.get();
  }
  return nullptr;
}

// Presses on a loose piece, carries what the finger took over the cup and lowers it in; the
// finger stays down. Answers the place the finger is held at (or (-1, -1) without a piece).
inline engine::Vec2 pickingCarryToCup(P0103* scene, const std::function<void(int)>& step,
                                      testing_support::Touches& touches) {
  ZKSprite* piece = pickingLoosePiece(scene);
  if (!piece) return engine::Vec2(-1, -1);
  ZKSprite* cup = scene->sceneJson->getSubSprite<ZKSprite>("cup2");
  const engine::Vec2 from = worldOf(piece);
  const engine::Vec2 cupAt = worldOf(cup);
  const float rim = cupAt.y + cup->getContentSize().height / 2;
  touches.press(0, from);
  step(2);
  // The dragged piece hangs where the joint first took it: on wide screens that is off the
  // finger by the wide-screen offset, so the finger aims that much beside the cup.
  engine::Vec2 lead;
  if (b2MouseJoint* joint = scene->getMouseJoint()) {
    const b2Vec2 d = joint->GetBodyB()->GetPosition() - joint->GetAnchorB();
    lead = engine::Vec2(d.x * 32, d.y * 32);
  }
  const engine::Vec2 over = engine::Vec2(cupAt.x, rim + 120) - lead, in = cupAt - lead;
  const engine::Vec2 path[] = {from, {from.x, rim + 120}, over, in};
  for (size_t leg = 1; leg < sizeof path / sizeof path[0]; ++leg) {
    const engine::Vec2 a = path[leg - 1], b = path[leg];
    const int moves = std::max(1, static_cast<int>(a.distance(b) / 25));
    for (int i = 1; i <= moves; ++i) {
      touches.move(0, a + (b - a) * (static_cast<float>(i) / moves));
      step(1);
    }
  }
  step(40);
  return path[3];
}

// From the scene's start (shown, its entering fade over) to the open result dialog; false when
// the scene did not get there within its frames.
inline bool playPickingToResult(P0103* scene, const std::function<void(int)>& step, int maxCarries = 120) {
  testing_support::Touches touches;
  for (int frame = 0; frame < 60 * 10 && !scene->isTouchReady(); ++frame) step(1);
  if (!scene->isTouchReady()) return false;
  for (int carry = 0; carry < maxCarries && !scene->isFinished(); ++carry) {
    const engine::Vec2 held = pickingCarryToCup(scene, step, touches);
    if (held.x < 0) {
      step(30);  // nothing loose in reach: the supply brings pieces back
      continue;
    }
    touches.release(0, held);
    step(45);
  }
  if (!scene->isFinished()) return false;
  for (int frame = 0; frame < 60 * 10 && !resultOver(scene); ++frame) step(1);
  return resultOver(scene) != nullptr;
}

}  // namespace popcorn_test
