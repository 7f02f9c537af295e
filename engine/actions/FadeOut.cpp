/*
 * Runs as a FadeTo whose end opacity is fixed at 0; copying and reversing carry over just the
 * duration.
 */
#include "engine/actions/FadeOut.h"

#include "engine/actions/FadeIn.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initWithDuration(duration, 0);
  a->autorelease();
  return a;
}

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

}  // namespace engine
