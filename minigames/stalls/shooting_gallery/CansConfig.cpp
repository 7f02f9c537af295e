#include "minigames/stalls/shooting_gallery/CansConfig.h"

CansConfig* CansConfig::create() {
  auto* config = new CansConfig();
  config->autorelease();
  return config;
}
