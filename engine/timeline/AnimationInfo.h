#pragma once
// A named range of frames of an ActionTimeline ("open", "idle", ...), both ends included.
#include <string>

namespace engine {

struct AnimationInfo {
  std::string name;
  int startIndex = 0;
  int endIndex = 0;
};

}  // namespace engine
