#pragma once
// The toy train on the sample park: the switch fixture with the real assets, a stand-in hub,
// seeded chance, a chosen map variant, and a driver that plays the train from the controls'
// own positions: the lever on, off once the train brakes over its spot, the siren when an
// animal blocks the way.
#include <filesystem>
#include <string>

#include "engine/render/CaptureNode.h"
#include "engine/render/Image.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/toolkit/tilemap/TiledMapHelper.h"
#include "minigames/stalls/toy_train/P009.h"
#include "tests/minigames/MinigameFixture.h"

namespace train_test {

class TrainTest : public minigame_test::SampleParkTest {
 protected:
  TrainTest() : SampleParkTest("toy_train", 7) {}

  void SetUp() override {
    SampleParkTest::SetUp();
    registerHubStandIn();
  }
  void TearDown() override {
    setDrawing(true);
    P009::setForcedVariant(0);
    SampleParkTest::TearDown();
    TiledMapHelper::destroy();
  }

  // The scene built and shown without the loading screen.
  P009* show(int variant) {
    P009::setForcedVariant(variant);
    return SampleParkTest::show<P009>(14);
  }
  // Steps until the intro voices have ended and the game has started.
  bool started(P009* train) { return stepUntil([&] { return train->isStarted(); }, 60 * 30); }

  engine::Vec2 at(P009* train, const char* name) { return worldOf(train->sceneJson->getSubNode(name)); }

  // One frame of the scripted player; true when it touched something.
  bool drive(P009* train) {
    ZKSkeletonAnimation* animal = train->getAnimal();
    if (animal && animal->getTag() == 1 && !train->isLeverUsable()) {
      tap(at(train, "siren1"));
      return true;
    }
    if (!train->isLeverUsable() || train->getGhostTiles().empty()) return false;
    if (!train->isLeverOn() && train->getSpeed() == 0 && !onSpot(train)) {
      tap(at(train, "base1"));
      return true;
    }
    if (train->isLeverOn() && train->isBraking()) {
      tap(at(train, "base1"));
      return true;
    }
    return false;
  }
  static bool onSpot(P009* train) {
    for (const engine::Vec2& g : train->getGhostTiles())
      if (g == train->getCarTiles()[0] || g == train->getCarTiles()[1]) return true;
    return false;
  }
  // Drives until `deliveries` are made; false when the frames run out.
  bool deliver(P009* train, int deliveries, int maxFrames = 60 * 170) {
    for (int frame = 0; frame < maxFrames && train->getDelivered() < deliveries; ++frame) {
      drive(train);
      stepFrames(1);
    }
    return train->getDelivered() >= deliveries;
  }
};

}  // namespace train_test
