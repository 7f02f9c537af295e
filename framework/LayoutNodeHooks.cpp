/*
 * The hooks are built on first use by running the skeleton installer once.
 */
#include "framework/LayoutNodeHooks.h"

#include "framework/ZKSkeletonAnimation.h"

LayoutNodeHooks& LayoutNodeHooks::get() {
  static LayoutNodeHooks hooks = [] {
    LayoutNodeHooks made;
    ZKSkeletonAnimation::installLayoutHooks(made);
    return made;
  }();
  return hooks;
}
