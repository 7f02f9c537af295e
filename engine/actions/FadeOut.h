#pragma once
// Fades the target to full transparency (0) over a duration, from its opacity when started.
#include "engine/actions/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
 public:
  // Autoreleased.
  static FadeOut* create(float duration);

  FadeOut* clone() const override;
  // A FadeIn of the same duration. Autoreleased.
  FadeTo* reverse() const override;

 protected:
  FadeOut() = default;
};

}  // namespace engine
