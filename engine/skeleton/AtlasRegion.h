#pragma once
// A packed image inside an atlas page. Sizes may be fractional or negative (a negative
// original height draws the image upside down). Owned by its Atlas.
#include <string>

namespace engine::skeleton {

struct AtlasPage;

struct AtlasRegion {
  std::string name;
  AtlasPage* page = nullptr;  // borrowed from the same atlas
  // Rectangle on the page in pixels, y down; width and height are the unrotated packed size.
  float x = 0, y = 0, width = 0, height = 0;
  // Size of the image before whitespace was stripped, and where the packed part sits in it
  // (offsetY counted from the bottom).
  float originalWidth = 0, originalHeight = 0;
  float offsetX = 0, offsetY = 0;
  // Counter-clockwise rotation on the page: 0 or 90 (180 and 270 are accepted too).
  int degrees = 0;
  int index = -1;
  int splits[4] = {0, 0, 0, 0};
  int pads[4] = {0, 0, 0, 0};
  bool hasSplits = false, hasPads = false;
  // Texture coordinates of the page rectangle; valid once the page size is known.
  float u = 0, v = 0, u2 = 0, v2 = 0;

  bool rotated() const { return degrees == 90 || degrees == 270; }
  // Page texture coordinates of a point given in the unrotated region's own [0,1] space
  // (u to the right, v down).
  void mapUV(float ru, float rv, float& outU, float& outV) const {
    switch (degrees) {
      case 90:  // stored turned counter-clockwise: the image's top edge faces left
        outU = u + rv * (u2 - u);
        outV = v + (1 - ru) * (v2 - v);
        break;
      case 180:
        outU = u + (1 - ru) * (u2 - u);
        outV = v + (1 - rv) * (v2 - v);
        break;
      case 270:
        outU = u + (1 - rv) * (u2 - u);
        outV = v + ru * (v2 - v);
        break;
      default:
        outU = u + ru * (u2 - u);
        outV = v + rv * (v2 - v);
        break;
    }
  }
  // Recomputes u, v, u2, v2 for a page of this pixel size (nothing while it is unknown).
  void updateUVs(float pageWidth, float pageHeight) {
    if (pageWidth == 0 || pageHeight == 0) return;
    float w = rotated() ? height : width;
    float h = rotated() ? width : height;
    u = x / pageWidth;
    v = y / pageHeight;
    u2 = (x + w) / pageWidth;
    v2 = (y + h) / pageHeight;
  }
};

}  // namespace engine::skeleton
