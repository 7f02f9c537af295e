#pragma once
// PLoader: one entry of the scene registry. Every scene source holds one static PLoader
// whose constructor registers the scene's create and preload functions under its
// GameNumber while the library loads, before any game code runs. The first entry of a
// number wins; a later one is kept alive but never found.
//
// Scene sources are never referenced by name, so a static archive would drop them at link
// time: libraries holding scenes are linked whole (see park_link_scenes in
// game/CMakeLists.txt).
//
// Registration happens during static initialisation (single-threaded); look-ups run on
// the main thread.
#include <map>

#include "game/GameNumber.h"

namespace engine {
class Node;
}

class PLoader {
 public:
  // Builds the scene from the opaque scene data: an initialised, autoreleased layer that
  // is not yet inside an engine scene.
  using CreateSceneSelector = engine::Node* (*)(void* sceneData);
  // Queues the scene's files in the background preloader; returns at once.
  using AsyncLoadSceneSelector = void (*)();

  // Registers the entry under `number` unless the number already has one. `preload` may be
  // null (the scene is created at once).
  PLoader(GameNumber number, CreateSceneSelector create, AsyncLoadSceneSelector preload);
  // An entry that is still registered takes itself out, so the map never points at a dead one.
  ~PLoader();
  PLoader(const PLoader&) = delete;
  PLoader& operator=(const PLoader&) = delete;

  // The registered entry of `number` (borrowed; lives for the process), or null.
  static PLoader* getLoader(GameNumber number);
  static PLoader* getLoader(int number) { return getLoader(static_cast<GameNumber>(number)); }

  GameNumber getGameNumber() const { return _gameNumber; }
  CreateSceneSelector getCreateSceneSelector() const { return _createScene; }
  // Null when the scene has no preload function.
  AsyncLoadSceneSelector getAsyncLoadSceneSelector() const { return _asyncLoadScene; }

  // Number -> registered entry. Made by the first registration, whatever the order in
  // which the scene sources' static objects are constructed. Does not own the entries.
  static std::map<int, PLoader*>& s_loaderMap();

 private:
  GameNumber _gameNumber;
  CreateSceneSelector _createScene;
  AsyncLoadSceneSelector _asyncLoadScene;
};
