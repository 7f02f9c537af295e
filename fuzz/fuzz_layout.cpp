// Fuzz target: UI-editor layouts of both generations read and built.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::FrameAtEnd frame;
  // The layout reader takes a path, so the bytes go through a file.
  const std::string path = fuzz_support::writeInput(data, size, "layout.json");
  ZKLayerJson* layout = ZKLayerJson::create(path);
  if (!layout) return 0;
  engine::Director::getInstance()->getRunningScene()->addChild(layout);
  // The input need not contain these names; the look-ups run for found and missing nodes alike,
  // and their results are dropped.
  for (const char* name : {"bg", "button", "Panel", "title"}) layout->getSubNode(name);
  fuzz_support::stepFrames(3);
  // The scene outlives this input, so the layout must not stay in it.
  layout->removeFromParent();
  return 0;
}
