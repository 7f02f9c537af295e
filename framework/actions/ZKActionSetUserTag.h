#pragma once
// setUserTag(tag) on the target's mixin; nothing on a plain node.
// Instant: acts once when a sequence reaches it. Main thread only.
#include "engine/actions/Action.h"

namespace engine {
class Node;
}

class ZKActionSetUserTag : public engine::ActionInstant {
 public:
  // Autoreleased.
  static ZKActionSetUserTag* create(float tag);
  ZKActionSetUserTag* clone() const override;
  void update(float time) override;

 private:
  ZKActionSetUserTag() = default;
  float _tag = 0;
};
