#pragma once
// CornElemCg: the user object of each of the pot-filling scene's 64 kernels: its number on
// the cob, whether a rub has knocked it off and whether its fall has ended. Main thread only.
#include "engine/base/Ref.h"

class CornElemCg : public engine::Ref {
 public:
  // Autoreleased; both flags false.
  static CornElemCg* create(int id);

  int id = 0;  // 1..64
  bool touched = false;
  bool landed = false;

 protected:
  CornElemCg() = default;
};
