#pragma once
// The particle system drawn as one textured quad per living particle (centred on it, its size,
// turned by its spin), in one batch, tinted by each particle's colour and the node's displayed
// colour and opacity. Main thread only.
#include <string>
#include <vector>

#include "engine/nodes/ParticleSystem.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/VertexTypes.h"

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
 public:
  // Autoreleased; null with one log line when the list is missing or malformed or has no picture.
  static ParticleSystemQuad* create(const std::string& plistFile);
  // Autoreleased empty system of `count` particles (no picture: white squares).
  static ParticleSystemQuad* createWithTotalParticles(int count);

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  ParticleSystemQuad() = default;

 private:
  std::vector<V3F_C4B_T2F_Quad> _quads;
  QuadCommand _command;
};

}  // namespace engine
