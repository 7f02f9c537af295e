/*
 * Poses one of a bone's x and y pairs from keys. apply finds the key, moves along its curve
 * towards the next, combines the result with the setup pose and blends it into the bone by alpha.
 * mixToSetup blends the same pair back without reading the keys. fieldsOf and setupOf must choose
 * matching fields for each type, since their results are paired.
 */
#include "engine/skeleton/BoneVectorTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {
namespace {

struct Pair {
  float* x;
  float* y;
};

Pair fieldsOf(Bone& bone, Timeline::Type type) {
  switch (type) {
    case Timeline::Type::Scale: return {&bone.scaleX, &bone.scaleY};
    case Timeline::Type::Shear: return {&bone.shearX, &bone.shearY};
    default: return {&bone.x, &bone.y};
  }
}

void setupOf(const BoneData& data, Timeline::Type type, float& x, float& y) {
  switch (type) {
    case Timeline::Type::Scale: x = data.scaleX; y = data.scaleY; break;
    case Timeline::Type::Shear: x = data.shearX; y = data.shearY; break;
    default: x = data.x; y = data.y; break;
  }
}

}  // namespace

// Values are interleaved, so there are two per time: key 3 has x at 6 and y at 7.
BoneVectorTimeline::BoneVectorTimeline(Type type, int boneIndex, int keyCount)
    : Timeline(type, boneIndex), _values(static_cast<size_t>(keyCount) * 2), _curves(keyCount) {
  _times.resize(static_cast<size_t>(keyCount));
}

void BoneVectorTimeline::setKey(int key, float time, float x, float y) {
  _times[static_cast<size_t>(key)] = time;
  _values[static_cast<size_t>(key) * 2] = x;
  _values[static_cast<size_t>(key) * 2 + 1] = y;
}

void BoneVectorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
  int key = findKey(time);
  if (key < 0) return;
  size_t k = static_cast<size_t>(key);
  float vx = _values[k * 2], vy = _values[k * 2 + 1];
  // The last key has no successor, so its values hold from there on.
  if (k + 1 < _times.size()) {
    float p = _curves.apply(key, keyFraction(key, time));
    // Between x values 10 and 20, a curve result of 0.25 gives 12.5.
    vx += (_values[k * 2 + 2] - vx) * p;
    vy += (_values[k * 2 + 3] - vy) * p;
  }
  Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTargetIndex())];
  float sx, sy;
  setupOf(bone.getData(), getType(), sx, sy);
  // A setup scale of 2 keyed at 1.5 gives 3, while a setup x of 10 keyed at 5 gives 15.
  float tx = getType() == Type::Scale ? sx * vx : sx + vx;
  float ty = getType() == Type::Scale ? sy * vy : sy + vy;
  Pair f = fieldsOf(bone, getType());
  // Full alpha overwrites whatever was posed before; less moves part of the way, so 0 towards 15
  // at 0.5 gives 7.5.
  if (alpha >= 1) {
    *f.x = tx;
    *f.y = ty;
  } else {
    *f.x += (tx - *f.x) * alpha;
    *f.y += (ty - *f.y) * alpha;
  }
}

void BoneVectorTimeline::mixToSetup(Skeleton& skeleton, float alpha) const {
  Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTargetIndex())];
  float sx, sy;
  setupOf(bone.getData(), getType(), sx, sy);
  Pair f = fieldsOf(bone, getType());
  if (alpha >= 1) {
    *f.x = sx;
    *f.y = sy;
  } else {
    *f.x += (sx - *f.x) * alpha;
    *f.y += (sy - *f.y) * alpha;
  }
}

}  // namespace engine::skeleton
