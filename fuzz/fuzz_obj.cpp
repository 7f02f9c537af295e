// Fuzz target: Wavefront meshes read into the 3D sprite.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/Mesh.h"
#include "engine/nodes/Sprite3D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::FrameAtEnd frame;
  const std::string path = fuzz_support::writeInput(data, size, "model.obj");
  std::vector<engine::Mesh*> meshes;
  // The mesh reader runs on its own first, so it is exercised even when no sprite comes of the
  // file. The vector holds plain pointers, and the meshes are freed by the frame that ends this
  // input.
  engine::Mesh::loadObj(path, &meshes);  // autoreleased
  engine::Sprite3D* sprite = engine::Sprite3D::create(path);
  if (!sprite) return 0;
  engine::Director::getInstance()->getRunningScene()->addChild(sprite);
  fuzz_support::stepFrames(1);
  // Detached so that meshes do not pile up in the shared scene.
  sprite->removeFromParent();
  return 0;
}
