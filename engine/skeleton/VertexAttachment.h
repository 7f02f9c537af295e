#pragma once
// An attachment made of vertices, either in its slot's bone space or weighted over several bones.
#include <vector>

#include "engine/skeleton/Attachment.h"

namespace engine::skeleton {

class Skeleton;
class Slot;

class VertexAttachment : public Attachment {
 public:
  // Unweighted: `vertices` holds x, y per vertex and `bones` is empty.
  // Weighted: per vertex, `bones` holds a count n and n bone indices, and `vertices` holds
  // x, y, weight for each of those bones, in order.
  std::vector<int> bones;
  std::vector<float> vertices;
  int vertexCount = 0;

  bool isWeighted() const { return !bones.empty(); }
  // Writes `count` vertices starting at vertex `start` as x, y pairs into `out`, `stride`
  // floats apart. The slot's bone places unweighted vertices; the skeleton's bones weighted ones.
  void computeWorldVertices(const Skeleton& skeleton, const Slot& slot, int start, int count, float* out,
                            int stride = 2) const;

 protected:
  VertexAttachment(std::string name, Type type) : Attachment(std::move(name), type) {}
};

}  // namespace engine::skeleton
