/*
 * Makes empty layer records; whoever keeps one must retain it.
 */
#include "engine/nodes/TMXLayerInfo.h"

namespace engine {

TMXLayerInfo* TMXLayerInfo::create() {
  auto* l = new TMXLayerInfo();
  l->autorelease();
  return l;
}

}  // namespace engine
