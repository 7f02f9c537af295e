#include "engine/nodes/Mesh.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

Mesh* Mesh::create(const std::string& name, std::vector<Vertex> vertices, std::vector<uint16_t> indices) {
  auto* m = new Mesh();
  m->_name = name;
  m->_vertices = std::move(vertices);
  m->_indices = std::move(indices);
  for (const Vertex& v : m->_vertices) m->_aabb.updateMinMax(&v.position, 1);
  m->autorelease();
  return m;
}

Mesh::~Mesh() {
  if (_texture) _texture->release();
}

void Mesh::setTexture(Texture2D* texture) {
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

namespace {
bool readFloat(std::istringstream& in, float* out) {
  std::string s;
  if (!(in >> s)) return false;
  const char* p = s.c_str();
  char* end = nullptr;
  errno = 0;
  *out = std::strtof(p, &end);
  return end != p && *end == '\0' && errno == 0;
}

// "v", "v/t", "v//n" or "v/t/n" -> 1-based (or negative) position and texture indices (0 = none).
bool readCorner(const std::string& token, long* v, long* t) {
  const char* p = token.c_str();
  char* end = nullptr;
  *v = std::strtol(p, &end, 10);
  if (end == p || *v == 0) return false;
  *t = 0;
  if (*end == '\0') return true;
  if (*end != '/') return false;
  p = end + 1;
  if (*p == '/') return true;  // v//n
  *t = std::strtol(p, &end, 10);
  if (end == p || *t == 0) return false;
  return *end == '\0' || *end == '/';
}

// A 1-based or negative OBJ index into a list of `count`; -1 when out of range.
long resolve(long index, size_t count) {
  long i = index > 0 ? index - 1 : static_cast<long>(count) + index;
  return i >= 0 && i < static_cast<long>(count) ? i : -1;
}
}  // namespace

bool Mesh::loadObj(const std::string& path, std::vector<Mesh*>* meshes) {
  FileUtils* fu = FileUtils::getInstance();
  std::string full = fu->fullPathForFilename(path);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "Mesh: model file not found: %s", path.c_str());
    return false;
  }
  std::istringstream file(fu->getStringFromFile(full));
  std::vector<Vec3> positions;
  std::vector<Tex2F> texCoords;
  struct Part {
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    std::map<std::pair<long, long>, uint16_t> corners;
  };
  std::vector<Part> parts(1);
  auto fail = [&](int lineNo, const char* what) {
    log(LogPriority::Error, "engine", "Mesh: %s line %d: %s", full.c_str(), lineNo, what);
    return false;
  };
  std::string line;
  int lineNo = 0;
  while (std::getline(file, line)) {
    ++lineNo;
    std::istringstream in(line);
    std::string tag;
    if (!(in >> tag) || tag[0] == '#') continue;
    if (tag == "v") {
      Vec3 p;
      if (!readFloat(in, &p.x) || !readFloat(in, &p.y) || !readFloat(in, &p.z)) return fail(lineNo, "malformed vertex");
      positions.push_back(p);
    } else if (tag == "vt") {
      float u, v = 0;
      if (!readFloat(in, &u)) return fail(lineNo, "malformed texture coordinate");
      readFloat(in, &v);
      texCoords.push_back({u, 1.0f - v});  // OBJ counts v from the bottom
    } else if (tag == "o" || tag == "g") {
      std::string name;
      std::getline(in >> std::ws, name);
      if (!parts.back().indices.empty()) parts.emplace_back();
      parts.back().name = name;
    } else if (tag == "f") {
      Part& part = parts.back();
      std::vector<uint16_t> face;
      std::string token;
      while (in >> token) {
        long vi, ti;
        if (!readCorner(token, &vi, &ti)) return fail(lineNo, "malformed face corner");
        long v = resolve(vi, positions.size());
        long t = ti ? resolve(ti, texCoords.size()) : -2;
        if (v < 0 || t == -1) return fail(lineNo, "face index out of range");
        auto key = std::make_pair(v, t);
        auto it = part.corners.find(key);
        if (it == part.corners.end()) {
          if (part.vertices.size() >= 65535) return fail(lineNo, "more than 65535 corners in one part");
          Vertex vx{positions[v], t >= 0 ? texCoords[t] : Tex2F{0, 0}};
          it = part.corners.emplace(key, static_cast<uint16_t>(part.vertices.size())).first;
          part.vertices.push_back(vx);
        }
        face.push_back(it->second);
      }
      if (face.size() < 3) return fail(lineNo, "a face needs three corners");
      for (size_t k = 1; k + 1 < face.size(); ++k)  // a fan of triangles
        part.indices.insert(part.indices.end(), {face[0], face[k], face[k + 1]});
    }
  }
  size_t before = meshes->size();
  for (Part& p : parts)
    if (!p.indices.empty()) meshes->push_back(create(p.name, std::move(p.vertices), std::move(p.indices)));
  if (meshes->size() == before) {
    log(LogPriority::Error, "engine", "Mesh: %s has no face", full.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
