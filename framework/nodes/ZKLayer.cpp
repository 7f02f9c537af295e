#include "framework/nodes/ZKLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/GLView.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"

using engine::Node;
using engine::Rect;

namespace {
// Sets the scissor to `box` clamped to the viewport first: a box in floats may reach past what a
// GL integer holds (a huge clip area, a huge scale), and such a cast is undefined. Outside the
// viewport nothing is drawn anyway.
void scissorInside(const Rect& box, const int viewport[4]) {
  // Whole pixels as a plain cast would give them, then cut to the viewport.
  double x = std::trunc(double(box.origin.x)), y = std::trunc(double(box.origin.y));
  double left = std::max(x, double(viewport[0]));
  double bottom = std::max(y, double(viewport[1]));
  double right = std::min(x + std::trunc(double(box.size.width)), double(viewport[0]) + viewport[2]);
  double top = std::min(y + std::trunc(double(box.size.height)), double(viewport[1]) + viewport[3]);
  if (!(right > left && top > bottom)) {  // empty, or not a number
    glScissor(viewport[0], viewport[1], 0, 0);
    return;
  }
  glScissor(static_cast<GLint>(left), static_cast<GLint>(bottom), static_cast<GLsizei>(right - left),
            static_cast<GLsizei>(top - bottom));
}
}  // namespace

ZKLayer* ZKLayer::create() {
  auto* layer = new ZKLayer();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

ZKLayer::ZKLayer() : ZKBase(this) {
  // Set without the setters: a node being made has no parent or children to cascade with.
  _cascadeOpacityEnabled = _cascadeColorEnabled = true;
}

ZKLayer::~ZKLayer() = default;

bool ZKLayer::init() { return engine::Layer::init(); }

void ZKLayer::setClipArea(const Rect& rect, bool inParentSpace) {
  clipArea = rect;
  clipAreaInParent = inParentSpace;
  clipEnabled = true;
}

// --- Content rectangles ---

void ZKLayer::initContentRectInWorldEdge(float*, float*, float*, float*) {}

Rect ZKLayer::getSelfRectInNode() { return Rect(0, 0, _contentSize.width, _contentSize.height); }

Rect ZKLayer::getSelfRectInWorld() { return getNodeToWorldAffineTransform().applyToRect(getSelfRectInNode()); }

Rect ZKLayer::getContentRectInWorld() {
  if (_children.empty()) return getSelfRectInWorld();
  float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
  initContentRectInWorldEdge(&minX, &minY, &maxX, &maxY);
  for (Node* child : _children) {
    ZKBase* base = convertToZKBase(child);
    if (base == nullptr) continue;
    Rect r = base->getContentRectInWorld();
    minX = std::min(minX, r.getMinX());
    minY = std::min(minY, r.getMinY());
    maxX = std::max(maxX, r.getMaxX());
    maxY = std::max(maxY, r.getMaxY());
  }
  if (minX == 99999) return getSelfRectInWorld();
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect ZKLayer::getContentRectInNode() {
  return getWorldToNodeAffineTransform().applyToRect(getContentRectInWorld());
}

engine::Size ZKLayer::getContentScaleSize() { return getContentRectInWorld().size; }

// --- Pictures down the tree ---

void ZKLayer::spriteTexture(bool load, bool async) {
  setVisible(load);
  for (Node* child : std::vector<Node*>(_children)) {
    ZKBase* base = convertToZKBase(child);
    if (base == nullptr) continue;
    if (load)
      base->loadSpriteTexture(async);
    else
      base->unloadSpriteTexture();
  }
}

void ZKLayer::loadSpriteTexture(bool async) { spriteTexture(true, async); }

void ZKLayer::unloadSpriteTexture() { spriteTexture(false, false); }

void ZKLayer::loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& tail, bool async) {
  for (Node* child : std::vector<Node*>(_children))
    if (ZKBase* base = convertToZKBase(child)) base->loadSpriteTextureAddSuffix(suffix, tail, async);
}

void ZKLayer::loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) {
  for (Node* child : std::vector<Node*>(_children))
    if (ZKBase* base = convertToZKBase(child)) base->loadSpriteTextureRemoveSuffix(suffix, async);
}

ZKBase* ZKLayer::clone(bool withCallbacks, bool clonePlainNodes) {
  ZKLayer* copy = ZKLayer::create();
  if (copy == nullptr) return nullptr;
  copy->setContentSize(_contentSize);
  copy->ignoreAnchorPointForPosition(_ignoreAnchorPointForPosition);
  ZKBase::copyProperties(this, copy, withCallbacks);
  if (protectedNode) cloneSubNodes(protectedNode, copy->getProtectedNode(), withCallbacks, clonePlainNodes);
  cloneSubNodes(this, copy, withCallbacks, clonePlainNodes);
  return copy;
}

// --- Lifecycle ---

void ZKLayer::update(float dt) { engine::Layer::update(dt); }

// --- Drawing ---

void ZKLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
  if (!_visible) return;
  // A visit without a renderer (frames stepped without drawing) has nothing to clip.
  const bool clips = clipEnabled && renderer;
  if (clips) {
    beforeClipCommand.init(_globalZOrder);
    beforeClipCommand.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&beforeClipCommand);
  }
  ZKProtectedNode<engine::Layer>::visit(renderer, parentTransform, parentFlags);
  if (clips) {
    afterClipCommand.init(_globalZOrder);
    afterClipCommand.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&afterClipCommand);
  }
}

void ZKLayer::onBeforeVisitScissor() {
  auto* view = engine::Director::getInstance()->getOpenGLView();
  scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
  if (scissorWasEnabled) {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    previousScissorBox = Rect(box[0], box[1], box[2], box[3]);
  }
  glGetIntegerv(GL_VIEWPORT, savedViewport);
  glEnable(GL_SCISSOR_TEST);
  float sx = view ? view->getScaleX() : 1.0f;
  float sy = view ? view->getScaleY() : 1.0f;
  engine::Vec2 viewport = view ? view->getViewPortRect().origin : engine::Vec2();

  if (ZKUtils::s_isCaptureScreen) {
    // A capture draws into its own target: reuse the last screen box in that target's units.
    Rect r = scissorRect;
    r.origin -= viewport;
    if (!ZKUtils::s_isCaptureScreenFrameSize && sx != 0 && sy != 0) {
      r.origin.x /= sx;
      r.origin.y /= sy;
      r.size.width /= sx;
      r.size.height /= sy;
    }
    r.origin += ZKUtils::s_isCaptureScreenOffset;
    scissorInside(r, savedViewport);
    return;
  }

  Node* space = clipAreaInParent && _parent ? _parent : this;
  Rect world = space->getNodeToWorldAffineTransform().applyToRect(clipArea);
  scissorRect = Rect(sx * world.origin.x + viewport.x, sy * world.origin.y + viewport.y, world.size.width * sx,
                     world.size.height * sy);
  if (scissorWasEnabled) {
    const Rect& outer = previousScissorBox;
    float left = std::max(scissorRect.getMinX(), outer.getMinX());
    float bottom = std::max(scissorRect.getMinY(), outer.getMinY());
    float right = std::min(scissorRect.getMaxX(), outer.getMaxX());
    float top = std::min(scissorRect.getMaxY(), outer.getMaxY());
    scissorRect = (right > left && top > bottom) ? Rect(left, bottom, right - left, top - bottom) : Rect::ZERO;
  }
  scissorInside(scissorRect, savedViewport);
}

void ZKLayer::onAfterVisitScissor() {
  // Whatever drew inside the clip (a render texture, say) may have moved the viewport: put
  // back the one the clip began with, which is the engine's on screen and the target's inside
  // a render texture.
  glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
  if (scissorWasEnabled) {
    glScissor(static_cast<GLint>(previousScissorBox.origin.x), static_cast<GLint>(previousScissorBox.origin.y),
              static_cast<GLsizei>(previousScissorBox.size.width),
              static_cast<GLsizei>(previousScissorBox.size.height));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}
