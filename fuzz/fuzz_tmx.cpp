// Fuzz target: tile maps read, built into layers and queried.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/TMXMapInfo.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/nodes/TMXLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::FrameAtEnd frame;
  const std::string xml(fuzz_support::text(data, size));
  // Parses the map on its own first, so the reader is exercised even when no map can be built from
  // it.
  engine::TMXMapInfo::createWithXML(xml, FUZZ_ASSETS "/nodes2/");  // autoreleased
  engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(xml, FUZZ_ASSETS "/nodes2/");
  if (!map) return 0;
  engine::Director::getInstance()->getRunningScene()->addChild(map);
  for (engine::Node* child : map->getChildren())
    if (auto* layer = dynamic_cast<engine::TMXLayer*>(child)) {
      const engine::Size s = layer->getLayerSize();
      // Takes the first column, the last and one past the end: a width of 10 gives 0, 9 and 10. A
      // width of 0 gives -1 as well, so the queries must cope with places outside the layer.
      for (float x : {0.0f, s.width - 1, s.width}) {
        layer->getTileGIDAt(engine::Vec2(x, 0));
        // Pairs each column with the last row, while the tile query above stays on row 0.
        layer->getPositionAt(engine::Vec2(x, s.height - 1));
      }
    }
  // The frame runs while the map is still in the scene, so its layers are visited too.
  fuzz_support::stepFrames(1);
  map->removeFromParent();
  return 0;
}
