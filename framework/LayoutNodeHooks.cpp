#include "framework/LayoutNodeHooks.h"

LayoutNodeHooks& LayoutNodeHooks::get() {
  static LayoutNodeHooks hooks;
  return hooks;
}
