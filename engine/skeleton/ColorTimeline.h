/*
 * Declares the timeline that drives one slot's colour: setKey stores a time and a colour, the
 * curves shape the change between keys, and alpha sets how far the slot moves.
 */
#pragma once
// A slot's colour and alpha, keyed as absolute values.
#include "engine/base/Types.h"
#include "engine/skeleton/KeyframeCurves.h"
#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

class ColorTimeline : public Timeline {
 public:
  ColorTimeline(int slotIndex, int keyCount);

  void setKey(int key, float time, const Color4F& color);
  KeyframeCurves& getCurves() { return _curves; }

  void apply(Skeleton& skeleton, float time, float alpha) const override;
  void mixToSetup(Skeleton& skeleton, float alpha) const override;

 private:
  std::vector<Color4F> _colors;
  KeyframeCurves _curves;
};

}  // namespace engine::skeleton
