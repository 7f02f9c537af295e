#pragma once
// Stops a playing sound effect by audio id.
// Instant: acts once when a sequence reaches it. Main thread only.
#include "engine/actions/Action.h"

namespace engine {
class Node;
}

class ZKActionStopEffect : public engine::ActionInstant {
 public:
  // Autoreleased.
  static ZKActionStopEffect* create(unsigned audioId);
  ZKActionStopEffect* clone() const override;
  void update(float time) override;

 private:
  ZKActionStopEffect() = default;
  unsigned _audioId = 0;
};
