#pragma once
// Power easings with a rate: in = t^rate, out = t^(1/rate), in-out = the in curve on the first
// half mirrored on the second. A rate of 1 is linear.
#include "engine/actions/ActionEase.h"

namespace engine {

enum class EaseRateKind { In, Out, InOut };

template <EaseRateKind Kind>
class EaseRateAction : public ActionEase {
 public:
  // Autoreleased; null (with a log line) for a null action.
  static EaseRateAction* create(ActionInterval* action, float rate);
  bool initWithAction(ActionInterval* action, float rate);

  EaseRateAction* clone() const override;
  // In <-> out with the same rate over the inner reverse; none without one. Autoreleased.
  ActionEase* reverse() const override;
  void update(float time) override;

  float getRate() const { return _rate; }
  void setRate(float rate) { _rate = rate; }

 protected:
  EaseRateAction() = default;
  float _rate = 1;
};

using EaseIn = EaseRateAction<EaseRateKind::In>;
using EaseOut = EaseRateAction<EaseRateKind::Out>;
using EaseInOut = EaseRateAction<EaseRateKind::InOut>;

extern template class EaseRateAction<EaseRateKind::In>;
extern template class EaseRateAction<EaseRateKind::Out>;
extern template class EaseRateAction<EaseRateKind::InOut>;

}  // namespace engine
