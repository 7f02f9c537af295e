/*
 * Keeps one table, empty until installed; install and reset assign over it, so references from
 * get() stay valid.
 */
#include "framework/utils/ZKUtilsHooks.h"

ZKUtilsHooks& ZKUtilsHooks::get() {
  static ZKUtilsHooks hooks;
  return hooks;
}

void ZKUtilsHooks::install(ZKUtilsHooks hooks) { get() = std::move(hooks); }

void ZKUtilsHooks::reset() { get() = ZKUtilsHooks(); }
