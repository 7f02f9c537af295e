#pragma once
// machineConfig: the user object of the popcorn machine's layer in the machine scene: whether
// its heating shake has started. Main thread only.
#include "engine/base/Ref.h"

class machineConfig : public engine::Ref {
 public:
  // Autoreleased; not shaking.
  static machineConfig* create();

  bool shaking = false;

 protected:
  machineConfig() = default;
};
