#pragma once
// YqInstructor: a node that draws coloured line segments (a hint outline) from its own vertex
// buffer with the engine's line program, and keeps the scene's highlight sprite. Segments are
// only added; each call sets the one line width all of them are drawn with. The buffer is
// uploaded when segments were added since the last draw. Main thread only, with a current GL
// context.
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}  // namespace engine

class YqInstructor : public engine::Node {
 public:
  static constexpr int kInitialCapacity = 512;

  YqInstructor() = default;
  ~YqInstructor() override;
  // Autoreleased and initialised; null when initialisation fails.
  static YqInstructor* create();
  // Room for 512 vertices and the vertex buffer (stream draw).
  bool init() override;

  virtual engine::Sprite* getHightSprite() const { return _highlightSprite; }
  // Borrowed: the scene owns the sprite.
  virtual void setHightSprite(engine::Sprite* sprite) { _highlightSprite = sprite; }
  // Uploads the buffer when needed and draws every segment (run by the render command).
  virtual void cacheDrawVertexArray();

  // Makes room for n more vertices (the capacity grows by the larger of n and itself).
  void createCapacityForGLVertexAttrib(int n);
  // Sets the line width to `width` and appends the segment from -> to in `colour`.
  void onDrawRect(const engine::Vec2& from, const engine::Vec2& to, int width, const engine::Color4F& colour);

  int getVertexCount() const { return static_cast<int>(_count); }
  int getCapacity() const { return static_cast<int>(_capacity); }
  int getLineWidth() const { return _lineWidth; }

  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 private:
  unsigned _vertexBuffer = 0;
  std::vector<engine::V2F_C4B_T2F> _vertices;
  size_t _count = 0;
  size_t _capacity = 0;
  int _lineWidth = 1;
  bool _dirty = false;
  engine::CustomCommand _command;
  engine::Renderer* _renderer = nullptr;  // of the queued command
  engine::Mat4 _transform;
  engine::Sprite* _highlightSprite = nullptr;  // borrowed
};
