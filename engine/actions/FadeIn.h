#pragma once
// Fades the target to full opacity (255) over a duration, from its opacity when started.
#include "engine/actions/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
 public:
  // Autoreleased.
  static FadeIn* create(float duration);

  FadeIn* clone() const override;
  // A FadeOut of the same duration. Autoreleased.
  FadeTo* reverse() const override;

 protected:
  FadeIn() = default;
};

}  // namespace engine
