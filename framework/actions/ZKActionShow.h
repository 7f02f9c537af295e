#pragma once
// Shows the node given at creation (not the action's target). The node is retained.
// Instant: acts once when a sequence reaches it. Main thread only.
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class ZKActionShow : public engine::ActionInstant {
 public:
  // Autoreleased.
  static ZKActionShow* create(engine::Node* node);
  ZKActionShow* clone() const override;
  void update(float time) override;

 private:
  ZKActionShow() = default;
  engine::RefPtr<engine::Node> _node;
};
