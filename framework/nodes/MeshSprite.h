#pragma once
// MeshSprite: one texture drawn over a grid of rows x columns vertices whose positions (node
// space) and texture coordinates (0..1 across the texture) the caller sets one by one, so a
// picture can be bent or stretched between moving points. Vertex (row, column) is entry
// column + row x columns; every cell is two triangles of one indexed list drawn by one custom
// command. Vertex edits only mark the mesh; the vertices are uploaded at most once a frame.
//
// The mesh is culled by the box of its vertices (not its content size): callers move corners
// outside the picture's rectangle. Its opacity does nothing. A grid needs at least 2 x 2
// vertices and at most 65536 (16-bit indices). The vertex operations do not test the range:
// callers stay within the grid. Main thread only, with a current GL context.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {
class Texture2D;
}  // namespace engine

class MeshSprite : public engine::Node {
 public:
  // Autoreleased; null with a log line when the grid or the picture is refused.
  static MeshSprite* create(int rows, int columns, engine::Texture2D* texture);
  static MeshSprite* create(int rows, int columns, const std::string& file);
  // The content size becomes the texture's; every vertex starts at (0, 0), opaque white.
  bool initWithFade(int rows, int columns, engine::Texture2D* texture);
  bool initWithFade(int rows, int columns, const std::string& file);
  ~MeshSprite() override;

  void setVertice(int row, int column, const engine::Vec2& position);
  engine::Vec2 getVertice(int row, int column) const;
  void setTexCoord(int row, int column, const engine::Vec2& uv);
  engine::Vec2 getTexCoord(int row, int column) const;

  // Retained (the new one before the old is released); null draws the renderer's white texture.
  void setTexture(engine::Texture2D* texture);
  engine::Texture2D* getTexture() const { return _texture; }
  void setBlendFunc(const engine::BlendFunc& blend) { _blendFunc = blend; }
  const engine::BlendFunc& getBlendFunc() const { return _blendFunc; }

  void setOpacity(uint8_t) override {}
  uint8_t getOpacity() const { return 0; }
  void setOpacityModifyRGB(bool) override {}
  bool isOpacityModifyRGB() const override { return false; }
  // The node's colour; the vertices keep theirs.
  void tintWithColor(const engine::Color3B& color) { setColor(color); }
  // A grid of no rows cannot be drawn: refused with a log line, the grid stays.
  void reset();

  int getRows() const { return _rows; }
  int getColumns() const { return _columns; }
  int getVertexCount() const { return _vertexCount; }
  int getIndexCount() const { return _indexCount; }
  const std::vector<uint16_t>& getIndices() const { return _indices; }
  // Whether vertex changes wait for the next drawn frame.
  bool isDirty() const { return _dirty; }
  // Whether the last visibility test found the vertices on screen.
  bool isInsideBounds() const { return _insideBounds; }
  // GL names of the two buffers (deleted with the mesh); 0 without a GL context.
  unsigned getVertexBufferName() const { return _vertexBuffer; }
  unsigned getIndexBufferName() const { return _indexBuffer; }

  void update(float dt) override;
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 protected:
  MeshSprite() = default;

 private:
  void onDraw(engine::Renderer* renderer, const engine::Mat4& transform);
  engine::V2F_C4B_T2F& vertexAt(int row, int column) { return _vertices[column + row * _columns]; }
  const engine::V2F_C4B_T2F& vertexAt(int row, int column) const { return _vertices[column + row * _columns]; }

  engine::Texture2D* _texture = nullptr;  // retained
  engine::BlendFunc _blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
  int _rows = 0;
  int _columns = 0;
  int _vertexCount = 0;
  int _indexCount = 0;
  bool _dirty = false;
  std::vector<engine::V2F_C4B_T2F> _vertices;
  std::vector<uint16_t> _indices;
  unsigned _vertexBuffer = 0, _indexBuffer = 0;
  engine::CustomCommand _drawCommand;
  bool _insideBounds = true;
  // The vertices moved since the last visibility test.
  bool _boundsDirty = true;
};
