// Fuzz target: particle property lists made into running systems.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::FrameAtEnd frame;
  const std::string path = fuzz_support::writeInput(data, size, "particle.plist");
  engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(path);
  if (!system) return 0;
  engine::Director::getInstance()->getRunningScene()->addChild(system);
  // Ten frames of 1/60 s give the system about 0.17 s to emit and move particles; one frame would
  // barely start it.
  fuzz_support::stepFrames(10);
  // A system that is still running would otherwise be stepped along with later inputs.
  system->removeFromParent();
  return 0;
}
