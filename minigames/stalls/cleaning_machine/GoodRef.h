#pragma once
// GoodRef: the record the cleaning machine hangs on its machine sprite and on every piece of
// rubbish as the node's user object: what the node is and how far its suction has gone.
// Main thread only.
#include "engine/base/Ref.h"

class GoodRef : public engine::Ref {
 public:
  enum Type : int { kRubbish = 1, kMachine = 3 };
  enum State : int { kUntouched = 0, kMarked = 1, kTaking = 2, kTaken = 3 };

  // Autoreleased.
  static GoodRef* create(int index, int id, int type, int state);

  int index = 0;  // dynamic bodies when it was made
  int id = 0;     // 1 for the machine; the position number n of a piece
  int type = 0;
  bool dropped = false;
  bool pullStarted = false;
  int state = kUntouched;

 protected:
  GoodRef() = default;
};
