/*
 * Keeps the scene registry in one function-local map that constructors fill and destructors prune.
 */
#include "game/PLoader.h"

std::map<int, PLoader*>& PLoader::s_loaderMap() {
  // Constructed inside the first registration, so it outlives every entry made after it.
  static std::map<int, PLoader*> map;
  return map;
}

PLoader::PLoader(GameNumber number, CreateSceneSelector create, AsyncLoadSceneSelector preload)
    : _gameNumber(number), _createScene(create), _asyncLoadScene(preload) {
  s_loaderMap().emplace(static_cast<int>(number), this);
}

PLoader::~PLoader() {
  auto& map = s_loaderMap();
  auto it = map.find(static_cast<int>(_gameNumber));
  // The pointer check protects the first entry: when a duplicate of its number dies, the key is
  // found but belongs to another object.
  if (it != map.end() && it->second == this) map.erase(it);
}

PLoader* PLoader::getLoader(GameNumber number) {
  auto& map = s_loaderMap();
  auto it = map.find(static_cast<int>(number));
  return it == map.end() ? nullptr : it->second;
}
