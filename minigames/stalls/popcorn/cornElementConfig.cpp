/*
 * Makes kernel records that the autorelease pool frees unless a sprite retains them.
 */
#include "minigames/stalls/popcorn/cornElementConfig.h"

cornElementConfig* cornElementConfig::create() {
  auto* record = new cornElementConfig();
  record->autorelease();
  return record;
}

cornElementConfig::~cornElementConfig() = default;
