#pragma once
// Gives atlas pages their textures. The default one takes a texture registered under the page's
// path (NamedTextureRegistry), else the texture cache's image of that file, loading it at once.
#include <memory>

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

struct AtlasPage;

class AtlasTextureLoader {
 public:
  virtual ~AtlasTextureLoader();
  // Main thread. The page's texture, borrowed (the page retains it), or null when there is none.
  virtual Texture2D* load(const AtlasPage& page) = 0;
  // Any thread: whether the page's image can be found, asked where textures cannot be made.
  virtual bool exists(const AtlasPage& page) = 0;

  // The registry-then-texture-cache loader. Stateless and shared.
  static std::shared_ptr<AtlasTextureLoader> getDefault();
};

}  // namespace engine::skeleton
