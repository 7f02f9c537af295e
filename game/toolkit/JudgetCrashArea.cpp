/*
 * Tests sprites for contact in two stages: a cheap overlap of their boxes, then a look at the
 * alpha of both pictures at sample points inside that overlap. Each sample is taken from the space
 * of a's parent to world space and from there into each sprite's own space, where it serves as a
 * pixel coordinate. The two held pictures save decoding files on every collision test, but they
 * are not tied to the sprites passed in. The remaining functions are stateless conversions between
 * node spaces.
 */
#include "game/toolkit/JudgetCrashArea.h"

#include <algorithm>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "framework/nodes/ZKSprite.h"

using engine::Rect;
using engine::Vec2;

namespace {

void logCrash(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "JudgetCrashArea", "%s: %s", operation, message.c_str());
}

// Takes over the caller's reference without retaining it. `image` must not be the picture already
// held, since that one is released first.
void replaceImage(engine::Image*& held, engine::Image* image) {
  if (held) held->release();
  held = image;
}

Vec2 parentToWorld(const engine::Node* node, const Vec2& p) {
  const engine::Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(p) : p;
}

Vec2 worldToParent(const engine::Node* node, const Vec2& p) {
  const engine::Node* parent = node->getParent();
  return parent ? parent->convertToNodeSpace(p) : p;
}

// Centred on the position, of the content size; scale is not applied.
Rect boxAt(const Vec2& centre, const engine::Size& size) {
  return Rect(centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height);
}

}  // namespace

JudgetCrashArea::~JudgetCrashArea() { removeImgs(); }

void JudgetCrashArea::removeImgs() {
  replaceImage(_imgOne, nullptr);
  replaceImage(_imgOther, nullptr);
}

engine::Image* JudgetCrashArea::decode(ZKSprite* sprite, const char* operation) {
  if (!sprite || sprite->getSpriteFileName().empty()) {
    logCrash(operation, "no sprite or no image file");
    return nullptr;
  }
  // The new image carries one reference, which passes to the caller on success and is released
  // here on failure.
  auto* image = new engine::Image();
  if (!image->initWithImageFile(sprite->getSpriteFileName())) {
    logCrash(operation, "cannot decode " + sprite->getSpriteFileName());
    image->release();
    return nullptr;
  }
  return image;
}

bool JudgetCrashArea::isPixelAlphaZero(ZKSprite* sprite, int x, int y) {
  if (!sprite) return false;
  const Rect& rect = sprite->getTextureRect();
  // Bounds are checked before decoding, so a point outside the picture costs no file read.
  if (!rect.containsPoint(Vec2(static_cast<float>(x), rect.size.height - static_cast<float>(y)))) return false;
  engine::Image* image = decode(sprite, "isPixelAlphaZero");
  if (!image) return false;
  const bool solid = isPixelAlphaZero(image, x, y);
  image->release();
  return solid;
}

// True means solid, despite the name.
bool JudgetCrashArea::isPixelAlphaZero(const engine::Image* image, int x, int y) {
  if (!image || !image->getData()) return false;
  const int width = image->getWidth(), height = image->getHeight();
  // Row height - y from the top: y runs 1 .. height, x 0 .. width - 1.
  if (x < 0 || x >= width || y <= 0 || y > height) return false;
  const size_t bytes = image->hasAlpha() ? 4 : 3;
  // For a 10 by 8 picture with alpha, x = 3 and y = 8 give row 0, index 12 and the alpha byte at
  // 15; y = 1 gives row 7 and index 292. The casts to size_t keep the product from overflowing
  // int.
  const size_t index = (static_cast<size_t>(height - y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * bytes;
  if (index + bytes > image->getDataLen()) return false;
  return bytes == 3 || image->getData()[index + 3] > 0;
}

Rect JudgetCrashArea::getIntersetsRect(ZKSprite* a, ZKSprite* b) {
  if (!a || !b) return Rect();
  const Rect boxA = boxAt(a->getPosition(), a->getContentSize());
  // Only b's position is converted, so the sprites may have different parents, but b's size is
  // used as it is.
  const Rect boxB = boxAt(worldToParent(a, parentToWorld(b, b->getPosition())), b->getContentSize());
  const float left = std::max(boxA.getMinX(), boxB.getMinX()), right = std::min(boxA.getMaxX(), boxB.getMaxX());
  const float bottom = std::max(boxA.getMinY(), boxB.getMinY()), top = std::min(boxA.getMaxY(), boxB.getMaxY());
  // Boxes that merely touch do not overlap. Two 100 by 100 boxes centred at x = 0 and x = 80 share
  // 30 to 50, a width of 20.
  if (left >= right || bottom >= top) return Rect();
  return Rect(left, bottom, right - left, top - bottom);
}

bool JudgetCrashArea::isPixelCollision(ZKSprite* a, ZKSprite* b) {
  const Rect r = getIntersetsRect(a, b);
  // A null sprite also ends here, because it yields the zero rectangle; the code below relies on
  // both pointers being set.
  if (r.size.width <= 0 || r.size.height <= 0) return false;
  // A picture already held is used whatever sprite is passed, so call removeImgs or a setter
  // before testing other sprites. A failed decode leaves the slot null and is tried again on the
  // next call.
  if (!_imgOne) _imgOne = decode(a, "isPixelCollision");
  if (!_imgOther) _imgOther = decode(b, "isPixelCollision");
  if (!_imgOne || !_imgOther) return false;
  // An overlap 12 wide is sampled at offsets 0, 5 and 10, so a solid strip narrower than 5 can be
  // missed.
  for (float dx = 0; dx < r.size.width; dx += 5)
    for (float dy = 0; dy < r.size.height; dy += 1) {
      const Vec2 world = parentToWorld(a, Vec2(r.getMinX() + dx, r.getMinY() + dy));
      const Vec2 inA = a->convertToNodeSpace(world), inB = b->convertToNodeSpace(world);
      if (isPixelAlphaZero(_imgOne, static_cast<int>(inA.x), static_cast<int>(inA.y)) &&
          isPixelAlphaZero(_imgOther, static_cast<int>(inB.x), static_cast<int>(inB.y)))
        return true;
    }
  return false;
}

void JudgetCrashArea::setOneSpriteImg(ZKSprite* sprite) { replaceImage(_imgOne, decode(sprite, "setOneSpriteImg")); }

void JudgetCrashArea::setOtherSpriteImg(ZKSprite* sprite) {
  replaceImage(_imgOther, decode(sprite, "setOtherSpriteImg"));
}

Vec2 JudgetCrashArea::convertFromSelfToParent(const Vec2& p, const engine::Node* node) {
  return node ? node->getNodeToParentAffineTransform().apply(p) : p;
}

Vec2 JudgetCrashArea::convertFromParentToSelf(const Vec2& p, const engine::Node* node) {
  return node ? node->getParentToNodeAffineTransform().apply(p) : p;
}

// Without a parent, the node's p is taken as a world point; with either node null, p comes back
// unchanged.
Vec2 JudgetCrashArea::convertNodeInOtherNode(const Vec2& p, const engine::Node* node, const engine::Node* other) {
  if (!node || !other) return p;
  return other->convertToNodeSpace(parentToWorld(node, p));
}

void JudgetCrashArea::convertFourVects(Rect& r, Vec2& a, Vec2& b, Vec2& c, Vec2& d, const engine::Node* node) {
  const Vec2 half(r.size.width / 2, r.size.height / 2);
  for (Vec2* p : {&a, &b, &c, &d}) *p = convertFromSelfToParent(*p + half, node);
  // The size stays as it was, even if the node's transform scales the points.
  r.origin = b;
}

// Appends without clearing `out`. The bounds test uses the truncated point: x = 2.7 is tested and
// stored as 2.
void JudgetCrashArea::pushTempPosList(std::vector<Vec2>& out, const Rect& r, const Rect& bounds,
                                      const engine::Node* /*node*/) {
  for (float x = r.getMinX(); x < r.getMaxX(); x += 5)
    for (float y = r.getMinY(); y < r.getMaxY(); y += 1) {
      const Vec2 p(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)));
      if (bounds.containsPoint(p)) out.push_back(p);
    }
}
