/*
 * Fades a slot's colour between keys. apply interpolates from the found key to the next through
 * the curve, then blends the slot's present colour towards that target by alpha; mixToSetup does
 * the last step with the setup colour as target.
 */
#include "engine/skeleton/ColorTimeline.h"

#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/Slot.h"

namespace engine::skeleton {
namespace {

// The factor is not clamped, so a curve that overshoots carries the colour past its keys.
Color4F lerp(const Color4F& a, const Color4F& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

ColorTimeline::ColorTimeline(int slotIndex, int keyCount)
    : Timeline(Type::Color, slotIndex), _colors(static_cast<size_t>(keyCount)), _curves(keyCount) {
  _times.resize(static_cast<size_t>(keyCount));
}

void ColorTimeline::setKey(int key, float time, const Color4F& color) {
  _times[static_cast<size_t>(key)] = time;
  _colors[static_cast<size_t>(key)] = color;
}

void ColorTimeline::apply(Skeleton& skeleton, float time, float alpha) const {
  int key = findKey(time);
  if (key < 0) return;
  size_t k = static_cast<size_t>(key);
  Color4F target = _colors[k];
  if (k + 1 < _times.size()) target = lerp(target, _colors[k + 1], _curves.apply(key, keyFraction(key, time)));
  Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTargetIndex())];
  // The setup colour plays no part here: red 0.2 with target 1 at alpha 0.5 becomes 0.6.
  slot.color = alpha >= 1 ? target : lerp(slot.color, target, alpha);
}

void ColorTimeline::mixToSetup(Skeleton& skeleton, float alpha) const {
  Slot& slot = *skeleton.getSlots()[static_cast<size_t>(getTargetIndex())];
  slot.color = alpha >= 1 ? slot.getData().color : lerp(slot.color, slot.getData().color, alpha);
}

}  // namespace engine::skeleton
