/*
 * Cuts sprite-shaped holes out of background sprites by drawing both into an off-screen texture.
 * Setup fixes the path by mode: mode 0 gives the texture a stencil attachment and leaves the
 * composing to draw on each visit, while other modes erase once during setup, after which draw
 * returns at once. Both paths read the two sprite lists, which the setters append to. The GL state
 * changes travel through the renderer's queue together with the sprites, so the order in which
 * draw queues them is what makes the hole.
 */
#include "game/toolkit/HStencilNode.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"

using engine::Sprite;
using engine::Vec2;

namespace {

// Only stencil pixels more solid than this cut the hole.
constexpr float kAlphaThreshold = 0.1f;
constexpr int kRenderTextureZOrder = 100;

void logStencil(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "HStencilNode", "%s: %s", operation, message.c_str());
}

void renderNow() {
  if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer()) renderer->render();
}

}  // namespace

// A failed setup deletes the half-built node here, before autorelease, so the caller gets either a
// ready node or null.
HStencilNode* HStencilNode::createStencil(float width, float height, Sprite* background, Sprite* stencil, int mode) {
  auto* node = new HStencilNode();
  if (!node->initStencil(width, height, background, stencil, mode)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

HStencilNode::~HStencilNode() = default;

bool HStencilNode::initStencil(float width, float height, Sprite* background, Sprite* stencil, int mode) {
  if (!background || !stencil) {
    logStencil("createStencil", "a background and a stencil sprite are needed");
    return false;
  }
  // The size is truncated to whole pixels before the check: 100.9 gives 100, while 0.5 gives 0 and
  // is refused.
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (w < 1 || h < 1) {
    logStencil("createStencil", "a composition of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    return false;
  }
  if (!Node::init()) return false;
  _mode = mode;
  _size = engine::Size(width, height);
  _background = background;

  // Mode 0 needs the depth-stencil attachment because draw marks the holes in the stencil buffer.
  // The other modes cut with blending alone and do without it.
  engine::RenderTexture* rt =
      mode == 0 ? engine::RenderTexture::create(w, h, engine::Texture2D::PixelFormat::RGBA4444,
                                                engine::RenderTexture::DEPTH24_STENCIL8)
                : engine::RenderTexture::create(w, h);
  if (!rt) {
    logStencil("createStencil", "no render texture");
    return false;
  }
  rt->getTexture()->setAntiAliasTexParameters();
  _renderTexture = rt;
  // Only the background is centred here. The stencil keeps the position the caller gave it.
  background->setPosition(width / 2, height / 2);
  _bgList.emplace_back(background);
  _stencilList.emplace_back(stencil);

  if (mode != 0) {
    // The stencil keeps what lies outside its solid pixels and erases what lies under them.
    stencil->setBlendFunc(engine::BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA});
    rt->beginWithClear(0, 0, 0, 0);
    background->visit();
    stencil->visit();
    rt->end();
  } else {
    rt->setAnchorPoint(Vec2(0.5f, 0.5f));
    _alphaTest = engine::GLProgramState::create(engine::GLProgramCache::getInstance()->getGLProgram(
        engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));
    if (_alphaTest) _alphaTest->setUniformFloat(engine::GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, kAlphaThreshold);
    rt->beginWithClear(0, 0, 0, 0);
    for (auto& s : _stencilList) s->visit();
    rt->end();
  }
  // The visits above only queue their drawing. Rendering now puts the picture into the texture
  // before the node is handed out, which matters most outside mode 0, where draw never composes it
  // again.
  renderNow();
  addChild(rt, kRenderTextureZOrder);
  return true;
}

void HStencilNode::setBgSprite(Sprite* sprite, const Vec2& position) {
  if (!sprite) {
    if (_bgList.empty()) {
      logStencil("setBgSprite", "no background to copy");
      return;
    }
    sprite = Sprite::createWithTexture(_bgList.front()->getTexture());
    if (!sprite) return;
    // With one background in the list the copy gets tag 2, with two it gets tag 3. A sprite passed
    // in by the caller keeps its own tag.
    sprite->setTag(static_cast<int>(_bgList.size()) + 1);
  }
  sprite->setPosition(position);
  _bgList.emplace_back(sprite);
}

void HStencilNode::setStencil(Sprite* sprite, const Vec2& position) {
  if (!sprite) {
    if (_stencilList.empty()) {
      logStencil("setStencil", "no stencil to copy");
      return;
    }
    sprite = Sprite::createWithTexture(_stencilList.front()->getTexture());
    if (!sprite) return;
    // The blending is copied so that a copy of an erasing stencil erases too. A sprite passed in
    // keeps the blending it came with.
    sprite->setBlendFunc(_stencilList.front()->getBlendFunc());
  }
  sprite->setPosition(position);
  _stencilList.emplace_back(sprite);
}

void HStencilNode::drawBegin() {
  if (_renderTexture) _renderTexture->begin();
}

void HStencilNode::drawBeginClear() {
  if (_renderTexture) _renderTexture->beginWithClear(0, 0, 0, 0);
}

void HStencilNode::drawEnd() {
  if (_renderTexture) _renderTexture->end();
}

void HStencilNode::onEnter() { Node::onEnter(); }

void HStencilNode::onEnterTransitionDidFinish() { Node::onEnterTransitionDidFinish(); }

void HStencilNode::onExit() { Node::onExit(); }

// Gives a sprite and its descendants the one shared alpha-test state. Draw repeats this each time,
// so stencils or children added since the last frame get it too.
void HStencilNode::useAlphaTest(engine::Node* node) {
  if (!_alphaTest) return;
  node->setGLProgramState(_alphaTest.get());
  for (engine::Node* child : node->getChildren()) useAlphaTest(child);
}

void HStencilNode::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  if (_mode != 0 || !_renderTexture || !renderer) return;
  for (auto& s : _stencilList) useAlphaTest(s.get());

  // Clears depth to 1 and stencil to 0, so that no mark is left from the previous frame and a
  // moved stencil leaves no old hole.
  _renderTexture->beginWithClear(0, 0, 0, 0, 1, 0);
  // The stencils never pass: each solid fragment writes 1 into the stencil buffer, no colour.
  _markCommand.init(_globalZOrder, transform, flags);
  _markCommand.func = [] {
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    // The test fails for each fragment, so no colour is written, and the first operation below,
    // the one for a failed test, stores the reference value 1. Fragments dropped by the alpha test
    // never get that far and leave 0.
    glStencilFunc(GL_NEVER, 1, 0xFF);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
  };
  // The renderer gets the address of a member and runs it later, so the command has to outlive
  // this call. A local one would be gone by then.
  renderer->addCommand(&_markCommand);
  for (auto& s : _stencilList) s->visit();
  // The backgrounds show wherever no stencil marked the buffer.
  _backgroundCommand.init(_globalZOrder, transform, flags);
  // Marked pixels hold 1 and fail, unmarked ones hold 0 and pass. The replace operation is still
  // set, but a failing pixel only gets the 1 it already has, so overlapping backgrounds do not
  // change the mask.
  _backgroundCommand.func = [] { glStencilFunc(GL_NOTEQUAL, 1, 0xFF); };
  renderer->addCommand(&_backgroundCommand);
  for (auto& s : _bgList) s->visit();
  _renderTexture->end();
  _offCommand.init(_globalZOrder, transform, flags);
  // Queued last, after the backgrounds. Without it the stencil test would stay on for whatever is
  // drawn next.
  _offCommand.func = [] { glDisable(GL_STENCIL_TEST); };
  renderer->addCommand(&_offCommand);
}
