#pragma once
// Sets the target's local z order.
// Instant: acts once when a sequence reaches it. Main thread only.
#include "engine/actions/Action.h"

namespace engine {
class Node;
}

class ZKActionSetZOrder : public engine::ActionInstant {
 public:
  // Autoreleased.
  static ZKActionSetZOrder* create(int z);
  ZKActionSetZOrder* clone() const override;
  void update(float time) override;

 private:
  ZKActionSetZOrder() = default;
  int _z = 0;
};
