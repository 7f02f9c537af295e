/*
 * Keeps a process-wide map from names to textures and holds one reference to each. Map access
 * happens under one mutex, while retaining and releasing happen outside it.
 */
#include "engine/skeleton/NamedTextureRegistry.h"

#include <map>
#include <mutex>

#include "engine/render/Texture2D.h"

namespace engine::skeleton {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, Texture2D*> textures;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void NamedTextureRegistry::add(const std::string& name, Texture2D* texture) {
  if (!texture) {
    remove(name);
    return;
  }
  // Retained before the old one is released, so adding the same texture again cannot drop its last
  // reference.
  texture->retain();
  Texture2D* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    // A new name creates a null entry here, which leaves nothing to release below.
    auto& slot = registry().textures[name];
    old = slot;
    slot = texture;
  }
  if (old) old->release();
}

Texture2D* NamedTextureRegistry::find(const std::string& name) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  auto it = registry().textures.find(name);
  return it == registry().textures.end() ? nullptr : it->second;
}

bool NamedTextureRegistry::contains(const std::string& name) { return find(name) != nullptr; }

void NamedTextureRegistry::remove(const std::string& name) {
  Texture2D* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().textures.find(name);
    if (it == registry().textures.end()) return;
    old = it->second;
    registry().textures.erase(it);
  }
  // Released after the lock is gone, so the mutex is not held while a texture may be destroyed.
  old->release();
}

void NamedTextureRegistry::clear() {
  std::map<std::string, Texture2D*> all;
  {
    std::lock_guard<std::mutex> lock(registry().mutex);
    // The swap empties the registry in one step, leaving the releases to run unlocked.
    all.swap(registry().textures);
  }
  for (auto& [name, texture] : all) texture->release();
}

}  // namespace engine::skeleton
