/*
 * Binds a page's texture lazily, on the first request, provided the atlas has a loader and no
 * attempt was made before.
 */
#include "engine/skeleton/AtlasPage.h"

#include "engine/base/Log.h"
#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

Texture2D* AtlasPage::getTexture() {
  if (!texture && !textureTried && atlas && atlas->hasTextureLoader()) {
    std::string error;
    if (!atlas->bindTexture(*this, &error)) log(LogPriority::Warn, "engine", "skeleton atlas: %s", error.c_str());
  }
  return texture.get();
}

}  // namespace engine::skeleton
