/*
 * Rewrites the skeleton's draw order from the key in force. Orders are stored as slot indices, so
 * one timeline can pose different skeletons, and apply turns them into that skeleton's own slot
 * pointers.
 */
#include "engine/skeleton/DrawOrderTimeline.h"

#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

DrawOrderTimeline::DrawOrderTimeline(int keyCount) : Timeline(Type::DrawOrder, 0), _orders(static_cast<size_t>(keyCount)) {
  _times.resize(static_cast<size_t>(keyCount));
}

void DrawOrderTimeline::setKey(int key, float time, std::vector<int> order) {
  _times[static_cast<size_t>(key)] = time;
  _orders[static_cast<size_t>(key)] = std::move(order);
}

void DrawOrderTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
  if (alpha < 0.5f) return;
  int key = findKey(time);
  if (key < 0) return;
  const auto& order = _orders[static_cast<size_t>(key)];
  auto& drawOrder = skeleton.getDrawOrder();
  const auto& slots = skeleton.getSlots();
  // An order of another length cannot fill the list exactly, so it too gives the setup order.
  if (order.empty() || order.size() != drawOrder.size()) {
    skeleton.setDrawOrderToSetupPose();
    return;
  }
  // An order of 2, 0, 1 puts slot 2 first; the slot list itself keeps its order.
  for (size_t i = 0; i < order.size(); ++i) drawOrder[i] = slots[static_cast<size_t>(order[i])].get();
}

void DrawOrderTimeline::mixToSetup(Skeleton& skeleton, float alpha) const {
  if (alpha >= 0.5f) skeleton.setDrawOrderToSetupPose();
}

}  // namespace engine::skeleton
