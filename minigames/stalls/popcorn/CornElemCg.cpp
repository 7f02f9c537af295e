/*
 * Builds one kernel's record; whoever keeps it must retain it.
 */
#include "minigames/stalls/popcorn/CornElemCg.h"

CornElemCg* CornElemCg::create(int id) {
  auto* config = new CornElemCg();
  config->id = id;
  config->autorelease();
  return config;
}
