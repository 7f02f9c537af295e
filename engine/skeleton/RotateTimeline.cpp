/*
 * Samples the keyed angles at a given time and blends the result into one bone's local rotation,
 * or blends that rotation back to the setup angle. World transforms are not recomputed here.
 */
#include "engine/skeleton/RotateTimeline.h"

#include "engine/skeleton/Bone.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

RotateTimeline::RotateTimeline(int boneIndex, int keyCount)
    : Timeline(Type::Rotate, boneIndex), _angles(static_cast<size_t>(keyCount)), _curves(keyCount) {
  _times.resize(static_cast<size_t>(keyCount));
}

void RotateTimeline::setKey(int key, float time, float angle) {
  _times[static_cast<size_t>(key)] = time;
  _angles[static_cast<size_t>(key)] = angle;
}

void RotateTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
  int key = findKey(time);
  // A negative key means nothing to sample, and the bone keeps its rotation.
  if (key < 0) return;
  float angle;
  if (static_cast<size_t>(key) + 1 >= _times.size()) {
    angle = _angles.back();
  } else {
    float from = _angles[static_cast<size_t>(key)], to = _angles[static_cast<size_t>(key) + 1];
    // From 170 to -170 the difference of -340 wraps to 20, so halfway gives 180 rather than 0.
    angle = from + wrapDegrees(to - from) * _curves.apply(key, keyFraction(key, time));
  }
  Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTargetIndex())];
  float target = bone.getData().rotation + angle;
  // Below 1, alpha is a share of the way from the bone's current angle, so earlier changes to it
  // still count.
  if (alpha >= 1)
    bone.rotation = target;
  else
    bone.rotation += wrapDegrees(target - bone.rotation) * alpha;
}

void RotateTimeline::mixToSetup(Skeleton& skeleton, float alpha) const {
  Bone& bone = *skeleton.getBones()[static_cast<size_t>(getTargetIndex())];
  if (alpha >= 1)
    bone.rotation = bone.getData().rotation;
  else
    bone.rotation += wrapDegrees(bone.getData().rotation - bone.rotation) * alpha;
}

}  // namespace engine::skeleton
