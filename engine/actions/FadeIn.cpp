/*
 * Runs as a FadeTo whose end opacity is fixed at 255, so copies and reverses need just the
 * duration.
 */
#include "engine/actions/FadeIn.h"

#include "engine/actions/FadeOut.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initWithDuration(duration, 255);
  a->autorelease();
  return a;
}

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }

FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

}  // namespace engine
