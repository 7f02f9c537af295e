#pragma once
// Plays the popcorn stand's first two scenes as a child would, from the layout's own
// positions: the pot filling (rub every kernel off the cob, drag the three flavourings onto the
// pot) up to the running machine, and the machine (press the switch once the door has shut) up
// to the running swiping scene. Free functions on the scene and a frame stepper, so that any
// fixture can use them; touches go through the Director's view as a finger's would.
#include <functional>

#include <gtest/gtest.h>

#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "minigames/stalls/popcorn/CornElemCg.h"
#include "minigames/stalls/popcorn/GoodCg.h"
#include "minigames/stalls/popcorn/P010.h"
#include "minigames/stalls/popcorn/P0102.h"
#include "minigames/stalls/popcorn/P0104.h"
#include "tests/minigames/stalls/popcorn/PopcornPlay.h"
#include "tests/support/TouchHelpers.h"

namespace popcorn_play {

inline bool kernelTouched(const engine::Node* kernel) {
  auto* config = dynamic_cast<CornElemCg*>(kernel->getUserObject());
  return config && config->touched;
}

// Whether `node` has come to rest where the layout point `target` is.
inline bool restsAt(const engine::Node* node, const engine::Node* target) {
  return node->getNumberOfRunningActions() == 0 && worldOf(node).distance(worldOf(target)) < 1;
}

// One rub along the kernels that are still on the cob, a move event on each.
inline void rubAllKernels(P010* scene, const Stepper& step) {
  testing_support::Touches touches;
  bool pressed = false;
  engine::Vec2 last;
  for (ZKSprite* kernel : scene->getKernels()) {
    if (kernelTouched(kernel)) continue;
    last = worldOf(kernel);
    if (!pressed) {
      touches.press(0, last);
      pressed = true;
    } else {
      touches.move(0, last);
    }
    step(1);
  }
  if (pressed) touches.release(0, last);
}

// Drags a flavouring from its place onto the pot top, in small steps, and lets go.
inline void dragOntoPot(P010* scene, ZKSprite* flavouring, const Stepper& step) {
  testing_support::Touches touches;
  const engine::Vec2 from = worldOf(flavouring);
  const engine::Vec2 to = worldOf(scene->getPotTop());
  touches.press(0, from);
  step(1);
  for (int i = 1; i <= 12; ++i) {
    touches.move(0, from.lerp(to, static_cast<float>(i) / 12.0f));
    step(2);
  }
  touches.release(0, to);
  step(1);
}

// From the pot filling's start to the running machine; null (with a failure) when it did not
// get there.
inline P0102* playPotFilling(P010* scene, const Stepper& step) {
  ZKLayerJson* layout = scene->sceneJson;
  // The cob takes touches once the corn has come in.
  EXPECT_TRUE(stepUntil(step, [&] { return restsAt(scene->getCob()->getParent(), layout->getSubNode("cornMoveIn")); },
                        600));
  for (int rub = 0; rub < 4 && !scene->allCornElementTouch(); ++rub) rubAllKernels(scene, step);
  EXPECT_TRUE(scene->allCornElementTouch());
  // The flavourings can be dragged once the plate has come in.
  for (ZKSprite* flavouring : scene->getFlavourings()) {
    for (int attempt = 0; attempt < 3 && !P010::goodOf(flavouring)->pouring; ++attempt) {
      EXPECT_TRUE(stepUntil(step, [&] {
        return !scene->isPouring() && flavouring->isVisible() && flavouring->getNumberOfRunningActions() == 0 &&
               restsAt(layout->getSubNode("plate"), layout->getSubNode("plateMoveIn")) &&
               restsAt(scene->getPotTop(), layout->getSubNode("bowlMoveByPlate"));
      }, 600));
      dragOntoPot(scene, flavouring, step);
    }
    EXPECT_TRUE(P010::goodOf(flavouring)->pouring) << "flavouring " << P010::goodOf(flavouring)->id;
  }
  P0102* machine = nullptr;
  EXPECT_TRUE(stepUntil(step, [&] { return (machine = runningScene<P0102>()) != nullptr; }, 600));
  return machine;
}

// From the machine's start to the running swiping scene: the switch is pressed as soon as the
// door has shut (the lamp blinks then).
inline P0104* playMachine(P0102* scene, const Stepper& step) {
  EXPECT_TRUE(stepUntil(step, [&] { return scene->getPowerLamp()->getNumberOfRunningActions() > 0; }, 600));
  testing_support::Touches touches;
  touches.tap(worldOf(scene->getPowerSwitch()));
  P0104* swiping = nullptr;
  EXPECT_TRUE(stepUntil(step, [&] { return (swiping = runningScene<P0104>()) != nullptr; }, 900));
  return swiping;
}

}  // namespace popcorn_play
