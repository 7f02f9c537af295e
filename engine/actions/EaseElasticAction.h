#pragma once
// Elastic easings (in, out, in-out) with a period: the length of one oscillation in progress
// units (0.3 by default; 0.45 suits the in-out curve).
#include "engine/actions/ActionEase.h"

namespace engine {

enum class EaseElasticKind { In, Out, InOut };

template <EaseElasticKind Kind>
class EaseElasticAction : public ActionEase {
 public:
  // Autoreleased; null (with a log line) for a null action.
  static EaseElasticAction* create(ActionInterval* action, float period = 0.3f);
  bool initWithAction(ActionInterval* action, float period);

  EaseElasticAction* clone() const override;
  // In <-> out with the same period over the inner reverse; none without one. Autoreleased.
  ActionEase* reverse() const override;
  void update(float time) override;

  float getPeriod() const { return _period; }
  void setPeriod(float period) { _period = period; }

 protected:
  EaseElasticAction() = default;
  float _period = 0.3f;
};

using EaseElasticIn = EaseElasticAction<EaseElasticKind::In>;
using EaseElasticOut = EaseElasticAction<EaseElasticKind::Out>;
using EaseElasticInOut = EaseElasticAction<EaseElasticKind::InOut>;

extern template class EaseElasticAction<EaseElasticKind::In>;
extern template class EaseElasticAction<EaseElasticKind::Out>;
extern template class EaseElasticAction<EaseElasticKind::InOut>;

}  // namespace engine
