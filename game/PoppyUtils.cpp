/*
 * Moves nodes between parents, starts self-removing particles, tests touches against slot outlines
 * and picture pixels, and folds angles into one turn. The helpers keep no state between calls, and
 * those that take nodes return early on a null one. Both hit tests first convert the touch into
 * the tested node's own space, so its placement on screen needs no handling here. The radian
 * functions convert to degrees, use the degree versions and convert back, so range rules live in
 * one place.
 */
#include "game/PoppyUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonBounds.h"
#include "engine/skeleton/Slot.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/touch/ZKTouchEvent.h"
#include "game/toolkit/ParticleSystemQuadEx.h"

namespace {

const int kParticleZOrder = 9999;
const float kDegreesPerRadian = 57.29578f;
const float kRadiansPerDegree = 0.017453292f;
// Beyond this the step-by-step normalisation would take too long (or never change the value).
const float kStepLimit = 1.0e6f;

constexpr engine::OperationLog logLine("ZKUtils");

}  // namespace

void PoppyUtils::layerChange(engine::Node* node, engine::Node* parent, int z) {
  if (!node || !parent) return;
  // Removing the node from its old parent drops that parent's reference, which may be the last
  // one; this reference keeps the node alive until the new parent has it.
  engine::RefPtr<engine::Node> keep(node);
  engine::Node* oldParent = node->getParent();
  // The world position has to be taken while the old parent is still attached. A node without a
  // parent has its position read as a world position. Only the position is converted; the node's
  // own scale and rotation carry over unchanged.
  const engine::Vec2 world = oldParent ? oldParent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  if (oldParent) node->removeFromParentAndCleanup(false);
  node->setPosition(parent->convertToNodeSpace(world));
  parent->addChild(node, z);
}

ParticleSystemQuadEx* PoppyUtils::playParticle(engine::Node* node, const std::string& file,
                                               const engine::Vec2& offset) {
  if (!node || !node->getParent()) {
    logLine("playParticle", "no parent to play " + file + " in");
    return nullptr;
  }
  ParticleSystemQuadEx* particle = ParticleSystemQuadEx::create(file);
  if (!particle) {
    logLine("playParticle", "cannot play " + file);
    return nullptr;
  }
  // The particle becomes a sibling of the node, so the position is in the parent's space and does
  // not follow the node if it moves later.
  particle->setPosition(node->getPosition() + offset);
  particle->setAutoRemoveOnFinish(true);
  node->getParent()->addChild(particle, kParticleZOrder);
  return particle;
}

ParticleSystemQuadEx* PoppyUtils::playParticleInNode(engine::Node* node, const std::string& file,
                                                     const engine::Vec2& position) {
  if (!node) return nullptr;
  ParticleSystemQuadEx* particle = ParticleSystemQuadEx::create(file);
  if (!particle) {
    logLine("playParticleInNode", "cannot play " + file);
    return nullptr;
  }
  particle->setPosition(position);
  particle->setAutoRemoveOnFinish(true);
  node->addChild(particle, kParticleZOrder);
  return particle;
}

bool PoppyUtils::isClickInSkeleton(ZKSkeletonAnimation* skeleton, const std::string& slotName, ZKTouchEvent* event) {
  if (!skeleton || !event || !event->touch || !skeleton->getSkeleton()) return false;
  engine::skeleton::Slot* slot = skeleton->findSlot(slotName);
  if (!slot || !slot->getAttachment()) return false;
  engine::skeleton::Skeleton* pose = skeleton->getSkeleton();
  // The outline is built from the bones' world transforms, so they are brought up to the current
  // pose first.
  pose->updateWorldTransform();
  std::vector<float> outline;
  if (!engine::skeleton::SkeletonBounds::computeSlotPolygon(*pose, *slot, outline)) return false;
  const engine::Vec2 p = skeleton->convertTouchToNodeSpace(event->touch);
  // The size handed over counts floats, not points: a four-cornered outline has 8.
  return engine::skeleton::SkeletonBounds::polygonContainsPoint(outline.data(), outline.size(), p);
}

bool PoppyUtils::isClickSpriteHaveColor(engine::Node* node, ZKTouchEvent* event) {
  auto* sprite = dynamic_cast<ZKSprite*>(node);
  if (!sprite || !event || !event->touch) return false;
  const engine::Vec2 p = sprite->convertTouchToNodeSpace(event->touch);
  const engine::Size size = sprite->getContentSize();
  if (p.x < 0 || p.y < 0 || p.x > size.width || p.y > size.height) return false;

  // The picture is read from its file again for each touch that lands on the content, so this test
  // costs a whole image load.
  engine::RefPtr<engine::Image> image(new engine::Image());
  image->release();  // the RefPtr holds the only reference
  if (!image->initWithImageFile(sprite->getSpriteFileName())) {
    logLine("isClickSpriteHaveColor", "cannot read " + sprite->getSpriteFileName());
    return false;
  }
  const int width = image->getWidth();
  const int height = image->getHeight();
  // Rows run from the top. The inclusive right and bottom edges of the content belong to the
  // last column and the last row.
  int column = static_cast<int>(std::floor(p.x));
  // Touch y grows upwards while rows grow downwards. With a height of 100, y = 99.5 gives row 0,
  // and y = 0 gives row 100, which the clamp below turns into 99.
  int row = static_cast<int>(std::floor(static_cast<float>(height) - p.y));
  if (column == width) column = width - 1;
  if (row == height) row = height - 1;
  // The content size and the picture's pixel size can differ, so a touch inside the content may
  // still have no pixel.
  if (column < 0 || row < 0 || column >= width || row >= height) {
    logLine("isClickSpriteHaveColor", "point outside the picture of " + sprite->getSpriteFileName());
    return false;
  }
  const int bytesPerPixel = image->hasAlpha() ? 4 : 3;
  // Byte offset of the pixel in tightly packed rows: with width 10, row 2, column 3 and 4 bytes
  // per pixel it is (20 + 3) * 4 = 92.
  const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) *
                    static_cast<size_t>(bytesPerPixel);
  if (at + static_cast<size_t>(bytesPerPixel) > image->getDataLen()) return false;
  const unsigned char* pixel = image->getData() + at;
  const unsigned char alpha = bytesPerPixel == 4 ? pixel[3] : 255;
  // Opaque black counts as a hit through its alpha, and a fully transparent pixel counts too if a
  // colour byte is left in it; only four zero bytes miss.
  return pixel[0] != 0 || pixel[1] != 0 || pixel[2] != 0 || alpha != 0;
}

void PoppyUtils::copyBaseProperty(engine::Node* from, engine::Node* to) {
  if (!from || !to) return;
  to->setScaleX(from->getScaleX());
  to->setScaleY(from->getScaleY());
  to->setRotationSkewX(from->getRotationSkewX());
  to->setRotationSkewY(from->getRotationSkewY());
  to->setAnchorPoint(from->getAnchorPoint());
  to->setPosition(from->getPosition());
  to->setVisible(from->isVisible());
  to->setLocalZOrder(from->getLocalZOrder());
}

float PoppyUtils::getRealDegree(float a) {
  if (!std::isfinite(a)) {
    logLine("getRealDegree", "angle is not a number");
    return 0;
  }
  if (a < 0) {
    if (a > -kStepLimit) {
      while (a < 0) a += 360;
    } else {
      // fmod keeps the sign, so one added turn makes the value positive: -1000030 leaves -310 and
      // becomes 50. An exact multiple becomes 360 and is folded to 0 below.
      a = std::fmod(a, 360.0f) + 360.0f;
    }
  }
  const float whole = std::trunc(a);
  // Only the whole degrees are reduced and the fraction is added back: 725.5 gives 5 + 0.5. A tiny
  // negative angle that rounded to exactly 360 in the loop above ends as 0 here.
  const float result = std::fmod(whole, 360.0f) + (a - whole);
  return result >= 360.0f ? result - 360.0f : result;
}

float PoppyUtils::getRealRadians(float r) { return getRealDegree(r * kDegreesPerRadian) * kRadiansPerDegree; }

float PoppyUtils::getRealDegree180(float a) {
  if (!std::isfinite(a)) {
    logLine("getRealDegree180", "angle is not a number");
    return 0;
  }
  // Leaves a value strictly between -360 and 360, so the loops below need at most one step:
  // 1000030 becomes 310, then -50. Their comparisons are strict, so both 180 and -180 are kept as
  // they are.
  if (std::fabs(a) >= kStepLimit) a = std::fmod(a, 360.0f);
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

float PoppyUtils::getRealRadians180(float r) { return getRealDegree180(r * kDegreesPerRadian) * kRadiansPerDegree; }
