/*
 * Records uniform values and client-side vertex arrays for one program and uploads them when the
 * state is applied. Setters resolve a name to a location in the current program and store a copy
 * of the value under it, so no GL call is made until apply. Because locations mean nothing to
 * another program, changing the program discards every stored value. A state owns a reference to
 * its program and to each texture object set on it. Shared states live in a map keyed by program,
 * which owns them until it is cleared.
 */
#include "engine/render/GLProgramState.h"

#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {
// Never destroyed, like the GL context its states belong to.
std::unordered_map<GLProgram*, GLProgramState*>& sharedStates() {
  static auto* states = new std::unordered_map<GLProgram*, GLProgramState*>();
  return *states;
}
}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) {
  if (!program) return nullptr;
  auto* s = new GLProgramState();
  s->setGLProgram(program);
  s->autorelease();
  return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
  if (!program) return nullptr;
  auto& states = sharedStates();
  auto it = states.find(program);
  if (it != states.end()) return it->second;
  auto* s = new GLProgramState();
  s->setGLProgram(program);
  // The map keeps the reference from new, hence no autorelease here. The state in turn retains the
  // program, so the key's address cannot be reused by another program while the state still holds
  // it.
  states[program] = s;
  return s;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgramName(std::string_view name) {
  GLProgram* program = GLProgramCache::getInstance()->getGLProgram(name);
  if (!program) {
    // A string_view need not end in a null character, so its length is passed along for printing.
    log(LogPriority::Error, "engine", "GLProgramState: no program named %.*s", static_cast<int>(name.size()), name.data());
    return nullptr;
  }
  return getOrCreateWithGLProgram(program);
}

void GLProgramState::clearSharedStates() {
  // The entries are moved out before any release, so code run by a destructor finds an empty map
  // instead of states that are being freed. The clear() is needed because a moved-from map has no
  // guaranteed contents.
  auto states = std::move(sharedStates());
  sharedStates().clear();
  for (auto& [program, state] : states) state->release();
}

GLProgramState::~GLProgramState() {
  releaseTextures();
  if (_program) _program->release();
}

void GLProgramState::releaseTextures() {
  for (auto& [loc, u] : _uniforms)
    if (u.texture) {
      u.texture->release();
      u.texture = nullptr;
    }
}

// Copying the uniform map copies bare texture pointers, so each one is retained for the clone. The
// program must be set first, since setGLProgram would wipe values copied earlier. Vertex array
// pointers are shared with the source state, not duplicated.
GLProgramState* GLProgramState::clone() const {
  auto* s = new GLProgramState();
  s->setGLProgram(_program);
  s->_uniforms = _uniforms;
  for (auto& [loc, u] : s->_uniforms)
    if (u.texture) u.texture->retain();
  s->_attributes = _attributes;
  s->_nextTextureUnit = _nextTextureUnit;
  s->autorelease();
  return s;
}

void GLProgramState::setGLProgram(GLProgram* program) {
  if (program == _program) return;
  // The new program is retained before the old one is released, in case the old one holds the last
  // other reference to it.
  if (program) program->retain();
  if (_program) _program->release();
  _program = program;
  // Locations belong to one program.
  releaseTextures();
  _uniforms.clear();
  _attributes.clear();
  _nextTextureUnit = 1;
}

// Uniforms come last, so a value stored here for a built-in matrix replaces the one just uploaded
// from modelView.
void GLProgramState::apply(const Mat4& modelView) {
  applyGLProgram(modelView);
  applyAttributes();
  applyUniforms();
}

void GLProgramState::applyGLProgram(const Mat4& modelView) {
  if (_program) _program->setUniformsForBuiltins(modelView);
}

void GLProgramState::applyAttributes() {
  // A state without arrays leaves the enabled attributes and the bound buffer as the caller set
  // them.
  if (_attributes.empty()) return;
  uint32_t flags = getVertexAttribsFlags();
  GLStateCache::enableVertexAttribs(flags);
  // Client-side arrays are read only while no buffer is bound.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  for (auto& [loc, a] : _attributes)
    glVertexAttribPointer(static_cast<GLuint>(loc), a.size, a.type, a.normalized ? GL_TRUE : GL_FALSE, a.stride,
                          a.pointer);
}

void GLProgramState::applyUniforms() {
  if (!_program) return;
  // glUniform calls write to the current program, so it is made current here too; applyUniforms
  // can then be called without applyGLProgram.
  _program->use();
  for (auto& [loc, u] : _uniforms) {
    switch (u.kind) {
      case UniformValue::Kind::INT:
        glUniform1i(loc, u.intValue);
        break;
      case UniformValue::Kind::FLOATS:
        switch (u.glType) {
          case GL_FLOAT: glUniform1fv(loc, u.count, u.floats.data()); break;
          case GL_FLOAT_VEC2: glUniform2fv(loc, u.count, u.floats.data()); break;
          case GL_FLOAT_VEC3: glUniform3fv(loc, u.count, u.floats.data()); break;
          case GL_FLOAT_VEC4: glUniform4fv(loc, u.count, u.floats.data()); break;
          default: break;
        }
        break;
      case UniformValue::Kind::MAT4:
        // The transpose flag must be GL_FALSE in ES 2, so matrices have to be stored column by
        // column.
        glUniformMatrix4fv(loc, u.count, GL_FALSE, u.floats.data());
        break;
      case UniformValue::Kind::TEXTURE:
        // The GL name is read from the texture object at each apply, not when it was set. The
        // sampler then receives the unit number, not the texture name.
        GLStateCache::bindTexture2DN(u.textureUnit, u.texture ? u.texture->getName() : u.textureName);
        glUniform1i(loc, u.textureUnit);
        break;
      case UniformValue::Kind::CALLBACK:
        if (u.callback) u.callback(_program, loc);
        break;
    }
  }
}

int GLProgramState::locationOf(const std::string& name) const {
  return _program ? _program->getUniformLocation(name) : -1;
}

// Finds or creates the value at a location and drops the texture it held, ready for a new kind of
// value. Other fields keep their old contents, so a caller must set kind and whatever
// applyUniforms reads for that kind.
GLProgramState::UniformValue& GLProgramState::slot(int location) {
  UniformValue& u = _uniforms[location];
  if (u.texture) {
    u.texture->release();
    u.texture = nullptr;
  }
  u.location = location;
  return u;
}

// Copies the values, so the caller's array may go away afterwards. The count is in elements, not
// floats: three vec2 values arrive as components 2 and count 3, and six floats are stored. A
// negative location, null array or non-positive count leaves the previous value in place.
void GLProgramState::setFloats(int location, unsigned glType, const float* values, int components, int count) {
  if (location < 0 || !values || count <= 0) return;
  UniformValue& u = slot(location);
  u.kind = glType == GL_FLOAT_MAT4 ? UniformValue::Kind::MAT4 : UniformValue::Kind::FLOATS;
  u.glType = glType;
  u.count = count;
  u.floats.assign(values, values + static_cast<size_t>(components) * count);
}

void GLProgramState::setUniformInt(const std::string& name, int value) { setUniformInt(locationOf(name), value); }
void GLProgramState::setUniformInt(int location, int value) {
  if (location < 0) return;
  UniformValue& u = slot(location);
  u.kind = UniformValue::Kind::INT;
  u.intValue = value;
}
void GLProgramState::setUniformFloat(const std::string& name, float value) {
  setUniformFloat(locationOf(name), value);
}
void GLProgramState::setUniformFloat(int location, float value) { setFloats(location, GL_FLOAT, &value, 1, 1); }
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
  setUniformVec2(locationOf(name), value);
}
void GLProgramState::setUniformVec2(int location, const Vec2& value) {
  float v[2] = {value.x, value.y};
  setFloats(location, GL_FLOAT_VEC2, v, 2, 1);
}
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
  float v[3] = {value.x, value.y, value.z};
  setFloats(locationOf(name), GL_FLOAT_VEC3, v, 3, 1);
}
void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
  setUniformVec4(locationOf(name), value);
}
void GLProgramState::setUniformVec4(int location, const Vec4& value) {
  float v[4] = {value.x, value.y, value.z, value.w};
  setFloats(location, GL_FLOAT_VEC4, v, 4, 1);
}
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
  setFloats(locationOf(name), GL_FLOAT_MAT4, value.m, 16, 1);
}
void GLProgramState::setUniformFloatv(const std::string& name, const float* values, int count) {
  setFloats(locationOf(name), GL_FLOAT, values, 1, count);
}
void GLProgramState::setUniformVec2v(const std::string& name, const Vec2* values, int count) {
  // The cast relies on Vec2 being exactly two consecutive floats, x then y; a further member would
  // shift each later element.
  setFloats(locationOf(name), GL_FLOAT_VEC2, reinterpret_cast<const float*>(values), 2, count);
}
void GLProgramState::setUniformVec4v(const std::string& name, const Vec4* values, int count) {
  setFloats(locationOf(name), GL_FLOAT_VEC4, reinterpret_cast<const float*>(values), 4, count);
}

// Chooses a texture unit and stores either a retained texture object or a raw GL name. A location
// that already holds a texture keeps its unit, so swapping textures each frame uses up no units.
// Otherwise CC_Texture0 gets 0 and others count up from 1: two new samplers get 1 and 2.
void GLProgramState::setTextureValue(int location, const std::string& name, Texture2D* texture,
                                     unsigned textureName) {
  if (location < 0) return;
  auto it = _uniforms.find(location);
  int unit;
  if (it != _uniforms.end() && it->second.kind == UniformValue::Kind::TEXTURE)
    unit = it->second.textureUnit;
  else if (name == GLProgram::UNIFORM_NAME_SAMPLER0)
    unit = 0;
  else
    unit = _nextTextureUnit < GLStateCache::MAX_TEXTURE_UNITS ? _nextTextureUnit++ : GLStateCache::MAX_TEXTURE_UNITS - 1;
  // Retained before slot() releases the old texture, so setting the same texture again cannot free
  // it.
  if (texture) texture->retain();
  UniformValue& u = slot(location);
  u.kind = UniformValue::Kind::TEXTURE;
  u.texture = texture;
  u.textureName = texture ? 0 : textureName;
  u.textureUnit = unit;
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
  setTextureValue(locationOf(name), name, texture, 0);
}
void GLProgramState::setUniformTexture(const std::string& name, unsigned textureName) {
  setTextureValue(locationOf(name), name, nullptr, textureName);
}
void GLProgramState::setUniformTexture(int location, Texture2D* texture) {
  // The name is searched for by location because setTextureValue recognises the unit 0 sampler by
  // name only.
  std::string name;
  if (_program)
    for (auto& [n, u] : _program->getUniforms())
      if (u.location == location) name = n;
  setTextureValue(location, name, texture, 0);
}

void GLProgramState::setUniformCallback(const std::string& name,
                                        std::function<void(GLProgram*, int location)> callback) {
  int location = locationOf(name);
  if (location < 0) return;
  UniformValue& u = slot(location);
  u.kind = UniformValue::Kind::CALLBACK;
  // An empty callback is stored as well; applyUniforms then skips the call and uploads nothing for
  // this location.
  u.callback = std::move(callback);
}

void GLProgramState::setVertexAttribPointer(const std::string& name, int size, unsigned type, bool normalized,
                                            int stride, const void* pointer) {
  int location = _program ? _program->getAttribLocation(name) : -1;
  // Rejects unknown attributes and keeps each location within the low 16 bits of the mask built by
  // getVertexAttribsFlags.
  if (location < 0 || location >= 16) return;
  _attributes[location] = AttribValue{location, size, type, normalized, stride, pointer};
}

uint32_t GLProgramState::getVertexAttribsFlags() const {
  uint32_t flags = 0;
  // Arrays for position (0) and texture coordinate (2) give 1 | 4 = 5.
  for (auto& [loc, a] : _attributes) flags |= 1u << loc;
  return flags;
}

}  // namespace engine
