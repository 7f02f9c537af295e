/*
 * Makes the pot's record, which lasts only if something retains it.
 */
#include "minigames/stalls/popcorn/bowlConfig.h"

bowlConfig* bowlConfig::create() {
  auto* config = new bowlConfig();
  config->autorelease();
  return config;
}
