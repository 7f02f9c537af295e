#pragma once
// One named part of a 3D model: triangles of positions and texture coordinates (rows from the
// top, as engine textures), its box, a visible switch and an optional texture of its own.
// Models come from Wavefront OBJ files: "v", "vt" and "f" lines (faces of three or more
// corners, "v", "v/t", "v//n" or "v/t/n", negative indices counting back), each "o" or "g"
// starting a new part; other lines are ignored. Faces on a vertex that is not finite (nan, inf
// and the old "1.#IND" spellings alike) are left out with one log line. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/nodes/AABB.h"
#include "engine/render/VertexTypes.h"

namespace engine {

class Texture2D;

class Mesh : public Ref {
 public:
  struct Vertex {
    Vec3 position;
    Tex2F texCoord;
  };

  // Autoreleased. False-free: an empty mesh is allowed.
  static Mesh* create(const std::string& name, std::vector<Vertex> vertices, std::vector<uint16_t> indices);
  // Reads every part of an OBJ file into `meshes` (appended, autoreleased); false with one log
  // line when the file is missing, has no face, a number that does not read, an index out of
  // range, or more than 65535 corners in one part.
  static bool loadObj(const std::string& path, std::vector<Mesh*>* meshes);
  ~Mesh() override;

  const std::string& getName() const { return _name; }
  const std::vector<Vertex>& getVertices() const { return _vertices; }
  const std::vector<uint16_t>& getIndices() const { return _indices; }
  // In the model's space.
  const AABB& getAABB() const { return _aabb; }
  bool isVisible() const { return _visible; }
  void setVisible(bool visible) { _visible = visible; }
  // Retained; null draws with the model's texture.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }

 private:
  Mesh() = default;
  std::string _name;
  std::vector<Vertex> _vertices;
  std::vector<uint16_t> _indices;
  AABB _aabb;
  bool _visible = true;
  Texture2D* _texture = nullptr;  // retained
};

}  // namespace engine
