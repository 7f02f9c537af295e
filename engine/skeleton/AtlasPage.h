#pragma once
// One page of a skeleton atlas: an image and how to sample it. Owned by its Atlas.
#include <string>

namespace engine::skeleton {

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
};

}  // namespace engine::skeleton
