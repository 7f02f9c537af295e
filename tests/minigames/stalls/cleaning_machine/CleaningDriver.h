#pragma once
// A player of the cleaning machine: it waits while the standing machine turns until it faces
// the nearest untouched piece (or, once the exit is open, the door zone), then holds the finger
// down and lets go when the machine has turned away, the bar runs low, or the piece is in.
// It stops taking pieces once `stopAt` are taken or on their way in.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/nodes/Label.h"
#include "framework/nodes/ZKSprite.h"
#include "minigames/stalls/cleaning_machine/GoodRef.h"
#include "minigames/stalls/cleaning_machine/P007.h"
#include "tests/minigames/stalls/cleaning_machine/CleaningFixture.h"

namespace cleaning_test {

inline float angleBetween(const engine::Vec2& a, const engine::Vec2& b) {
  const float dot = a.x * b.x + a.y * b.y;
  const float cross = a.x * b.y - a.y * b.x;
  return std::fabs(std::atan2(cross, dot)) * 180.0f / 3.14159265f;
}

struct Driver {
  CleaningTest* test;
  P007* scene;
  int stopAt = 1 << 30;
  bool holding = false;
  int heldFrames = 0;
  engine::Vec2 finger{680, 420};

  int onTheirWay() const {
    int n = 0;
    for (ZKSprite* piece : scene->getRubbish()) {
      auto* ref = dynamic_cast<GoodRef*>(piece->getUserObject());
      if (ref && (ref->state == GoodRef::kMarked || ref->state == GoodRef::kTaking)) ++n;
    }
    return n;
  }
  // The point to drive to, in world space; false when there is none.
  bool target(engine::Vec2& at) const {
    if (scene->isExitOpen()) {
      engine::Node* zone = scene->getDoorZone();
      const engine::Size s = zone->getContentSize();
      at = zone->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
      return true;
    }
    if (scene->getTakenCount() + onTheirWay() >= stopAt) return false;
    const engine::Vec2 from = CleaningTest::worldOf(scene->getMachine());
    float best = 1e9f;
    bool found = false;
    for (ZKSprite* piece : scene->getRubbish()) {
      auto* ref = dynamic_cast<GoodRef*>(piece->getUserObject());
      if (!ref || ref->state != GoodRef::kUntouched || !piece->isVisible()) continue;
      const float d = CleaningTest::worldOf(piece).distance(from);
      if (d < best) {
        best = d;
        at = CleaningTest::worldOf(piece);
        found = true;
      }
    }
    return found;
  }
  void lift() {
    if (!holding) return;
    test->fingerUp(finger);
    holding = false;
  }
  // One frame of play.
  void frame() {
    engine::Vec2 at;
    if (scene->getGameState() == 0 && !holding && !scene->isTouchBlocked()) {
      // The tutorial's hand: the first touch starts the machine.
      test->fingerDown(finger);
      holding = true;
      heldFrames = 0;
    }
    const bool playing = scene->getGameState() >= 0 && scene->isRoomActive() && scene->getMachineBody()->IsEnabled() &&
                         !scene->isTouchBlocked() && !scene->isEnded();
    const bool has = playing && target(at);
    if (!has) {
      lift();
    } else {
      const engine::Vec2 from = CleaningTest::worldOf(scene->getMachine());
      const float error = angleBetween(scene->facing(), at - from);
      if (holding) {
        ++heldFrames;
        if (scene->getEnergy() < 12 || error > 40 || heldFrames > 240) lift();
      } else {
        const b2Vec2 v = scene->getMachineBody()->GetLinearVelocity();
        const bool standing = v.x == 0 && v.y == 0;
        if (standing && scene->getEnergy() > 50 && error < 5) {
          test->fingerDown(finger);
          holding = true;
          heldFrames = 0;
        }
      }
    }
    test->oneFrame();
    if (std::getenv("CLEANING_TRACE") && ++frames % 30 == 0) {
      const engine::Vec2 m = CleaningTest::worldOf(scene->getMachine());
      std::printf("f%d gate%d state%d taken%d m(%.0f,%.0f) r%.0f e%.0f v(%.0f,%.0f) held%d exit%d wall%d has%d at(%.0f,%.0f)\n",
                  frames, scene->getGatesStarted(), scene->getGameState(), scene->getTakenCount(), m.x, m.y,
                  scene->getMachine()->getRotation(), scene->getEnergy(), scene->getVelocity().x, scene->getVelocity().y,
                  holding, scene->isExitOpen(), scene->isWallHit(), has, at.x, at.y);

    }
  }
  int frames = 0;
  // Plays until the game has ended or `frames` have passed; true when it ended.
  bool play(int frames) {
    for (int i = 0; i < frames && !scene->isEnded(); ++i) frame();
    lift();
    return scene->isEnded();
  }
};

}  // namespace cleaning_test
