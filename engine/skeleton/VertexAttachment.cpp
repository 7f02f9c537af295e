/*
 * Turns an attachment's stored vertices into world positions, through the slot's bone alone or as
 * a weighted sum over several skeleton bones.
 */
#include "engine/skeleton/VertexAttachment.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {

void VertexAttachment::computeWorldVertices(const Skeleton& skeleton, const Slot& slot, int start, int count,
                                            float* out, int stride) const {
  // A range that does not fit leaves `out` untouched.
  if (start < 0 || count <= 0 || start + count > vertexCount) return;
  if (!isWeighted()) {
    const Bone& bone = slot.getBone();
    for (int i = 0; i < count; ++i) {
      float vx = vertices[(start + i) * 2], vy = vertices[(start + i) * 2 + 1];
      out[i * stride] = bone.a * vx + bone.b * vy + bone.worldX;
      out[i * stride + 1] = bone.c * vx + bone.d * vy + bone.worldY;
    }
    return;
  }
  // Skip to the first wanted vertex: each entry of `bones` is a count then that many indices.
  size_t b = 0, w = 0;
  // Weighted vertices vary in length, so the start is found by walking. With bones {2, 4, 7, 1,
  // 3}, skipping one vertex moves b to 3 and w to 6.
  for (int i = 0; i < start; ++i) {
    int n = bones[b];
    b += static_cast<size_t>(n) + 1;
    w += static_cast<size_t>(n) * 3;
  }
  const auto& skeletonBones = skeleton.getBones();
  for (int i = 0; i < count; ++i) {
    int n = bones[b++];
    float wx = 0, wy = 0;
    // Each bone has its own x, y for the vertex, in that bone's space. The weights are used as
    // stored, so they must sum to 1 to keep the vertex in place.
    for (int k = 0; k < n; ++k, ++b, w += 3) {
      const Bone& bone = *skeletonBones[static_cast<size_t>(bones[b])];
      float vx = vertices[w], vy = vertices[w + 1], weight = vertices[w + 2];
      wx += (bone.a * vx + bone.b * vy + bone.worldX) * weight;
      wy += (bone.c * vx + bone.d * vy + bone.worldY) * weight;
    }
    out[i * stride] = wx;
    out[i * stride + 1] = wy;
  }
}

}  // namespace engine::skeleton
