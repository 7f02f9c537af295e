#pragma once
// setEnabled(enabled, recursive) on the target's mixin; nothing on a plain node.
// Instant: acts once when a sequence reaches it. Main thread only.
#include "engine/actions/Action.h"

namespace engine {
class Node;
}

class ZKActionSetEnabled : public engine::ActionInstant {
 public:
  // Autoreleased.
  static ZKActionSetEnabled* create(bool enabled, bool recursive);
  ZKActionSetEnabled* clone() const override;
  void update(float time) override;

 private:
  ZKActionSetEnabled() = default;
  bool _enabled = true;
  bool _recursive = false;
};
