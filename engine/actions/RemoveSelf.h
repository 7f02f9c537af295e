#pragma once
// Removes the target from its parent at once (with cleanup unless told otherwise, which
// stops the target's actions, this one included). Safe inside sequences and the manager's
// walk: the target stays alive until the walk ends. A target without a parent stays as it is.
#include "engine/actions/Action.h"

namespace engine {

class RemoveSelf : public ActionInstant {
 public:
  // Autoreleased.
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup);

  RemoveSelf* clone() const override;
  void update(float time) override;

 protected:
  RemoveSelf() = default;
  bool _cleanup = true;
};

}  // namespace engine
