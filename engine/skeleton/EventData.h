#pragma once
// An event a skeleton's animations can fire, with its default values. Owned by SkeletonData.
#include <string>

namespace engine::skeleton {

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

}  // namespace engine::skeleton
