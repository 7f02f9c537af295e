#pragma once
// CansConfig: the user object of each soda can of the shooting gallery: how often it was
// tapped (only the first two taps count) and whether a tap hit it. Main thread only.
#include "engine/base/Ref.h"

class CansConfig : public engine::Ref {
 public:
  // Autoreleased.
  static CansConfig* create();

  int tapCount = 0;
  bool hit = false;
  bool created = true;

 protected:
  CansConfig() = default;
};
