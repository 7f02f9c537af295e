/*
 * Fills the shared skeleton hooks on first use; later calls return that same object.
 */
#include "framework/layout/LayoutNodeHooks.h"

#include "framework/skeleton/ZKSkeletonAnimation.h"

LayoutNodeHooks& LayoutNodeHooks::get() {
  static LayoutNodeHooks hooks = [] {
    LayoutNodeHooks made;
    ZKSkeletonAnimation::installLayoutHooks(made);
    return made;
  }();
  return hooks;
}
