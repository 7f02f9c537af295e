/*
 * Keeps a grid of vertices in memory, copies it into a pair of GL buffers and draws it as one
 * indexed list. Initialisation sizes everything and uploads the starting state; after that the
 * setters change only the memory copy and raise flags. draw retests visibility when the transform
 * or a vertex has changed, and queues a command if the box is on screen. The command's callback,
 * onDraw, uploads edited vertices before it draws.
 */
#include "framework/nodes/MeshSprite.h"

#include <algorithm>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using engine::V2F_C4B_T2F;
using engine::Vec2;

namespace {

constexpr int kMaxVertices = 65536;

void logMesh(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "MeshSprite", "%s: %s", operation, message.c_str());
}

}  // namespace

MeshSprite* MeshSprite::create(int rows, int columns, engine::Texture2D* texture) {
  auto* mesh = new MeshSprite();
  if (!mesh->initWithFade(rows, columns, texture)) {
    delete mesh;
    return nullptr;
  }
  mesh->autorelease();
  return mesh;
}

MeshSprite* MeshSprite::create(int rows, int columns, const std::string& file) {
  auto* mesh = new MeshSprite();
  if (!mesh->initWithFade(rows, columns, file)) {
    delete mesh;
    return nullptr;
  }
  mesh->autorelease();
  return mesh;
}

bool MeshSprite::initWithFade(int rows, int columns, const std::string& file) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(file);
  if (!texture) {
    logMesh("initWithFade", "cannot load " + file);
    return false;
  }
  return initWithFade(rows, columns, texture);
}

bool MeshSprite::initWithFade(int rows, int columns, engine::Texture2D* texture) {
  // The product is taken in long long, because 65536 x 65536 would overflow an int and could slip
  // past the limit. With fewer than 2 rows or columns there would be no cell to draw.
  if (rows < 2 || columns < 2 || static_cast<long long>(rows) * columns > kMaxVertices) {
    logMesh("initWithFade", "a grid of " + std::to_string(rows) + " x " + std::to_string(columns) +
                                " vertices cannot be drawn (2 x 2 up to 65536 vertices)");
    return false;
  }
  if (!Node::init()) return false;
  if (texture) setContentSize(texture->getContentSize());

  _rows = rows;
  _columns = columns;
  _vertexCount = rows * columns;
  // All vertices start on one point, so the triangles cover no area until the caller spreads them
  // with setVertice.
  _vertices.assign(static_cast<size_t>(_vertexCount), V2F_C4B_T2F{});
  for (auto& v : _vertices) v.colors = engine::Color4B(255, 255, 255, 255);

  // Six indices per cell: 3 rows and 4 columns have 2 x 3 cells, and (4 x 6 - 6) x 2 gives 36.
  _indexCount = (columns * 6 - 6) * (rows - 1);
  _indices.clear();
  _indices.reserve(static_cast<size_t>(_indexCount));
  auto v = [columns](int r, int c) { return static_cast<uint16_t>(c + r * columns); };
  for (int r = 0; r < rows - 1; ++r)
    for (int c = 0; c < columns - 1; ++c) {
      // The two triangles share a diagonal and wind the same way. With 4 columns the first cell
      // gives 0, 4, 1 and then 5, 1, 4.
      const uint16_t cell[6] = {v(r, c), v(r + 1, c), v(r, c + 1), v(r + 1, c + 1), v(r, c + 1), v(r + 1, c)};
      _indices.insert(_indices.end(), cell, cell + 6);
    }

  // Without a context the mesh still initialises, but both names stay 0 and onDraw skips it.
  if (engine::OffscreenGLContext::ensureCurrent()) {
    glGenBuffers(1, &_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // This upload already matches _vertices, which is why _dirty can stay false until the first
    // edit. The usage hint is dynamic because onDraw rewrites the contents; the indices below are
    // not changed afterwards.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F) * _vertices.size()), _vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * _indices.size()),
                 _indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }

  _blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
  setGLProgram(engine::GLProgramCache::getInstance()->getGLProgram(
      engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
  setTexture(texture);
  scheduleUpdate();
  return true;
}

MeshSprite::~MeshSprite() {
  if (_vertexBuffer || _indexBuffer) {
    engine::OffscreenGLContext::ensureCurrent();
    if (_vertexBuffer) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
  }
  if (_texture) _texture->release();
}

void MeshSprite::setVertice(int row, int column, const Vec2& position) {
  vertexAt(row, column).vertices = position;
  _dirty = true;
  _boundsDirty = true;
}

Vec2 MeshSprite::getVertice(int row, int column) const { return vertexAt(row, column).vertices; }

void MeshSprite::setTexCoord(int row, int column, const Vec2& uv) {
  vertexAt(row, column).texCoords = engine::Tex2F{uv.x, uv.y};
  // The bounds flag is left alone, since texture coordinates do not move the box used for culling.
  _dirty = true;
}

Vec2 MeshSprite::getTexCoord(int row, int column) const {
  const auto& t = vertexAt(row, column).texCoords;
  return Vec2(t.u, t.v);
}

void MeshSprite::setTexture(engine::Texture2D* texture) {
  if (texture == _texture) return;
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

void MeshSprite::reset() { logMesh("reset", "a grid of 0 rows cannot be drawn; the grid stays"); }

void MeshSprite::update(float) {}

void MeshSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  if (!renderer || _vertexCount == 0) return;
  if ((flags & FLAGS_TRANSFORM_DIRTY) || _boundsDirty) {
    Vec2 low = _vertices[0].vertices, high = low;
    for (const auto& v : _vertices) {
      low.x = std::min(low.x, v.vertices.x);
      low.y = std::min(low.y, v.vertices.y);
      high.x = std::max(high.x, v.vertices.x);
      high.y = std::max(high.y, v.vertices.y);
    }
    // The box handed over has only a size, so the transform is first shifted to the low corner.
    // Vertices from (-10, 5) to (90, 45) are tested as a 100 x 40 box moved by (-10, 5).
    _insideBounds = renderer->checkVisibility(transform * engine::Mat4::translation(low.x, low.y, 0),
                                              engine::Size(high.x - low.x, high.y - low.y));
    _boundsDirty = false;
  }
  // _dirty survives a culled frame, so edits made off screen are uploaded when the mesh is next
  // drawn.
  if (!_insideBounds) return;
  _drawCommand.init(_globalZOrder, transform, flags);
  // The callback holds its own copy of the transform, because the reference may be gone by the
  // time it runs. The command is a member since the renderer is handed its address.
  _drawCommand.func = [this, renderer, transform] { onDraw(renderer, transform); };
  renderer->addCommand(&_drawCommand);
}

void MeshSprite::onDraw(engine::Renderer* renderer, const engine::Mat4& transform) {
  engine::GLProgram* program = getGLProgram();
  if (!program || !_vertexBuffer || !_indexBuffer) return;
  program->use();
  program->setUniformsForBuiltins(transform);
  engine::GLStateCache::enableVertexAttribs(engine::GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
  engine::GLStateCache::blendFunc(_blendFunc.src, _blendFunc.dst);
  engine::Texture2D* texture = _texture ? _texture : renderer->getWhiteTexture();
  engine::GLStateCache::bindTexture2D(texture ? texture->getName() : 0);

  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
  if (_dirty) {
    // One changed vertex resends the whole array. It fits exactly because _vertices keeps the size
    // the buffer was made with.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(V2F_C4B_T2F) * _vertices.size()),
                    _vertices.data());
    _dirty = false;
  }
  // With a buffer bound, the last argument is a byte offset into it, and each call records that
  // buffer, so the vertex buffer must be bound before these three.
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, vertices)));
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V2F_C4B_T2F),
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, colors)));
  glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V2F_C4B_T2F),
                        reinterpret_cast<const void*>(offsetof(V2F_C4B_T2F, texCoords)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
  glDrawElements(GL_TRIANGLES, _indexCount, GL_UNSIGNED_SHORT, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  renderer->addDrawnBatches(1);
  renderer->addDrawnVertices(static_cast<size_t>(_vertexCount));
}
