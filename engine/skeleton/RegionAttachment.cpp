/*
 * Places a packed atlas image in its bone's space and turns it into the corners and texture
 * coordinates of a quad. The corners are worked out once and cached, so each later call for world
 * vertices costs one matrix multiply and one translation per corner.
 */
#include "engine/skeleton/RegionAttachment.h"

#include <cmath>

#include "engine/skeleton/AtlasRegion.h"
#include "engine/skeleton/Bone.h"

namespace engine::skeleton {

void RegionAttachment::updateOffset() {
  // The packed part of the image, placed inside the original image's rectangle.
  float packedW = width, packedH = height, origW = width, origH = height, offX = 0, offY = 0;
  if (_region) {
    packedW = _region->width;
    packedH = _region->height;
    origW = _region->originalWidth;
    origH = _region->originalHeight;
    offX = _region->offsetX;
    offY = _region->offsetY;
  }
  // An original size of zero gives a scale of 0, collapsing the quad instead of dividing by zero.
  float regionScaleX = origW != 0 ? width / origW * scaleX : 0;
  float regionScaleY = origH != 0 ? height / origH * scaleY : 0;
  // With width 100, original width 50, offset 5, packed width 40 and scaleX 1, the region scale is
  // 2, left is -50 + 10 = -40 and right is -40 + 80 = 40.
  float left = -width / 2 * scaleX + offX * regionScaleX;
  float bottom = -height / 2 * scaleY + offY * regionScaleY;
  float right = left + packedW * regionScaleX;
  float top = bottom + packedH * regionScaleY;

  float radians = degreesToRadians(rotation);
  float c = std::cos(radians), s = std::sin(radians);
  const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
  for (int i = 0; i < 8; i += 2) {
    float px = corners[i], py = corners[i + 1];
    // Translation is added after scaling and rotation, so neither affects x and y.
    _offset[i] = px * c - py * s + x;
    _offset[i + 1] = px * s + py * c + y;
  }
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
  for (int i = 0; i < 8; i += 2) {
    float px = _offset[i], py = _offset[i + 1];
    out[i] = bone.a * px + bone.b * py + bone.worldX;
    out[i + 1] = bone.c * px + bone.d * py + bone.worldY;
  }
}

void RegionAttachment::computeUVs(float* out) const {
  if (!_region) {
    for (int i = 0; i < 8; ++i) out[i] = 0;
    return;
  }
  // Image space has v growing downwards, so the bottom corners take v = 1.
  static constexpr float kCorners[8] = {0, 1, 0, 0, 1, 0, 1, 1};
  for (int i = 0; i < 8; i += 2) _region->mapUV(kCorners[i], kCorners[i + 1], out[i], out[i + 1]);
}

}  // namespace engine::skeleton
