#pragma once
// Setup pose of one slot. Owned by SkeletonData.
#include <string>

#include "engine/base/Types.h"

namespace engine::skeleton {

struct BoneData;

struct SlotData {
  enum class BlendMode { Normal, Additive, Multiply, Screen };

  int index = 0;
  std::string name;
  const BoneData* bone = nullptr;  // borrowed
  Color4F color = Color4F::WHITE;
  std::string attachmentName;  // setup attachment; empty for none
  BlendMode blendMode = BlendMode::Normal;
};

}  // namespace engine::skeleton
