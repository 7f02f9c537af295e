#pragma once
// Shows part of a sprite by a percentage (0 to 100). BAR: a rectangle that grows from the
// midpoint (in the sprite's unit square) along the axes whose bar change rate is 1; with
// midpoint (0, 0) and rate (0, 1) it fills from the bottom up. RADIAL: a sector that sweeps
// clockwise (counter-clockwise when reversed) from twelve o'clock around the midpoint. The
// sprite is not a child: it lends its texture, rectangle, colour and program; the timer's
// displayed colour and opacity multiply them. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/TrianglesCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
 public:
  enum class Type { RADIAL, BAR };

  // Autoreleased; null for a null sprite (with a log line).
  static ProgressTimer* create(Sprite* sprite);
  ~ProgressTimer() override;
  bool initWithSprite(Sprite* sprite);

  void setType(Type type);
  Type getType() const { return _type; }
  // Clamped to 0..100.
  void setPercentage(float percentage);
  float getPercentage() const { return _percentage; }
  // Retained; the content size becomes the sprite's.
  void setSprite(Sprite* sprite);
  Sprite* getSprite() const { return _sprite; }
  // Each coordinate clamped to 0..1.
  void setMidpoint(const Vec2& midpoint);
  const Vec2& getMidpoint() const { return _midpoint; }
  void setBarChangeRate(const Vec2& rate);
  const Vec2& getBarChangeRate() const { return _barChangeRate; }
  void setReverseDirection(bool reverse);
  bool isReverseDirection() const { return _reverseDirection; }

  // The shown part in the sprite's unit square (x right, y up): a rectangle's four corners for
  // bars, the fan (midpoint first) for radial timers. Empty at 0 %.
  std::vector<Vec2> getShownPolygon() const;
  // The drawn vertices (sprite space), for inspection.
  const std::vector<V3F_C4B_T2F>& getVertices();

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  ProgressTimer() = default;
  void updateColor() override { _dirty = true; }

 private:
  void rebuild();

  Type _type = Type::RADIAL;
  float _percentage = 0;
  Sprite* _sprite = nullptr;  // retained
  Vec2 _midpoint{0.5f, 0.5f};
  Vec2 _barChangeRate{1, 1};
  bool _reverseDirection = false;
  std::vector<V3F_C4B_T2F> _verts;
  std::vector<uint16_t> _indices;
  TrianglesCommand _command;
  bool _dirty = true;
};

}  // namespace engine
