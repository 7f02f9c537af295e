#pragma once
// One page of a skeleton atlas: an image and how to sample it. Owned by its Atlas; a page
// holding a texture is destroyed on the main thread.
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine::skeleton {

class Atlas;

struct AtlasPage {
  enum class Filter { Nearest, Linear, MipMap, MipMapNearestNearest, MipMapLinearNearest, MipMapNearestLinear,
                      MipMapLinearLinear };
  enum class Wrap { ClampToEdge, Repeat };

  std::string name;   // as written in the atlas
  std::string path;   // the atlas's folder + name: what the texture is loaded from
  std::string format = "RGBA8888";
  Filter minFilter = Filter::Linear;
  Filter magFilter = Filter::Linear;
  Wrap wrapU = Wrap::ClampToEdge;
  Wrap wrapV = Wrap::ClampToEdge;
  bool premultipliedAlpha = false;
  // Pixel size; 0 until the atlas gives a "size" or a texture is bound.
  float width = 0;
  float height = 0;

  Atlas* atlas = nullptr;  // borrowed: the owner
  // Main thread. Borrowed (the page retains it); made by the atlas's texture loader on first
  // use when the atlas was read away from the main thread. Null when the atlas has no loader
  // or the image cannot be found (logged once).
  Texture2D* getTexture();
  RefPtr<Texture2D> texture;
  bool textureTried = false;
};

}  // namespace engine::skeleton
