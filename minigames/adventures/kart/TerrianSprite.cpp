/*
 * Draws a textured triangle strip whose vertices a subclass rebuilds in updateTriangles. Setup
 * retains the texture, attaches the shader program, then fills the vertices. When drawn, the strip
 * queues a custom command, and its callback onDraw issues the GL call from the shared positions
 * list.
 */
#include "minigames/adventures/kart/TerrianSprite.h"

#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace {
// Clearing the lowest set bit leaves zero only for a power of two: 256 & 255 is 0, 300 & 299 is
// 296.
bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }
}  // namespace

TerrianSprite::~TerrianSprite() {
  if (data.texture) data.texture->release();
}

bool TerrianSprite::init(const std::vector<engine::Vec2>& points, const textData& d, const std::string& vertexFile,
                         const std::string& fragmentFile) {
  winSize = engine::Director::getInstance()->getWinSize();
  data = d;
  if (!data.texture) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "TerrianSprite", "no texture");
    return false;
  }
  // Retained before Node::init can fail, so the release in the destructor is matched on that path
  // too.
  data.texture->retain();
  if (!Node::init()) return false;
  // The shader comes first because updateTriangles can set its vertex attribute only on an
  // existing program state.
  initShader(data.texture, vertexFile, fragmentFile);
  updateTriangles(points);
  return true;
}

bool TerrianSprite::initShader(engine::Texture2D* texture, const std::string& vertexFile,
                               const std::string& fragmentFile) {
  repeating = powerOfTwo(texture->getPixelsWide()) && powerOfTwo(texture->getPixelsHigh());
  // GLES2 refuses to repeat a texture that is not power-of-two: such a strip clamps.
  const unsigned wrap = repeating ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  if (!repeating)
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "TerrianSprite",
                "a terrain texture that is not power-of-two is clamped, not repeated");
  texture->setTexParameters({GL_LINEAR, GL_LINEAR, wrap, wrap});
  engine::GLProgram* program = engine::GLProgram::createWithFilenames(vertexFile, fragmentFile);
  if (!program) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "TerrianSprite",
                ("the shader " + vertexFile + " could not be built").c_str());
    return false;
  }
  engine::GLProgramState* state = engine::GLProgramState::create(program);
  state->setUniformTexture("u_terrain", texture);
  state->setUniformVec2("u_texSize", engine::Vec2(texture->getContentSizeInPixels().width,
                                                  texture->getContentSizeInPixels().height));
  setGLProgramState(state);
  return true;
}

// The two arguments act differently: x replaces the position, y is subtracted from it. From y 100,
// setOffset(5, 10) gives (5, 90), and a second such call gives (5, 80).
void TerrianSprite::setOffset(float x, float y) {
  setPositionX(x);
  setPositionY(getPositionY() - y);
}

void TerrianSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  if (!renderer) return;  // a frame that is not drawn
  lastRenderer = renderer;
  command.init(_globalZOrder, transform, flags);
  // The transform is captured by value because the callback may run after this call's reference
  // has ended.
  command.func = [this, transform, flags] { onDraw(transform, flags); };
  renderer->addCommand(&command);
}

void TerrianSprite::onDraw(const engine::Mat4& transform, uint32_t) {
  engine::GLProgramState* state = getGLProgramState();
  if (!state || positions.empty()) return;
  state->apply(transform);
  // Each vertex after the second adds a triangle, so three points with two vertices each give six
  // vertices and four triangles.
  glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(positions.size()));
  if (lastRenderer) {
    lastRenderer->addDrawnBatches(1);
    lastRenderer->addDrawnVertices(positions.size());
  }
}
