#pragma once
// cornElementConfig1: the record a popcorn piece of the picking scene carries as its user
// object (owned by the piece sprite). It starts all clear; the scene and its world read and
// write the flags directly. Main thread only.
#include "engine/base/Ref.h"

class cornElementConfig1 : public engine::Ref {
 public:
  // Autoreleased, every flag false and id 0.
  static cornElementConfig1* create();

  bool fresh = false;            // just (re)launched from the machine
  bool bumped = false;           // its first bump into a settled piece has sounded
  bool cupSounded = false;       // its first contact as a counted piece has been handled
  bool replacementDue = false;   // counted in the cup and still owed a replacement
  bool inCup = false;            // counted in the cup
  bool replacement = false;      // made as a replacement: owes none
  int id = 0;
  bool onFinger = false;         // taken by a touch
  bool joined = false;           // has its finger distance joint
  bool fellOut = false;          // has gone below the bottom of the screen

 protected:
  cornElementConfig1() = default;
};
