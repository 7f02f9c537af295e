#pragma once
// Hides the node given at creation (not the action's target). The node is retained.
// Instant: acts once when a sequence reaches it. Main thread only.
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class ZKActionHide : public engine::ActionInstant {
 public:
  // Autoreleased.
  static ZKActionHide* create(engine::Node* node);
  ZKActionHide* clone() const override;
  void update(float time) override;

 private:
  ZKActionHide() = default;
  engine::RefPtr<engine::Node> _node;
};
