/*
 * Resolves a page's path to a texture, trying the registered names first and then the file through
 * the texture cache. Both load and exists ask the same two sources.
 */
#include "engine/skeleton/AtlasTextureLoader.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/AtlasPage.h"
#include "engine/skeleton/NamedTextureRegistry.h"

namespace engine::skeleton {
namespace {

class RegistryThenCacheLoader : public AtlasTextureLoader {
 public:
  Texture2D* load(const AtlasPage& page) override {
    if (Texture2D* named = NamedTextureRegistry::find(page.path)) return named;
    // Tested first, so a missing file gives null without a call to the cache.
    if (!FileUtils::getInstance()->isFileExist(page.path)) return nullptr;
    return TextureCache::getInstance()->addImage(page.path);
  }
  bool exists(const AtlasPage& page) override {
    return NamedTextureRegistry::contains(page.path) || FileUtils::getInstance()->isFileExist(page.path);
  }
};

}  // namespace

AtlasTextureLoader::~AtlasTextureLoader() = default;

std::shared_ptr<AtlasTextureLoader> AtlasTextureLoader::getDefault() {
  // Built on the first call; the language makes this initialisation happen once even when threads
  // race.
  static const std::shared_ptr<AtlasTextureLoader> loader = std::make_shared<RegistryThenCacheLoader>();
  return loader;
}

}  // namespace engine::skeleton
