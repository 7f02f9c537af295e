#pragma once
// A ribbon that follows the node's position: each frame (while in a running scene) the position
// joins the ribbon's head when it is at least the minimum segment away from the last point, and
// every point fades out over `fade` seconds, after which it drops off the tail. The ribbon is
// `stroke` wide, textured along its length, in its colour. Points live in the parent's space, so
// moving the node draws the ribbon where it has been. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/TrianglesCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class MotionStreak : public Node {
 public:
  // Autoreleased; null (with the cache's log line) when the picture cannot be loaded, or for a
  // fade that is not positive.
  static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                              const std::string& imagePath);
  // A null texture draws the ribbon in plain colour.
  static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture);
  ~MotionStreak() override;
  bool initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture2D* texture);

  // Moves the head (the next point comes from here).
  void setPosition(const Vec2& position) override;
  using Node::setPosition;
  // Recolours the ribbon, points already laid included.
  void tintWithColor(const Color3B& color);
  // Drops every point.
  void reset();
  // With it on, a point's vertices are computed once when it is added (cheaper, less smooth).
  void setFastMode(bool fast) { _fastMode = fast; }
  bool isFastMode() const { return _fastMode; }
  bool isStartingPositionInitialized() const { return _startingPositionInitialized; }
  void setStartingPositionInitialized(bool initialized) { _startingPositionInitialized = initialized; }
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }
  float getStroke() const { return _stroke; }
  void setStroke(float stroke) { _stroke = stroke; }

  // The ribbon's points, tail first (parent space), and how far each has faded (1 new, 0 gone).
  const std::vector<Vec2>& getPoints() const { return _points; }
  const std::vector<float>& getPointStates() const { return _states; }
  int getMaxPoints() const { return _maxPoints; }

  void update(float dt) override;
  void onEnter() override;
  void onExit() override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  MotionStreak() = default;

 private:
  void edgesOf(size_t i, Vec3* left, Vec3* right) const;

  Texture2D* _texture = nullptr;  // retained
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  float _fadeDelta = 0;  // share of a point's life lost per second
  float _minSegment = 0;
  float _stroke = 0;
  Color3B _color;
  bool _fastMode = false;
  bool _startingPositionInitialized = false;
  Vec2 _head;
  int _maxPoints = 0;
  std::vector<Vec2> _points;
  std::vector<float> _states;
  std::vector<Vec3> _edges;  // two per point, fixed when added (fast mode)
  std::vector<V3F_C4B_T2F> _verts;
  std::vector<uint16_t> _indices;
  TrianglesCommand _command;
};

}  // namespace engine
