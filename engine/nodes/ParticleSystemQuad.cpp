/*
 * Draws a particle system as one textured quad per living particle. The base class does the
 * loading and simulation; draw reads its particle array, builds corners, colours and texture
 * coordinates in _quads, and hands them to the renderer in a single command. The quads are rebuilt
 * on each draw, so nothing has to be kept in step between update and draw.
 */
#include "engine/nodes/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
  auto* p = new ParticleSystemQuad();
  if (!p->initWithFile(plistFile)) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int count) {
  auto* p = new ParticleSystemQuad();
  if (!p->initWithTotalParticles(count)) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || _particleCount == 0) return;
  GLProgramState* state =
      GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
  if (!state) return;
  // Sized to the living particles only, which are the first entries of the particle array.
  _quads.resize(static_cast<size_t>(_particleCount));
  const float opacity = _displayedOpacity / 255.0f;
  const Color4F tint(_displayedColor);
  for (int i = 0; i < _particleCount; ++i) {
    const Particle& p = _particles[i];
    float a = std::min(1.0f, std::max(0.0f, p.color.a)) * opacity;
    // For a premultiplied picture the colour channels are scaled by alpha too: full white at alpha
    // 0.5 becomes 128 in all four channels, while otherwise only alpha becomes 128.
    float m = _opacityModifyRGB ? a : 1.0f;
    auto ch = [&](float c, float t) {
      return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, c)) * t * m * 255.0f));
    };
    Color4B c(ch(p.color.r, tint.r), ch(p.color.g, tint.g), ch(p.color.b, tint.b),
              static_cast<uint8_t>(std::lround(a * 255.0f)));
    Vec2 pos = drawPositionOf(p);
    float h = p.size / 2;
    V3F_C4B_T2F_Quad& q = _quads[i];
    if (p.rotation != 0) {
      // Negated because the corner formula turns counterclockwise for positive angles, while a
      // particle's rotation counts the other way. This also undoes the minus sign that
      // initParticle puts on a flight direction.
      float r = -degreesToRadians(p.rotation);
      float cr = std::cos(r), sr = std::sin(r);
      auto corner = [&](float x, float y) { return Vec3(pos.x + x * cr - y * sr, pos.y + x * sr + y * cr, 0); };
      q.bl.vertices = corner(-h, -h);
      q.br.vertices = corner(h, -h);
      q.tl.vertices = corner(-h, h);
      q.tr.vertices = corner(h, h);
    } else {
      q.bl.vertices = Vec3(pos.x - h, pos.y - h, 0);
      q.br.vertices = Vec3(pos.x + h, pos.y - h, 0);
      q.tl.vertices = Vec3(pos.x - h, pos.y + h, 0);
      q.tr.vertices = Vec3(pos.x + h, pos.y + h, 0);
    }
    q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = c;
    // The vertical texture coordinate runs downwards, 0 at the top corners and 1 at the bottom
    // ones.
    q.tl.texCoords = {0, 0};
    q.tr.texCoords = {1, 0};
    q.bl.texCoords = {0, 1};
    q.br.texCoords = {1, 1};
  }
  _command.init(_globalZOrder, _texture, state, _blendFunc, _quads.data(), _particleCount, transform, flags);
  renderer->addCommand(&_command);
}

}  // namespace engine
