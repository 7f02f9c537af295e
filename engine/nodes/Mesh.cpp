/*
 * Reads OBJ text into meshes and keeps each mesh's triangles, box and texture. loadObj goes line
 * by line: positions and texture coordinates gather in lists for the whole file, while faces fill
 * the current part, with readFloat, readCorner and resolve checking the numbers. Parts become
 * meshes only after the last line, so a malformed line leaves the caller's list as it was.
 */
#include "engine/nodes/Mesh.h"

#include <cerrno>
#include <cmath>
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
  // The box is computed only here; the vertices have no setter, so it stays in step with them.
  for (const Vertex& v : m->_vertices) m->_aabb.updateMinMax(&v.position, 1);
  m->autorelease();
  return m;
}

Mesh::~Mesh() {
  if (_texture) _texture->release();
}

void Mesh::setTexture(Texture2D* texture) {
  // Retain before release: setting the same texture again could otherwise free it in between.
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

namespace {
// A number as C reads it (nan and inf included), or an old runtime's spelling of a non-finite
// one ("1.#INF", "-1.#IND", "1.#QNAN", "1.#SNAN", digits may follow). A value too large for a
// float reads as infinite, one too small as what strtof gives.
bool readFloat(std::istringstream& in, float* out) {
  std::string s;
  if (!(in >> s)) return false;
  const char* p = s.c_str();
  char* end = nullptr;
  errno = 0;
  *out = std::strtof(p, &end);
  if (end == p) return false;
  // strtof stops at '#' after reading "1." or "-1.", so *out already has the sign that copysign
  // passes on: "-1.#INF" gives minus infinity.
  if (*end == '#' && end[-1] == '.') {
    std::string word(end + 1);
    // Drops trailing digits, so "IND00" becomes "IND".
    word.erase(word.find_last_not_of("0123456789") + 1);
    if (word == "INF") *out = std::copysign(HUGE_VALF, *out);
    else if (word == "IND" || word == "QNAN" || word == "SNAN") *out = std::nanf("");
    else return false;
    return true;
  }
  return *end == '\0' && (errno == 0 || errno == ERANGE);
}

bool isFinite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// "v", "v/t", "v//n" or "v/t/n" -> 1-based (or negative) position and texture indices (0 = none).
bool readCorner(const std::string& token, long* v, long* t) {
  const char* p = token.c_str();
  char* end = nullptr;
  *v = std::strtol(p, &end, 10);
  // Zero is no valid OBJ index, which leaves *t == 0 free to mean that no texture index was given.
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
  // With count 8, index 8 and index -1 both give 7, -8 gives 0, and 9 or -9 gives -1.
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
  // Faces before the first "o" or "g" line go into this unnamed part.
  std::vector<Part> parts(1);
  auto fail = [&](int lineNo, const char* what) {
    log(LogPriority::Error, "engine", "Mesh: %s line %d: %s", full.c_str(), lineNo, what);
    return false;
  };
  std::string line;
  int lineNo = 0;
  int nonFinite = 0, skippedFaces = 0;
  while (std::getline(file, line)) {
    ++lineNo;
    std::istringstream in(line);
    std::string tag;
    if (!(in >> tag) || tag[0] == '#') continue;
    if (tag == "v") {
      Vec3 p;
      if (!readFloat(in, &p.x) || !readFloat(in, &p.y) || !readFloat(in, &p.z)) return fail(lineNo, "malformed vertex");
      if (!isFinite(p)) ++nonFinite;
      // Kept even when not finite, since dropping it would shift the number of every later
      // position.
      positions.push_back(p);
    } else if (tag == "vt") {
      float u, v = 0;
      if (!readFloat(in, &u)) return fail(lineNo, "malformed texture coordinate");
      // A missing v stays 0 and is stored as 1.
      readFloat(in, &v);
      texCoords.push_back({u, 1.0f - v});  // OBJ counts v from the bottom
    } else if (tag == "o" || tag == "g") {
      std::string name;
      std::getline(in >> std::ws, name);
      // A part without faces is renamed rather than left behind: "o a" followed directly by "g b"
      // gives one part, b.
      if (!parts.back().indices.empty()) parts.emplace_back();
      parts.back().name = name;
    } else if (tag == "f") {
      Part& part = parts.back();
      std::vector<std::pair<long, long>> keys;  // position, texture coordinate (-2: none)
      bool finite = true;
      std::string token;
      while (in >> token) {
        long vi, ti;
        if (!readCorner(token, &vi, &ti)) return fail(lineNo, "malformed face corner");
        long v = resolve(vi, positions.size());
        // -2 marks a corner without a texture index, distinct from resolve's -1 for out of range.
        long t = ti ? resolve(ti, texCoords.size()) : -2;
        if (v < 0 || t == -1) return fail(lineNo, "face index out of range");
        finite = finite && isFinite(positions[v]);
        keys.emplace_back(v, t);
      }
      if (keys.size() < 3) return fail(lineNo, "a face needs three corners");
      // A face on a vertex that is nowhere would spoil the box and the ray tests: left out.
      if (!finite) {
        ++skippedFaces;
        continue;
      }
      std::vector<uint16_t> face;
      for (const auto& key : keys) {
        long v = key.first, t = key.second;
        // Within a part, "3/5" in two faces shares one vertex, while "3/5" and "3/6" make two. The
        // map takes the vertex count before push_back, which is the new vertex's index.
        auto it = part.corners.find(key);
        if (it == part.corners.end()) {
          // Allows indices 0 to 65534, which fit in uint16_t.
          if (part.vertices.size() >= 65535) return fail(lineNo, "more than 65535 corners in one part");
          Vertex vx{positions[v], t >= 0 ? texCoords[t] : Tex2F{0, 0}};
          it = part.corners.emplace(key, static_cast<uint16_t>(part.vertices.size())).first;
          part.vertices.push_back(vx);
        }
        face.push_back(it->second);
      }
      // Corners a b c d give (a, b, c) and (a, c, d); n corners give n - 2 triangles.
      for (size_t k = 1; k + 1 < face.size(); ++k)  // a fan of triangles
        part.indices.insert(part.indices.end(), {face[0], face[k], face[k + 1]});
    }
  }
  size_t before = meshes->size();
  for (Part& p : parts)
    if (!p.indices.empty()) meshes->push_back(create(p.name, std::move(p.vertices), std::move(p.indices)));
  // Compared with the earlier size because the caller's list may already hold meshes.
  if (meshes->size() == before) {
    log(LogPriority::Error, "engine", "Mesh: %s has no face%s", full.c_str(),
        nonFinite > 0 ? " on finite vertices" : "");
    return false;
  }
  if (nonFinite > 0)
    log(LogPriority::Warn, "engine", "Mesh: %s: %d vertices are not finite; %d faces on them are left out",
        full.c_str(), nonFinite, skippedFaces);
  return true;
}

}  // namespace engine
