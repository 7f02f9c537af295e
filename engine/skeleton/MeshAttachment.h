#pragma once
// A textured triangle mesh, unweighted or weighted over bones.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/skeleton/VertexAttachment.h"

namespace engine::skeleton {

struct AtlasRegion;

class MeshAttachment : public VertexAttachment {
 public:
  explicit MeshAttachment(std::string name) : VertexAttachment(std::move(name), Type::Mesh) {}

  std::string path;
  Color4F color = Color4F::WHITE;
  // u, v per vertex in the unrotated region's own [0,1] space.
  std::vector<float> regionUVs;
  // Three vertex indices per triangle; every index is below vertexCount.
  std::vector<uint16_t> triangles;
  int hullLength = 0;  // vertices on the outline, which come first
  float width = 0, height = 0;

  void setRegion(const AtlasRegion* region) { _region = region; }
  const AtlasRegion* getRegion() const { return _region; }
  // u, v per vertex on the region's page.
  void computeUVs(float* out) const;

 private:
  const AtlasRegion* _region = nullptr;
};

}  // namespace engine::skeleton
