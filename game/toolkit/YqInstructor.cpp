#include "game/toolkit/YqInstructor.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"

using engine::V2F_C4B_T2F;

YqInstructor::~YqInstructor() {
  if (_vertexBuffer) {
    engine::OffscreenGLContext::ensureCurrent();
    glDeleteBuffers(1, &_vertexBuffer);
  }
}

YqInstructor* YqInstructor::create() {
  auto* node = new YqInstructor();
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool YqInstructor::init() {
  if (!Node::init()) return false;
  _capacity = kInitialCapacity;
  _vertices.resize(_capacity);
  if (engine::OffscreenGLContext::ensureCurrent()) {
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F) * _capacity), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  return true;
}

void YqInstructor::createCapacityForGLVertexAttrib(int n) {
  if (n <= 0 || _count + static_cast<size_t>(n) <= _capacity) return;
  _capacity += std::max(static_cast<size_t>(n), _capacity);
  _vertices.resize(_capacity);
}

void YqInstructor::onDrawRect(const engine::Vec2& from, const engine::Vec2& to, int width,
                              const engine::Color4F& colour) {
  _lineWidth = width;
  createCapacityForGLVertexAttrib(2);
  const engine::Color4B c(colour);
  _vertices[_count++] = V2F_C4B_T2F{from, c, engine::Tex2F{}};
  _vertices[_count++] = V2F_C4B_T2F{to, c, engine::Tex2F{}};
  _dirty = true;
}

void YqInstructor::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  if (!renderer || _count == 0) return;
  _renderer = renderer;
  _transform = transform;
  _command.init(_globalZOrder, transform, flags);
  _command.func = [this] {
    engine::GLProgram* program = engine::GLProgramCache::getInstance()->getGLProgram(
        engine::GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR);
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins(_transform);
    cacheDrawVertexArray();
  };
  renderer->addCommand(&_command);
}

void YqInstructor::cacheDrawVertexArray() {
  if (!_vertexBuffer || _count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  if (_dirty) {
    // The whole capacity, so a grown array is never written past the buffer's end.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F) * _capacity), _vertices.data(),
                 GL_STREAM_DRAW);
    _dirty = false;
  }
  // The line program premultiplies the straight colours it is given.
  engine::GLStateCache::blendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED.src, engine::BlendFunc::ALPHA_PREMULTIPLIED.dst);
  engine::GLStateCache::enableVertexAttribs(engine::GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F),
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
  glLineWidth(static_cast<float>(_lineWidth));
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(_count));
  glLineWidth(1);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  if (_renderer) {
    _renderer->addDrawnBatches(1);
    _renderer->addDrawnVertices(_count);
  }
}
