/*
 * Wraps a ready scene node in a fresh engine scene and has the director fade to it; without a
 * node, the loading screen takes over.
 */
#include "minigames/stalls/popcorn/PopcornScenes.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "game/Loading.h"
#include "game/GameNumber.h"

void popcornReplaceWithFade(engine::Node* scene, float seconds) {
  if (!scene) {
    Loading::gotoScene(kGameNumberP031, nullptr);
    return;
  }
  engine::Scene* holder = engine::Scene::create();
  holder->addChild(scene);
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(seconds, holder));
}
