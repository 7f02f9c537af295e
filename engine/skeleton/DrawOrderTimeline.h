#pragma once
// The order in which slots are drawn, keyed as full orders of slot indices (empty for the setup order).
#include <vector>

#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class DrawOrderTimeline : public Timeline {
 public:
  explicit DrawOrderTimeline(int keyCount);

  // `order` holds every slot index once, or is empty for the setup order.
  void setKey(int key, float time, std::vector<int> order);

  void apply(Skeleton& skeleton, float time, float alpha) const override;
  void mixToSetup(Skeleton& skeleton, float alpha) const override;

 private:
  std::vector<std::vector<int>> _orders;
};

}  // namespace engine::skeleton
