#pragma once
// cornElementConfig: the swiping scene's record of one kernel, its sprite's user object.
#include "engine/base/Ref.h"

class cornElementConfig : public engine::Ref {
 public:
  // Autoreleased.
  static cornElementConfig* create();
  ~cornElementConfig() override;

  int high = 0;         // risen above 650 since it was last below 200
  bool hit = false;     // in the current swipe
  bool popped = false;  // turned into popcorn
  bool removed = false;  // left the scene

 protected:
  cornElementConfig() = default;
};
