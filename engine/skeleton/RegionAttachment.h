#pragma once
// A rectangular image placed in its bone's space.
#include "engine/base/Types.h"
#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Bone;
struct AtlasRegion;

class RegionAttachment : public Attachment {
 public:
  // Corner order of `computeWorldVertices` and `computeUVs`: bottom-left, top-left, top-right, bottom-right.
  static constexpr int kVertexCount = 4;

  explicit RegionAttachment(std::string name) : Attachment(std::move(name), Type::Region) {}

  float x = 0, y = 0;
  float rotation = 0;  // degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
  float width = 0, height = 0;
  Color4F color = Color4F::WHITE;
  std::string path;

  // Borrowed from the atlas, which outlives the attachment; null draws nothing.
  void setRegion(const AtlasRegion* region) { _region = region; }
  const AtlasRegion* getRegion() const { return _region; }

  // Recomputes the corners from the fields above and the region; call after changing them.
  void updateOffset();
  const float* getOffset() const { return _offset; }
  // Eight floats (x, y per corner) in skeleton space.
  void computeWorldVertices(const Bone& bone, float* out) const;
  // Eight floats (u, v per corner) on the region's page.
  void computeUVs(float* out) const;

 private:
  const AtlasRegion* _region = nullptr;
  float _offset[8] = {};
};

}  // namespace engine::skeleton
