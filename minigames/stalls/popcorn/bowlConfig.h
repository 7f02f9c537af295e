#pragma once
// bowlConfig: the user object of the popcorn pot in the machine and picking scenes: whether
// the pot has been moved under the machine's cover. Main thread only.
#include "engine/base/Ref.h"

class bowlConfig : public engine::Ref {
 public:
  // Autoreleased; not placed.
  static bowlConfig* create();

  bool placed = false;

 protected:
  bowlConfig() = default;
};
