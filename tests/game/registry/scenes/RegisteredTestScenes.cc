// Scenes of the registry's tests, registered from a library that nothing references.
// Numbers above the game's own (1..28), so they never meet a real scene.
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "game/PLoader.h"

namespace {

engine::Node* createFirst(void* data) {
  engine::Node* node = engine::Node::create();
  node->setName("first");
  node->setUserData(data);
  return node;
}

engine::Node* createSecond(void*) {
  engine::Node* node = engine::Node::create();
  node->setName("second");
  return node;
}

void preloadFirst() { engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "preload", "test scene 901"); }

// 900: registered once, without a preload function.
PLoader s_sceneAlone(static_cast<GameNumber>(900), createFirst, nullptr);
// 901 twice in this order: the first entry stays.
PLoader s_sceneFirst(static_cast<GameNumber>(901), createFirst, preloadFirst);
PLoader s_sceneSecond(static_cast<GameNumber>(901), createSecond, nullptr);

}  // namespace
