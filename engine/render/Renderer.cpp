#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TrianglesCommand.h"

namespace engine {

Renderer::Renderer() {
  _queues.resize(1);
  _groupStack.push_back(0);
}

Renderer::~Renderer() {
  if (_glReady) {
    glDeleteBuffers(1, &_vbo);
    glDeleteBuffers(1, &_ibo);
  }
  if (_whiteTexture) _whiteTexture->release();
}

void Renderer::initGLView() {
  if (_glReady) return;
  if (!OffscreenGLContext::ensureCurrent()) {
    log(LogPriority::Error, "engine", "Renderer: no GL context");
    return;
  }
  _verts.resize(VBO_SIZE);
  _indices.resize(INDEX_VBO_SIZE);
  glGenBuffers(1, &_vbo);
  glGenBuffers(1, &_ibo);
  const unsigned char white[2 * 2 * 4] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
  _whiteTexture = new Texture2D();
  _whiteTexture->initWithData(white, sizeof white, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
  _whiteTexture->setPremultipliedAlpha(true);
  _glReady = true;
}

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _groupStack.back()); }

void Renderer::addCommand(RenderCommand* command, int renderQueueID) {
  if (!command) return;
  if (renderQueueID < 0 || renderQueueID >= static_cast<int>(_queues.size())) {
    log(LogPriority::Error, "engine", "Renderer: no render queue %d", renderQueueID);
    return;
  }
  if (command->getType() == RenderCommand::Type::GROUP) {
    auto* group = static_cast<GroupCommand*>(command);
    if (group->_renderQueueID < 0 || group->_renderQueueID >= static_cast<int>(_queues.size()))
      group->_renderQueueID = createRenderQueue();
  }
  _queues[renderQueueID].push_back(command);
}

void Renderer::pushGroup(int renderQueueID) {
  if (renderQueueID < 0 || renderQueueID >= static_cast<int>(_queues.size())) {
    log(LogPriority::Error, "engine", "Renderer: pushGroup of unknown queue %d", renderQueueID);
    return;
  }
  _groupStack.push_back(renderQueueID);
}

void Renderer::popGroup() {
  if (_groupStack.size() <= 1) {
    log(LogPriority::Error, "engine", "Renderer: popGroup without a pushed group");
    return;
  }
  _groupStack.pop_back();
}

int Renderer::createRenderQueue() {
  _queues.emplace_back();
  return static_cast<int>(_queues.size()) - 1;
}

void Renderer::render() {
  if (_isRendering) {
    log(LogPriority::Warn, "engine", "Renderer: render() called while rendering; ignored");
    return;
  }
  if (!_glReady) initGLView();
  _isRendering = true;
  // Game code may have called GL directly since the last frame.
  GLStateCache::invalidate();
  glBlendEquation(GL_FUNC_ADD);
  // Commands that custom commands add while the main queue draws are drawn after it (bounded).
  for (int pass = 0; pass < 8 && !_queues[0].empty(); ++pass) processQueue(0);
  flush();
  clean();
  ++_renderCount;
  _isRendering = false;
}

void Renderer::clean() {
  _queues.resize(1);
  _queues[0].clear();
  _groupStack.assign(1, 0);
  _batch.clear();
  _batches.clear();
  _filledVerts = _filledIndices = 0;
  _batchFirstVertex = _batchFirstIndex = 0;
}

void Renderer::processQueue(int id) {
  if (id < 0 || id >= static_cast<int>(_queues.size())) return;
  if (_queueDepth > 64) {
    log(LogPriority::Error, "engine", "Renderer: groups nested too deeply");
    return;
  }
  std::vector<RenderCommand*> commands = std::move(_queues[id]);
  _queues[id].clear();
  std::stable_sort(commands.begin(), commands.end(), [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  });
  ++_queueDepth;
  for (RenderCommand* c : commands) processCommand(c);
  --_queueDepth;
}

void Renderer::processCommand(RenderCommand* command) {
  switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES:
      appendTriangles(static_cast<TrianglesCommand*>(command));
      break;
    case RenderCommand::Type::CUSTOM:
      flush();
      static_cast<CustomCommand*>(command)->execute();
      GLStateCache::invalidate();
      break;
    case RenderCommand::Type::GROUP:
      flush();
      processQueue(static_cast<GroupCommand*>(command)->getRenderQueueID());
      break;
    default:
      break;
  }
}

void Renderer::appendTriangles(TrianglesCommand* cmd) {
  const auto& t = cmd->getTriangles();
  if (t.vertCount <= 0 || t.indexCount <= 0 || !t.verts || !t.indices || !cmd->getGLProgramState()) return;
  if (t.vertCount > VBO_SIZE || t.indexCount > INDEX_VBO_SIZE) {
    log(LogPriority::Error, "engine", "Renderer: %d vertices / %d indices exceed one batch; skipped", t.vertCount,
        t.indexCount);
    return;
  }
  if (_filledVerts + t.vertCount > VBO_SIZE || _filledIndices + t.indexCount > INDEX_VBO_SIZE)
    flush();
  else if (!_batch.empty() && !_batch.front()->hasSameMaterial(*cmd))
    closeBatch();
  if (_batch.empty()) {
    _batchFirstVertex = _filledVerts;
    _batchFirstIndex = _filledIndices;
  }
  const int base = _filledVerts - _batchFirstVertex;
  const Mat4& mv = cmd->getModelView();
  V3F_C4B_T2F* out = &_verts[static_cast<size_t>(_filledVerts)];
  for (int i = 0; i < t.vertCount; ++i) {
    out[i] = t.verts[i];
    out[i].vertices = mv.transformPoint(t.verts[i].vertices);
  }
  uint16_t* idx = &_indices[static_cast<size_t>(_filledIndices)];
  for (int i = 0; i < t.indexCount; ++i) {
    uint16_t v = t.indices[i];
    idx[i] = static_cast<uint16_t>(v < t.vertCount ? v + base : base);
  }
  _filledVerts += t.vertCount;
  _filledIndices += t.indexCount;
  _batch.push_back(cmd);
}

void Renderer::closeBatch() {
  if (_batch.empty()) return;
  _batches.push_back(Batch{_batch.front(), _batchFirstVertex, _filledVerts - _batchFirstVertex, _batchFirstIndex,
                           _filledIndices - _batchFirstIndex});
  _batch.clear();
}

void Renderer::flush() {
  closeBatch();
  if (_batches.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F) * _filledVerts), _verts.data(),
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(uint16_t) * _filledIndices), _indices.data(),
               GL_STREAM_DRAW);
  for (const Batch& batch : _batches) {
    TrianglesCommand* first = batch.first;
    GLProgramState* state = first->getGLProgramState();
    // Vertices are already in world space.
    state->applyGLProgram(Mat4::IDENTITY);
    unsigned texture = first->getTextureName();
    GLStateCache::bindTexture2D(texture ? texture : (_whiteTexture ? _whiteTexture->getName() : 0));
    GLStateCache::blendFunc(first->getBlendFunc().src, first->getBlendFunc().dst);
    state->applyUniforms();
    // The program state may have bound buffers of its own.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    GLStateCache::enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // The batch's indices count from its first vertex.
    const size_t at = sizeof(V3F_C4B_T2F) * static_cast<size_t>(batch.firstVertex);
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(at + offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(at + offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(at + offsetof(V3F_C4B_T2F, texCoords)));
    glDrawElements(GL_TRIANGLES, batch.indexCount, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(sizeof(uint16_t) * static_cast<size_t>(batch.firstIndex)));
    ++_drawnBatches;
    _drawnVertices += static_cast<size_t>(batch.vertexCount);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  _batches.clear();
  _filledVerts = _filledIndices = 0;
  _batchFirstVertex = _batchFirstIndex = 0;
}

void Renderer::clear() {
  GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
  glClearDepthf(1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void Renderer::setDepthTest(bool enabled) {
  if (enabled) {
    glClearDepthf(1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const {
  if (_cullingDisabled > 0 || !_visibleRect) return true;
  Rect box = transform.toAffine().applyToRect(Rect(0, 0, size.width, size.height));
  return box.intersectsRect(*_visibleRect);
}

void Renderer::pushScissor(int x, int y, int width, int height) {
  ScissorBox box{x, y, std::max(width, 0), std::max(height, 0), glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE, {0, 0, 0, 0}};
  glGetIntegerv(GL_SCISSOR_BOX, box.previous);
  if (box.wasEnabled) {
    int x0 = std::max(x, box.previous[0]), y0 = std::max(y, box.previous[1]);
    int x1 = std::min(x + box.w, box.previous[0] + box.previous[2]);
    int y1 = std::min(y + box.h, box.previous[1] + box.previous[3]);
    box.x = x0;
    box.y = y0;
    box.w = std::max(x1 - x0, 0);
    box.h = std::max(y1 - y0, 0);
  }
  flush();
  glEnable(GL_SCISSOR_TEST);
  glScissor(box.x, box.y, box.w, box.h);
  _scissors.push_back(box);
}

void Renderer::popScissor() {
  if (_scissors.empty()) {
    log(LogPriority::Error, "engine", "Renderer: popScissor without pushScissor");
    return;
  }
  flush();
  ScissorBox box = _scissors.back();
  _scissors.pop_back();
  if (box.wasEnabled) {
    glScissor(box.previous[0], box.previous[1], box.previous[2], box.previous[3]);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

}  // namespace engine
