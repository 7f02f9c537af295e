#pragma once
// Makes the target visible at once.
#include "engine/actions/Action.h"

namespace engine {

class Show : public ActionInstant {
 public:
  // Autoreleased.
  static Show* create();

  Show* clone() const override;
  // A Hide. Autoreleased.
  ActionInstant* reverse() const override;
  void update(float time) override;

 protected:
  Show() = default;
};

}  // namespace engine
