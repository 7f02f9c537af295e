/*
 * Builds a target's record with its life flags still false and leaves it autoreleased.
 */
#include "minigames/stalls/shooting_gallery/targetConfig.h"

targetConfig* targetConfig::create(int id, P006GoodType kind, int score) {
  auto* config = new targetConfig();
  config->id = id;
  config->kind = kind;
  config->score = score;
  config->autorelease();
  return config;
}
