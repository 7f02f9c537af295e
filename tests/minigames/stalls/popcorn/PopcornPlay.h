#pragma once
// What the popcorn stand's play helpers share: a frame stepper, a node's place in the world,
// the scene that runs on its own once a direct swap's fade is over, and the result dialog.
#include <functional>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/result/P034.h"
#include "uikit/TQModalDialogEx.h"

namespace popcorn_play {

using Stepper = std::function<void(int)>;

inline engine::Vec2 worldOf(const engine::Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The scene of type T once it runs on its own (its fade over); null before.
template <class T>
T* runningScene() {
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director->getRunningScene();
  if (!scene || director->isTransitionRunning()) return nullptr;
  for (engine::Node* child : scene->getChildren())
    if (auto* found = dynamic_cast<T*>(child)) return found;
  return nullptr;
}

inline bool stepUntil(const Stepper& step, const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !done(); ++i) step(1);
  return done();
}

// The result dialog over `scene`, once it is open.
inline P034* resultOver(engine::Node* scene) {
  for (engine::Node* child : scene->getChildren())
    if (auto* dialog = dynamic_cast<TQModalDialogEx*>(child)) return dynamic_cast<P034*>(dialog->getContentNode());
  return nullptr;
}

}  // namespace popcorn_play
