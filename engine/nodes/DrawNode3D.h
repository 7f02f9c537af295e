#pragma once
// Lines in 3D (each end a position and a colour), drawn with depth testing through the engine's
// position-colour program from a GL vertex buffer that is refilled when lines changed. The
// buffer holds 512 vertices at first and grows by at least its own size when full. GL objects
// are made again on the engine's "event_come_to_foreground" event (a context lost in the
// background takes them along). Main thread only.
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/CustomCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListenerCustom;

class DrawNode3D : public Node {
 public:
  // Autoreleased.
  static DrawNode3D* create();
  ~DrawNode3D() override;
  bool init() override;

  void drawLine(const Vec3& from, const Vec3& to, const Color4F& color);
  // The twelve edges of a box from its eight corners in the order of AABB::getCorners.
  void drawCube(const Vec3* vertices, const Color4F& color);
  void clear();
  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  int getVertexCount() const { return static_cast<int>(_count); }
  int getCapacity() const { return static_cast<int>(_capacity); }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  DrawNode3D() = default;

 private:
  struct Vertex {
    Vec3 position;
    Color4B color;
  };
  void ensureCapacity(size_t count);
  void makeGLObjects();
  void onDraw(Renderer* renderer, const Mat4& transform);

  std::vector<Vertex> _buffer;  // _capacity entries, the first _count in use
  size_t _count = 0;
  size_t _capacity = 0;
  unsigned _vbo = 0;
  bool _dirty = false;
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
  EventListenerCustom* _foregroundListener = nullptr;  // retained (and registered with the dispatcher)
  CustomCommand _command;
};

}  // namespace engine
