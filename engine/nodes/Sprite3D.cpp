/*
 * Loads an OBJ model as a list of meshes and draws them with one shared colour, blend function and
 * fallback texture. Drawing happens in two steps: draw() only queues a custom command with the
 * model matrix, and drawMeshes() issues the GL calls when that command's function is called. The
 * sprite holds a reference to its meshes and its texture, and gives them back in the destructor.
 * The depth scale lives outside the node's transform, so drawing and the world box both multiply
 * it in and must stay in step.
 */
#include "engine/nodes/Sprite3D.h"

#include "engine/base/Log.h"
#include "engine/nodes/Mesh.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Sprite3D* Sprite3D::create(const std::string& modelPath) {
  auto* s = new Sprite3D();
  // Not yet autoreleased, so a failed sprite is deleted directly; the destructor copes with a
  // partly initialised one.
  if (!s->initWithFile(modelPath)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
  auto* s = new Sprite3D();
  // The model is loaded first; if the texture then fails, deleting the sprite also releases the
  // meshes already taken.
  if (!s->initWithFile(modelPath) || !s->setTexture(texturePath)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Sprite3D::~Sprite3D() {
  for (Mesh* m : _meshes) m->release();
  if (_texture) _texture->release();
}

bool Sprite3D::initWithFile(const std::string& path) {
  if (!Node::init()) return false;
  if (FileUtils::getFileExtension(path) != ".obj") {
    log(LogPriority::Error, "engine", "Sprite3D: only OBJ models are read: %s", path.c_str());
    return false;
  }
  // Loaded into a local list so that a failed read leaves the current meshes and path in place,
  // although Node::init() has run by then.
  std::vector<Mesh*> meshes;
  if (!Mesh::loadObj(path, &meshes)) return false;
  for (Mesh* m : _meshes) m->release();
  _meshes = meshes;
  // These references are the ones the destructor, or a later successful initWithFile(), releases.
  for (Mesh* m : _meshes) m->retain();
  _modelPath = path;
  return true;
}

bool Sprite3D::setTexture(const std::string& texturePath) {
  Texture2D* t = TextureCache::getInstance()->addImage(texturePath);
  if (!t) return false;
  setTexture(t);
  return true;
}

void Sprite3D::setTexture(Texture2D* texture) {
  // Retained before the old one is released, so setting the texture already held cannot destroy it
  // in between.
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
  // A new texture replaces any blend function set earlier, so call setBlendFunc() after this to
  // keep a special one. Null leaves the blend function as it was.
  if (texture)
    _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Mesh* Sprite3D::getMeshByIndex(int index) const {
  return index >= 0 && index < getMeshCount() ? _meshes[index] : nullptr;
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
  // The first match in list order wins when names repeat.
  for (Mesh* m : _meshes)
    if (m->getName() == name) return m;
  return nullptr;
}

// With no mesh visible the result is a default-constructed box, which getAABB() then transforms as
// it is.
AABB Sprite3D::getModelAABB() const {
  AABB box;
  for (Mesh* m : _meshes)
    if (m->isVisible()) box.merge(m->getAABB());
  return box;
}

void Sprite3D::setScale(float scale) {
  Node::setScale(scale);
  _scaleZ = scale;
}

// The depth scale stands on the right, so it acts on model coordinates before the node's own
// transform: with _scaleZ 2, a point at z 3 enters the node transform at z 6.
Mat4 Sprite3D::getModelToWorldTransform() const { return getNodeToWorldTransform() * Mat4::scale(1, 1, _scaleZ); }

AABB Sprite3D::getAABB() const {
  AABB box = getModelAABB();
  box.transform(getModelToWorldTransform());
  return box;
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || _meshes.empty()) return;
  // Same product as in getModelToWorldTransform(), so getAABB() matches what is drawn.
  Mat4 model = transform * Mat4::scale(1, 1, _scaleZ);
  _command.init(_globalZOrder, model, flags);
  // The matrix is captured by value because the command's function can run after this call has
  // returned. The sprite is captured as a plain pointer and must still exist at that time.
  _command.func = [this, renderer, model] { drawMeshes(renderer, model); };
  renderer->addCommand(&_command);
}

void Sprite3D::drawMeshes(Renderer* renderer, const Mat4& transform) {
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
  if (!program) return;
  program->setUniformsForBuiltins(transform);
  int sampler = program->getUniformLocation(GLProgram::UNIFORM_NAME_SAMPLER0);
  program->setUniformLocationWith1i(sampler, 0);
  // With no buffer bound, GL takes the pointers given below as addresses in client memory; with
  // one bound it would read them as offsets into that buffer.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glEnable(GL_DEPTH_TEST);
  // Less-or-equal lets a later mesh draw over an earlier one at exactly the same depth.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_BLEND);
  glBlendFunc(_blendFunc.src, _blendFunc.dst);
  // One colour for the whole model: the displayed colour and opacity.
  float a = _displayedOpacity / 255.0f;
  // Premultiplied blending does not scale the source by alpha, so the colour must carry the
  // opacity itself. At opacity 51, a is 0.2: full red is sent as 0.2 here, but as 1.0 with any
  // other blend function.
  bool premultiplied = _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED;
  float m = premultiplied ? a : 1.0f;
  // With the array off, GL feeds the constant set next to every vertex; left on, it would read
  // colours from an array this method never supplies.
  glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
  glVertexAttrib4f(GLProgram::VERTEX_ATTRIB_COLOR, _displayedColor.r / 255.0f * m, _displayedColor.g / 255.0f * m,
                   _displayedColor.b / 255.0f * m, a);
  glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
  glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
  size_t drawn = 0;
  for (Mesh* mesh : _meshes) {
    if (!mesh->isVisible() || mesh->getIndices().empty()) continue;
    // The mesh's own texture comes first, then the sprite's, then the renderer's white one.
    Texture2D* t = mesh->getTexture() ? mesh->getTexture() : _texture ? _texture : renderer->getWhiteTexture();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t ? t->getName() : 0);
    // The addresses taken from v[0] rely on a mesh with indices also having vertices.
    const auto& v = mesh->getVertices();
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          &v[0].position);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                          &v[0].texCoord);
    // The index type here must match the mesh's 16-bit indices, which can reach vertex 65535 at
    // most.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->getIndices().size()), GL_UNSIGNED_SHORT,
                   mesh->getIndices().data());
    // Counts indices, so a vertex shared by two triangles counts twice: a quad of two triangles
    // adds 6.
    drawn += mesh->getIndices().size();
    renderer->addDrawnBatches(1);
  }
  renderer->addDrawnVertices(drawn);
  // Only the texture coordinate array and the depth test are switched off again; the position
  // array, blending and depth function stay as set above.
  glDisableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace engine
