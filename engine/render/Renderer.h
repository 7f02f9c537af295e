#pragma once
// The frame's command queue. Nodes add commands while they are visited; render() sorts each
// queue by global order (ties keep insertion order) and draws it: consecutive triangle commands
// of one material become one draw call, a custom command first draws the pending batch, a group
// command draws its own queue in its place. Main thread only, with a current GL context.
#include <optional>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/VertexTypes.h"

namespace engine {

class RenderCommand;
class TrianglesCommand;
class Texture2D;

class Renderer {
 public:
  // Vertices and indices one batch holds at most.
  static constexpr int VBO_SIZE = 65536;
  static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;

  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Creates the GL buffers and the white texture; call once a context is current.
  void initGLView();

  // Borrowed: the command must stay alive until render() returns. A group command without a
  // queue gets a fresh one for this frame.
  void addCommand(RenderCommand* command);
  void addCommand(RenderCommand* command, int renderQueueID);
  // Commands added from now on go into the group's queue, until popGroup().
  void pushGroup(int renderQueueID);
  void popGroup();
  int getCurrentRenderQueueID() const { return _groupStack.back(); }
  // A new, empty queue for this frame.
  int createRenderQueue();

  // Draws and empties every queue. Not reentrant: a call from inside a command is ignored (logged).
  void render();
  // Empties every queue without drawing.
  void clean();
  // Clears the bound framebuffer's colour (to the clear colour), depth and stencil.
  void clear();
  void setClearColor(const Color4F& color) { _clearColor = color; }
  const Color4F& getClearColor() const { return _clearColor; }
  void setDepthTest(bool enabled);
  bool isRendering() const { return _isRendering; }
  // How many render() calls have finished (commands added before one of them are done with).
  uint64_t getRenderCount() const { return _renderCount; }

  // --- Statistics (summed until clearDrawStats) ---
  size_t getDrawnBatches() const { return _drawnBatches; }
  size_t getDrawnVertices() const { return _drawnVertices; }
  void addDrawnBatches(size_t n) { _drawnBatches += n; }
  void addDrawnVertices(size_t n) { _drawnVertices += n; }
  void clearDrawStats() { _drawnBatches = _drawnVertices = 0; }

  // --- Culling while visiting ---
  // The world rectangle that is on screen; commands of nodes wholly outside it are skipped.
  void setVisibleRect(const Rect& worldRect) { _visibleRect = worldRect; }
  void clearVisibleRect() { _visibleRect.reset(); }
  // True when the node-space rectangle (0, 0, size) under `transform` may be visible.
  bool checkVisibility(const Mat4& transform, const Size& size) const;
  // Render targets other than the screen switch culling off while they are drawn into.
  void pushCullingDisabled() { ++_cullingDisabled; }
  void popCullingDisabled() {
    if (_cullingDisabled > 0) --_cullingDisabled;
  }

  // --- Scissor while rendering (framebuffer pixels; a nested box is cut to its enclosing one) ---
  void pushScissor(int x, int y, int width, int height);
  void popScissor();

  // The 2x2 white texture drawn when a command has none. Borrowed.
  Texture2D* getWhiteTexture() const { return _whiteTexture; }

 private:
  void processQueue(int id);
  void processCommand(RenderCommand* command);
  void appendTriangles(TrianglesCommand* command);
  // Draws every batch gathered so far, their vertices and indices uploaded once for all.
  void flush();
  void closeBatch();

  struct ScissorBox {
    int x, y, w, h;
    bool wasEnabled;
    int previous[4];
  };

  std::vector<std::vector<RenderCommand*>> _queues;
  std::vector<int> _groupStack;
  // Batches gathered since the last flush: one material each, their vertices and indices side
  // by side in _verts and _indices (indices counted from the batch's first vertex).
  struct Batch {
    TrianglesCommand* first;
    int firstVertex, vertexCount, firstIndex, indexCount;
  };
  std::vector<Batch> _batches;
  std::vector<TrianglesCommand*> _batch;  // the open batch's commands
  int _batchFirstVertex = 0, _batchFirstIndex = 0;
  std::vector<V3F_C4B_T2F> _verts;
  std::vector<uint16_t> _indices;
  int _filledVerts = 0, _filledIndices = 0;
  unsigned _vbo = 0, _ibo = 0;
  bool _glReady = false;
  bool _isRendering = false;
  int _queueDepth = 0;
  Color4F _clearColor{0, 0, 0, 1};
  size_t _drawnBatches = 0, _drawnVertices = 0;
  uint64_t _renderCount = 0;
  std::optional<Rect> _visibleRect;
  int _cullingDisabled = 0;
  std::vector<ScissorBox> _scissors;
  Texture2D* _whiteTexture = nullptr;
};

}  // namespace engine
