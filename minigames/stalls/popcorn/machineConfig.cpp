/*
 * Makes the machine's record, which lasts only if something retains it.
 */
#include "minigames/stalls/popcorn/machineConfig.h"

machineConfig* machineConfig::create() {
  auto* config = new machineConfig();
  config->autorelease();
  return config;
}
