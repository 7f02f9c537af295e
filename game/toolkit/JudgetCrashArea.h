#pragma once
// JudgetCrashArea: whether a point of a sprite's picture is solid (alpha above 0), and whether
// two sprites overlap with solid pixels. Pixels are read from the sprite's image file, decoded
// with the engine's image loader: anew on every single-point test (meant for taps), and held
// between collision tests until removeImgs or a setter replaces them.
//
// Coordinates: (x, y) in the sprite's own space, y up from its bottom edge; the pixel read is
// column x, row (height - y) from the top, so y = 0 lies below the picture. Pictures without
// alpha (RGB) are solid everywhere. Main thread only.
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

class ZKSprite;

class JudgetCrashArea {
 public:
  JudgetCrashArea() = default;
  ~JudgetCrashArea();
  JudgetCrashArea(const JudgetCrashArea&) = delete;
  JudgetCrashArea& operator=(const JudgetCrashArea&) = delete;

  // Frees both held pictures.
  void removeImgs();

  // True when the sprite's picture is solid at (x, y); false when transparent, outside the
  // picture, or when the file cannot be decoded (with a log line).
  bool isPixelAlphaZero(ZKSprite* sprite, int x, int y);
  // The same on a decoded picture: 0 <= x < width and 0 < y <= height, else false.
  static bool isPixelAlphaZero(const engine::Image* image, int x, int y);

  // The overlap of the two sprites' boxes (centred on their positions, of their content size,
  // unscaled) in a's parent's space; the zero rectangle when they do not overlap.
  static engine::Rect getIntersetsRect(ZKSprite* a, ZKSprite* b);
  // Whether a solid pixel of a lies on a solid pixel of b, sampling every fifth column and
  // every row of the overlap.
  bool isPixelCollision(ZKSprite* a, ZKSprite* b);

  // Replace the held picture with the sprite's decoded image file (none when it fails).
  void setOneSpriteImg(ZKSprite* sprite);
  void setOtherSpriteImg(ZKSprite* sprite);
  // Borrowed; null when none is held.
  engine::Image* getImgOne() const { return _imgOne; }
  engine::Image* getImgOther() const { return _imgOther; }

  // p from the node's space into its parent's space, and back.
  static engine::Vec2 convertFromSelfToParent(const engine::Vec2& p, const engine::Node* node);
  static engine::Vec2 convertFromParentToSelf(const engine::Vec2& p, const engine::Node* node);
  // p from the node's parent's space into the other node's space.
  static engine::Vec2 convertNodeInOtherNode(const engine::Vec2& p, const engine::Node* node,
                                             const engine::Node* other);
  // Moves the four points by half the rectangle's size, converts each from the node's space to
  // its parent's space, and puts the rectangle's origin at the converted b.
  static void convertFourVects(engine::Rect& r, engine::Vec2& a, engine::Vec2& b, engine::Vec2& c, engine::Vec2& d,
                               const engine::Node* node);
  // Appends the points of r (every 5 across, every 1 down, truncated to whole numbers) that
  // lie inside `bounds`.
  static void pushTempPosList(std::vector<engine::Vec2>& out, const engine::Rect& r, const engine::Rect& bounds,
                              const engine::Node* node);

  // Kept for callers of pushTempPosList; freed with the object.
  std::vector<engine::Vec2>& getTempPosList() { return _tempPosList; }

 private:
  // A new decoded picture of the sprite's file (caller owns it), or null with a log line.
  static engine::Image* decode(ZKSprite* sprite, const char* operation);

  engine::Image* _imgOne = nullptr;    // owned
  engine::Image* _imgOther = nullptr;  // owned
  std::vector<engine::Vec2> _tempPosList;
};
