/*
 * Maps mesh coordinates onto the atlas page through the region, or writes zeros when no region is
 * set.
 */
#include "engine/skeleton/MeshAttachment.h"

#include "engine/skeleton/AtlasRegion.h"

namespace engine::skeleton {

void MeshAttachment::computeUVs(float* out) const {
  size_t n = regionUVs.size();
  if (!_region) {
    for (size_t i = 0; i < n; ++i) out[i] = 0;
    return;
  }
  for (size_t i = 0; i + 1 < n; i += 2) _region->mapUV(regionUVs[i], regionUVs[i + 1], out[i], out[i + 1]);
}

}  // namespace engine::skeleton
