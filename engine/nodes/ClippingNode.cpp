/*
 * Queues a group of render commands that mark the stencil node's pixels in one bit of the stencil
 * buffer and then draw the children where that bit is set. visit() runs while the scene is walked
 * and only fills the queue; the three callbacks run later, when the renderer executes it. They
 * depend on the queued order: the first saves the GL state and takes a bit, the second switches
 * from marking to testing, and the last restores the stencil state and frees the bit.
 */
#include "engine/nodes/ClippingNode.h"

#include <functional>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
// Stencil bits in use by the clipping nodes being drawn (render time, nested).
int gLayer = -1;
bool gWarnedNoStencil = false;
bool gWarnedTooDeep = false;

// Covers the node itself and its whole subtree, so a stencil built of nested sprites is handled
// too.
void forEachSprite(Node* node, const std::function<void(Sprite*)>& fn) {
  if (auto* s = dynamic_cast<Sprite*>(node)) fn(s);
  for (Node* c : node->getChildren()) forEachSprite(c, fn);
}
}  // namespace

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
  auto* n = new ClippingNode();
  if (!n->init(stencil)) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

ClippingNode::~ClippingNode() {
  if (_stencil) _stencil->release();
  if (_alphaTestState) _alphaTestState->release();
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
  if (!Node::init()) return false;
  setStencil(stencil);
  _alphaThreshold = 1;
  _inverted = false;
  return true;
}

// The new stencil is retained before the old one is released. A swap while running sends the exit
// and enter callbacks that the two nodes would otherwise miss, and clearing the applied flag makes
// the next visit set up the alpha test on the new sprites.
void ClippingNode::setStencil(Node* stencil) {
  if (stencil == _stencil) return;
  if (stencil) stencil->retain();
  if (_stencil) {
    if (_running && _stencil->isRunning()) {
      _stencil->onExitTransitionDidStart();
      _stencil->onExit();
    }
    _stencil->release();
  }
  _stencil = stencil;
  _alphaTestApplied = false;
  if (_stencil && _running) {
    _stencil->onEnter();
    // During a transition this is left to onEnterTransitionDidFinish(), which reaches the stencil
    // later.
    if (isTransitionFinished()) _stencil->onEnterTransitionDidFinish();
  }
}

void ClippingNode::setAlphaThreshold(float threshold) {
  if (threshold == _alphaThreshold) return;
  if (threshold >= 1 && _alphaTestApplied && _stencil) {
    // Back to the whole geometry: the stencil's sprites take their own programs again.
    forEachSprite(_stencil, [](Sprite* s) { s->setGLProgram(nullptr); });
    _alphaTestApplied = false;
  }
  _alphaThreshold = threshold;
  // The stencil's sprites share this one state, so a change from 0.5 to 0.2 needs only the new
  // uniform value.
  if (_alphaTestState) _alphaTestState->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, threshold);
}

void ClippingNode::onEnter() {
  Node::onEnter();
  if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
  Node::onEnterTransitionDidFinish();
  if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
  if (_stencil) _stencil->onExitTransitionDidStart();
  Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
  if (_stencil) _stencil->onExit();
  Node::onExit();
}

// Called on each visit, but returns early once the flag is set. If the program is unavailable the
// flag stays unset and the next visit tries again.
void ClippingNode::applyAlphaTest() {
  if (_alphaThreshold >= 1 || _alphaTestApplied || !_stencil) return;
  if (!_alphaTestState) {
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP);
    if (!program) return;
    _alphaTestState = GLProgramState::create(program);
    _alphaTestState->retain();
  }
  _alphaTestState->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, _alphaThreshold);
  GLProgramState* state = _alphaTestState;
  forEachSprite(_stencil, [state](Sprite* s) { s->setGLProgramState(state); });
  _alphaTestApplied = true;
}

// Children with a negative local z are visited before the node's own draw() and the rest after it.
// The first loop stops at the first z that is not negative, so it needs the sorted order: with -2,
// -1, 0, 3 it visits two.
void ClippingNode::visitChildren(Renderer* renderer, uint32_t flags) {
  sortAllChildren();
  size_t i = 0;
  for (; i < _children.size() && _children[i]->getLocalZOrder() < 0; ++i)
    _children[i]->visit(renderer, _modelViewTransform, flags);
  draw(renderer, _modelViewTransform, flags);
  for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible || !renderer) return;
  if (!_stencil || !_stencil->isVisible()) {
    if (_inverted) Node::visit(renderer, parentTransform, parentFlags);
    return;
  }
  _modelViewTransform = parentTransform * getNodeToParentTransform();
  uint32_t flags = parentFlags | FLAGS_TRANSFORM_DIRTY;
  applyAlphaTest();

  // The group has a queue of its own, which keeps the callbacks together with whatever the stencil
  // and the children add between them.
  _groupCommand.init(_globalZOrder);
  renderer->addCommand(&_groupCommand);
  renderer->pushGroup(_groupCommand.getRenderQueueID());
  _beforeVisitCommand.init(_globalZOrder);
  _beforeVisitCommand.func = [this] { onBeforeVisit(); };
  renderer->addCommand(&_beforeVisitCommand);
  _stencil->visit(renderer, _modelViewTransform, flags);
  _afterDrawStencilCommand.init(_globalZOrder);
  _afterDrawStencilCommand.func = [this] { onAfterDrawStencil(); };
  renderer->addCommand(&_afterDrawStencilCommand);
  visitChildren(renderer, flags);
  _afterVisitCommand.init(_globalZOrder);
  _afterVisitCommand.func = [this] { onAfterVisit(); };
  renderer->addCommand(&_afterVisitCommand);
  renderer->popGroup();
}

void ClippingNode::onBeforeVisit() {
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  glGetBooleanv(GL_COLOR_WRITEMASK, _savedColorMask);
  _clipping = false;
  // Levels count from 0: with 8 bits, a gLayer of 7 means that all are taken, so a ninth nested
  // node is not clipped. gLayer stays as it is on this path, and _clipping left false tells the
  // later callbacks that no bit was taken.
  if (bits <= 0 || gLayer + 1 >= bits) {
    if (bits <= 0 && !gWarnedNoStencil) {
      gWarnedNoStencil = true;
      log(LogPriority::Warn, "engine", "ClippingNode: the target has no stencil buffer; drawing unclipped");
    } else if (bits > 0 && !gWarnedTooDeep) {
      gWarnedTooDeep = true;
      log(LogPriority::Warn, "engine", "ClippingNode: more than %d nested clipping nodes; drawing unclipped", bits);
    }
    // The stencil itself must not show.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    return;
  }
  _clipping = true;
  ++gLayer;
  _maskLayer = 1 << gLayer;
  _savedStencilEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
  glGetIntegerv(GL_STENCIL_WRITEMASK, &_savedWriteMask);
  glGetIntegerv(GL_STENCIL_FUNC, &_savedFunc);
  glGetIntegerv(GL_STENCIL_REF, &_savedRef);
  glGetIntegerv(GL_STENCIL_VALUE_MASK, &_savedValueMask);
  glGetIntegerv(GL_STENCIL_FAIL, &_savedFail);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_savedDepthFail);
  glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_savedDepthPass);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &_savedDepthWrite);

  glEnable(GL_STENCIL_TEST);
  // This level's bit: 0 everywhere (1 when inverted), then the stencil's pixels flip it.
  glStencilMask(static_cast<GLuint>(_maskLayer));
  // The write mask also limits glClear, so the bits of the enclosing levels survive and 0xFF sets
  // this level's bit alone.
  glClearStencil(_inverted ? 0xFF : 0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glClearStencil(0);
  glDepthMask(GL_FALSE);
  // The stencil writes its bit and no colour.
  glStencilFunc(GL_NEVER, _maskLayer, static_cast<GLuint>(_maskLayer));
  // GL_NEVER fails every fragment, so it is the first operation, the one for a failed stencil
  // test, that changes the bit.
  glStencilOp(_inverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
  if (!_clipping) {
    glColorMask(_savedColorMask[0], _savedColorMask[1], _savedColorMask[2], _savedColorMask[3]);
    return;
  }
  glDepthMask(_savedDepthWrite);
  // Children pass where this level's bit and every enclosing level's bit are set.
  GLuint levels = static_cast<GLuint>(_maskLayer | (_maskLayer - 1));
  // At the third level _maskLayer is 4 and levels is 4 | 3 = 7, so a pixel needs all three lowest
  // bits.
  glStencilFunc(GL_EQUAL, static_cast<GLint>(levels), levels);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Lowers gLayer only where onBeforeVisit() raised it, which keeps the count balanced when some
// nested nodes are not clipped.
void ClippingNode::onAfterVisit() {
  if (!_clipping) return;
  glStencilFunc(static_cast<GLenum>(_savedFunc), _savedRef, static_cast<GLuint>(_savedValueMask));
  glStencilOp(static_cast<GLenum>(_savedFail), static_cast<GLenum>(_savedDepthFail),
              static_cast<GLenum>(_savedDepthPass));
  glStencilMask(static_cast<GLuint>(_savedWriteMask));
  if (!_savedStencilEnabled) glDisable(GL_STENCIL_TEST);
  --gLayer;
  _clipping = false;
}

}  // namespace engine
