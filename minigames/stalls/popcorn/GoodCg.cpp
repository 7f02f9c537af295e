/*
 * Builds one flavouring's record; whoever keeps it must retain it.
 */
#include "minigames/stalls/popcorn/GoodCg.h"

GoodCg* GoodCg::create(int id) {
  auto* config = new GoodCg();
  config->id = id;
  config->autorelease();
  return config;
}
