#pragma once
// GoodCg: the user data of each flavouring of the pot-filling scene: which one it is, whether
// it has reached the pot and whether its pour has started. The scene owns the three records
// (a flavouring's user object is its drag record). Main thread only.
#include "engine/base/Ref.h"

class GoodCg : public engine::Ref {
 public:
  enum Kind : int { kOil = 1, kCream = 2, kCaramel = 3 };

  // Autoreleased; the scene retains its three records and releases them when it goes.
  static GoodCg* create(int id);

  int id = 0;
  bool pouring = false;  // set when the flavouring reaches the pot
  bool done = false;     // set once its pour has started

 protected:
  GoodCg() = default;
};
