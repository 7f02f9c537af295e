#pragma once
// Setup pose of one bone. Owned by SkeletonData.
#include <string>

namespace engine::skeleton {

struct BoneData {
  // How much of the parent's transform a bone takes on.
  enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

  int index = 0;
  std::string name;
  const BoneData* parent = nullptr;  // borrowed; always earlier in the skeleton's bone list
  float length = 0;
  float x = 0, y = 0;
  float rotation = 0;  // degrees, counter-clockwise
  float scaleX = 1, scaleY = 1;
  float shearX = 0, shearY = 0;
  TransformMode transformMode = TransformMode::Normal;
};

}  // namespace engine::skeleton
