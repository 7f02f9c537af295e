#pragma once
// Changes the target's colour to a colour over a duration; ends exactly there.
#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class TintTo : public ActionInterval {
 public:
  // Autoreleased.
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  static TintTo* create(float duration, const Color3B& color);
  bool initWithDuration(float duration, const Color3B& color);

  TintTo* clone() const override;
  // None: an absolute colour has no opposite.
  TintTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;
  void update(float time) override;

 protected:
  TintTo() = default;
  Color3B _from;
  Color3B _to;
};

}  // namespace engine
