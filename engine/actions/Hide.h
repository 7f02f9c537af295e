#pragma once
// Hides the target at once.
#include "engine/actions/Action.h"

namespace engine {

class Hide : public ActionInstant {
 public:
  // Autoreleased.
  static Hide* create();

  Hide* clone() const override;
  // A Show. Autoreleased.
  ActionInstant* reverse() const override;
  void update(float time) override;

 protected:
  Hide() = default;
};

}  // namespace engine
