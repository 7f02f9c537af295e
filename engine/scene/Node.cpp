/*
 * Implements the scene-graph node: local geometry turned into matrices, an owned child list,
 * inherited colour and opacity, enter and exit callbacks, and a depth-first draw walk. Setters
 * only record values and raise dirty flags; the matrix is rebuilt when next asked for, and visit
 * sorts the children, combines the matrix with the parent's and passes the dirty flags down. The
 * running state ties the parts together: addChildHelper and removeChild send enter and exit
 * through the subtree, and these resume or pause timers, actions and listeners. Loops that call
 * lifecycle callbacks walk a retained copy of the child list, because a callback may change the
 * list.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <atomic>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/MatrixStack.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
const char* kTag = "Node";
// Arrival stamps order siblings of equal local z; shared so reorders move a child last.
unsigned gOrderOfArrival = 0;

// parent * affine (as a 4x4 with z translation), without a full matrix product.
Mat4 multiplyAffine(const Mat4& p, const AffineTransform& t, float z) {
  // Elements are column by column, so m[4 * column + row]. The affine part has no effect on the z
  // axis, which is why the third column is copied. With an identity parent, tx = 10 and z = 5, the
  // last column becomes (10, 0, 5, 1).
  Mat4 r;
  const float* m = p.m;
  for (int row = 0; row < 4; ++row) {
    r.m[0 + row] = m[0 + row] * t.a + m[4 + row] * t.b;
    r.m[4 + row] = m[0 + row] * t.c + m[4 + row] * t.d;
    r.m[8 + row] = m[8 + row];
    r.m[12 + row] = m[0 + row] * t.tx + m[4 + row] * t.ty + m[8 + row] * z + m[12 + row];
  }
  return r;
}

// Children that survive until the loop body runs: callbacks may add or remove siblings.
std::vector<RefPtr<Node>> snapshot(const std::vector<Node*>& children) {
  // The copy keeps the nodes alive but not attached. Callers that run callbacks therefore test
  // again that a child's _parent is still this node before they call it.
  return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

// Counted from any thread: a worker may build and drop a node.
std::atomic<size_t> gLiveNodes{0};
}  // namespace

Node::Node() { ++gLiveNodes; }

size_t Node::getLiveNodeCount() { return gLiveNodes.load(); }

Node* Node::create() {
  auto* n = new Node();
  // A failed init is deleted directly because the node has not yet reached the autorelease pool.
  // After success the pool holds the creating reference, so a caller that keeps the node must
  // retain it or add it to a parent.
  if (!n->init()) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

bool Node::init() { return true; }

Node::~Node() {
  --gLiveNodes;
  // A child may outlive this node if someone else retains it, so its parent pointer is cleared
  // before the list's reference is dropped. No exit or cleanup callbacks run from here.
  for (Node* child : _children) {
    child->_parent = nullptr;
    child->release();
  }
  _children.clear();
  if (_userObject) _userObject->release();
  if (_glProgramState) _glProgramState->release();
  Director* d = Director::getInstance();
  // Listeners and timers are registered under this address, so they must be gone before the memory
  // is.
  d->getEventDispatcher()->removeEventListenersForTarget(this);
  d->getScheduler()->unscheduleAllForTarget(this);
}

// --- Geometry ---

void Node::setPosition(const Vec2& p) {
  // An equal position still has to go through while a normalized one is in use. Otherwise the node
  // would stay in normalized mode and the parent's next resize would move it.
  if (_position == p && !_usingNormalizedPosition) return;
  _position = p;
  _usingNormalizedPosition = false;
  markTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
  if (x) *x = _position.x;
  if (y) *y = _position.y;
}

void Node::setNormalizedPosition(const Vec2& p) {
  // Without a parent the fraction is only stored, and addChildHelper calls this again once there
  // is a size to multiply by. The result is written straight to _position because setPosition
  // would switch normalized mode off. For example, (0.5, 0.25) in a 200 by 100 parent gives (100,
  // 25).
  _normalizedPosition = p;
  _usingNormalizedPosition = true;
  if (_parent) {
    const Size& s = _parent->getContentSize();
    _position = Vec2(p.x * s.width, p.y * s.height);
    markTransformDirty();
  }
}

void Node::setPositionZ(float z) {
  if (_positionZ == z) return;
  _positionZ = z;
  markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
  if (_anchorPoint == anchor) return;
  _anchorPoint = anchor;
  // The anchor in points is a cached product of fraction and size, so setContentSize has to
  // refresh it as well.
  _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
  markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
  if (_ignoreAnchorPointForPosition == ignore) return;
  _ignoreAnchorPointForPosition = ignore;
  markTransformDirty();
}

void Node::setContentSize(const Size& size) {
  if (_contentSize == size) return;
  _contentSize = size;
  _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
  _contentSizeDirty = true;
  markTransformDirty();
  // Normalized children depend on this size and are placed again here. The hook runs last, so a
  // subclass sees the anchor, the flags and the children already up to date.
  for (Node* child : _children)
    if (child->_usingNormalizedPosition) child->setNormalizedPosition(child->_normalizedPosition);
  onContentSizeChanged();
}

void Node::setScale(float s) {
  if (_scaleX == s && _scaleY == s) return;
  _scaleX = _scaleY = s;
  markTransformDirty();
}

void Node::setScale(float sx, float sy) {
  if (_scaleX == sx && _scaleY == sy) return;
  _scaleX = sx;
  _scaleY = sy;
  markTransformDirty();
}

void Node::setScaleX(float sx) {
  if (_scaleX == sx) return;
  _scaleX = sx;
  markTransformDirty();
}

void Node::setScaleY(float sy) {
  if (_scaleY == sy) return;
  _scaleY = sy;
  markTransformDirty();
}

void Node::setRotation(float degrees) {
  // Both angles are compared because the two skew setters can make them differ, while getRotation
  // reports only the X one.
  if (_rotationSkewX == degrees && _rotationSkewY == degrees) return;
  _rotationSkewX = _rotationSkewY = degrees;
  markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
  if (_rotationSkewX == degrees) return;
  _rotationSkewX = degrees;
  markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
  if (_rotationSkewY == degrees) return;
  _rotationSkewY = degrees;
  markTransformDirty();
}

void Node::setSkewX(float degrees) {
  if (_skewX == degrees) return;
  _skewX = degrees;
  markTransformDirty();
}

void Node::setSkewY(float degrees) {
  if (_skewY == degrees) return;
  _skewY = degrees;
  markTransformDirty();
}

void Node::setVisible(bool visible) {
  if (_visible == visible) return;
  _visible = visible;
  // While hidden, visit returns early and the node misses the dirty flags of ancestors that moved.
  // Marking it on showing makes the next visit report a changed transform to it and its subtree.
  if (visible) markTransformDirty();
}

void Node::markTransformDirty() {
  // Two flags are needed because they are cleared at different times. _transformDirty goes when
  // anyone reads the matrix, _transformUpdated only in visit, so a read between a change and the
  // next frame does not hide the change from draw.
  _transformDirty = true;
  _transformUpdated = true;
}

// --- Transforms ---

const AffineTransform& Node::getNodeToParentAffineTransform() const {
  // The matrix is cached in mutable members, so this const method may write. The returned
  // reference points at that cache and changes with the next rebuild; copy it to keep an old
  // value.
  if (!_transformDirty) return _transform;
  _transformDirty = false;
  // An additional transform stands in for the whole computation: position, anchor, scale, rotation
  // and skew are all ignored while it is set.
  if (_useAdditionalTransform) {
    _transform = _additionalTransform;
    return _transform;
  }
  float x = _position.x, y = _position.y;
  if (_ignoreAnchorPointForPosition) {
    // The position names the bottom-left corner; rotation and scale still pivot on the anchor.
    x += _anchorPointInPoints.x;
    y += _anchorPointInPoints.y;
  }
  // Angles turn clockwise with y up. Rotation skew X turns the node's y axis, skew Y its x axis.
  float a = _scaleX, b = 0, c = 0, d = _scaleY;
  if (_rotationSkewX != 0 || _rotationSkewY != 0) {
    // The sign is flipped because positive degrees mean clockwise, while sin and cos count
    // anticlockwise with y up. At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0,
    // so the node's x axis points down.
    const float rx = -degreesToRadians(_rotationSkewX), ry = -degreesToRadians(_rotationSkewY);
    const float cx = std::cos(rx), sx = std::sin(rx), cy = std::cos(ry), sy = std::sin(ry);
    a = cy * _scaleX;
    b = sy * _scaleX;
    c = -sx * _scaleY;
    d = cx * _scaleY;
  }
  if (_skewX != 0 || _skewY != 0) {
    // Shear in node space before rotation and scale: x' = x + tan(skewX) y, y' = tan(skewY) x + y.
    const float kx = std::tan(degreesToRadians(_skewX)), ky = std::tan(degreesToRadians(_skewY));
    // All four results are computed before any is stored, since each old value feeds two of them.
    // With scale 1, no rotation and skewX = 45, c becomes 1 and the point (0, 1) moves to (1, 1).
    const float a2 = a + c * ky, b2 = b + d * ky, c2 = a * kx + c, d2 = b * kx + d;
    a = a2;
    b = b2;
    c = c2;
    d = d2;
  }
  const Vec2& ap = _anchorPointInPoints;
  _transform.a = a;
  _transform.b = b;
  _transform.c = c;
  _transform.d = d;
  // The translation is chosen so that the anchor lands exactly on (x, y). With position (100, 50),
  // anchor (20, 10) in points and the 90 degree turn above, tx = 100 - 10 = 90 and ty = 50 + 20 =
  // 70, and the anchor maps back to (100, 50).
  _transform.tx = x - (a * ap.x + c * ap.y);
  _transform.ty = y - (b * ap.x + d * ap.y);
  return _transform;
}

AffineTransform Node::getParentToNodeAffineTransform() const { return getNodeToParentAffineTransform().invert(); }

AffineTransform Node::getNodeToWorldAffineTransform() const {
  AffineTransform t = getNodeToParentAffineTransform();
  // Each ancestor goes on the left, so the node's own transform applies first and the root's last.
  // _positionZ plays no part here, whereas visit does include it.
  for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentAffineTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeAffineTransform() const { return getNodeToWorldAffineTransform().invert(); }

void Node::setAdditionalTransform(const AffineTransform* t) {
  _useAdditionalTransform = t != nullptr;
  // The transform is copied, so the caller's object need not outlive the call. Passing null
  // returns to the computed matrix.
  if (t) _additionalTransform = *t;
  markTransformDirty();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  // The chain up to the root is multiplied and inverted on each call, so code converting many
  // points should fetch the transform once and apply it itself.
  return getWorldToNodeAffineTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldAffineTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // The result is measured from the anchor instead of the bottom-left corner: with the anchor at
  // (20, 10), node point (25, 10) comes back as (5, 0).
  return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
  // Only this node's own content rectangle counts; children reaching beyond it do not enlarge the
  // box.
  return getNodeToParentAffineTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- Hierarchy ---

void Node::addChild(Node* child) {
  // The shorter overloads go through the virtual one that takes a name, so a subclass overriding
  // that one also sees these calls. The overload with a tag goes straight to addChildHelper and
  // bypasses it.
  addChild(child, child ? child->_localZOrder : 0, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder) {
  addChild(child, localZOrder, child ? child->_name : std::string());
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  addChildHelper(child, localZOrder, tag, child ? child->_name : std::string(), true);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  // The tag passed here is only a filler: with setTag false the child keeps the tag it already
  // has.
  addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

// Rejected children are logged and left untouched. For an accepted one the order matters: it is
// linked and given its parent first, then its position, opacity and colour are derived from that
// parent, and only then does onEnter run, so callbacks find a complete node.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag) {
  if (!child || child == this) {
    log(LogPriority::Warn, kTag, "addChild: %s", child ? "a node cannot be its own child" : "null child");
    return;
  }
  if (child->_parent) {
    log(LogPriority::Warn, kTag, "addChild: the child already has a parent");
    return;
  }
  // Only a node without a parent gets this far, so this catches the root of the very tree being
  // extended. Linking it would close a loop, and recursive walks such as visit would never end.
  for (const Node* p = _parent; p; p = p->_parent)
    if (p == child) {
      log(LogPriority::Warn, kTag, "addChild: the child is an ancestor");
      return;
    }
  // This is the list's own reference, given back by removeChild or by the destructor.
  child->retain();
  _children.push_back(child);
  child->_localZOrder = localZOrder;
  child->_orderOfArrival = ++gOrderOfArrival;
  child->_name = name;
  if (setTag) child->_tag = tag;
  _reorderChildDirty = true;
  child->setParent(this);
  if (child->_usingNormalizedPosition) child->setNormalizedPosition(child->_normalizedPosition);
  // Without cascading the child's displayed values are left as they are; this node's opacity and
  // colour then have no influence on it.
  if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
  if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
  if (_running) {
    child->onEnter();
    // A child joining a scene whose transition is over will not hear that transition finish.
    if (_transitionFinished && child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
  }
}

Node* Node::getChildByTag(int tag) const {
  // If several children share a tag, the first in the current list order wins, and sorting can
  // change which one that is.
  for (Node* c : _children)
    if (c->_tag == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  // An empty name never matches, so nodes that were not given a name cannot be found by accident.
  if (name.empty()) return nullptr;
  for (Node* c : _children)
    if (c->_name == name) return c;
  return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  if (!child || child->_parent != this) return;
  // The callbacks below may drop other references to the child, so this one keeps it valid until
  // the method returns.
  RefPtr<Node> keep(child);
  if (_running && child->_running) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  // Without cleanup the timers and actions stay registered, merely paused by onExit, and continue
  // when the child is added to a running parent again.
  if (cleanup) child->cleanup();
  // Exit callbacks may have detached the child already.
  auto it = std::find(_children.begin(), _children.end(), child);
  if (it == _children.end()) return;
  _children.erase(it);
  child->setParent(nullptr);
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // Each child leaves through the virtual removeChild. One that a callback adds meanwhile is not
  // in the copy and stays.
  for (auto& child : snapshot(_children)) removeChild(child.get(), cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->_parent != this) return;
  child->_localZOrder = localZOrder;
  // The fresh stamp places the child last among siblings of the same z, even when z did not
  // change. setLocalZOrder returns early for an equal z and so does not have this effect.
  child->_orderOfArrival = ++gOrderOfArrival;
  _reorderChildDirty = true;
}

void Node::sortAllChildren() {
  if (!_reorderChildDirty) return;
  _reorderChildDirty = false;
  // std::sort does not keep equal elements in order, so the stamp has to break ties. Children
  // given as (z, stamp) = (0, 7), (0, 3), (-1, 9) end up as (-1, 9), (0, 3), (0, 7).
  std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
    return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                              : a->_orderOfArrival < b->_orderOfArrival;
  });
}

void Node::setLocalZOrder(int z) {
  if (_localZOrder == z) return;
  if (_parent) _parent->reorderChild(this, z);
  else _localZOrder = z;
}

void Node::setGlobalZOrder(float z) { _globalZOrder = z; }

void Node::setUserObject(Ref* object) {
  // Retaining first matters when the same object is set again: releasing first could destroy it.
  if (object) object->retain();
  if (_userObject) _userObject->release();
  _userObject = object;
}

// --- Colour and opacity ---

void Node::setOpacity(uint8_t opacity) {
  _realOpacity = _displayedOpacity = opacity;
  updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
  // 255 is the neutral factor, used when there is no parent or the parent does not cascade.
  uint8_t parentOpacity = 255;
  if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it cannot overflow, and the division rounds down: 128 under
  // a parent at 128 gives 16384 / 255 = 64. _realOpacity stays untouched, so repeated updates do
  // not accumulate rounding.
  _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
  updateColor();
  if (_cascadeOpacityEnabled)
    for (Node* c : _children) c->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
  _realColor = _displayedColor = color;
  updateCascadeColor();
}

void Node::updateCascadeColor() {
  // White plays the part 255 plays for opacity: each channel multiplied by 255 / 255 keeps its own
  // value.
  Color3B parentColor = Color3B::WHITE;
  if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  // Whole division truncates exactly as dividing by 255.0 did, and costs no division.
  _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
  _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
  _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
  updateColor();
  if (_cascadeColorEnabled)
    for (Node* c : _children) c->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (_cascadeOpacityEnabled == enabled) return;
  _cascadeOpacityEnabled = enabled;
  if (enabled) updateCascadeOpacity();
  else disableCascadeOpacity();
}

void Node::disableCascadeOpacity() {
  _displayedOpacity = _realOpacity;
  updateColor();
  // Passing the neutral 255 removes this node's share from the children, and those that cascade
  // hand their new value further down.
  for (Node* c : _children) c->updateDisplayedOpacity(255);
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (_cascadeColorEnabled == enabled) return;
  _cascadeColorEnabled = enabled;
  if (enabled) updateCascadeColor();
  else disableCascadeColor();
}

void Node::disableCascadeColor() {
  _displayedColor = _realColor;
  updateColor();
  for (Node* c : _children) c->updateDisplayedColor(Color3B::WHITE);
}

// --- Lifecycle ---

void Node::onEnter() {
  // Cleared before the children enter, so a child added by an enter callback is not told that the
  // transition finished ahead of its siblings.
  _transitionFinished = false;
  _running = true;
  resume();
  // A child added during this loop was already entered by addChildHelper, because _running is set
  // by now. The _running test likewise skips a child that was removed and added again.
  for (auto& child : snapshot(_children))
    if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
  // Set before the loop so that a child added from a callback hears of it through addChildHelper,
  // as it is absent from the copy.
  _transitionFinished = true;
  for (auto& child : snapshot(_children))
    if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
  _transitionFinished = false;
  for (auto& child : snapshot(_children))
    if (child->_parent == this && child->_running) child->onExitTransitionDidStart();
}

void Node::onExit() {
  // Not running from here on, so a child removing this node from its own onExit does not exit it twice.
  _running = false;
  for (auto& child : snapshot(_children))
    if (child->_parent == this && child->_running) child->onExit();
  pause();
}

void Node::cleanup() {
  // Unlike the exit callbacks this does not look at _running, so it also reaches subtrees that
  // never entered a scene.
  stopAllActions();
  unscheduleAllCallbacks();
  for (auto& child : snapshot(_children))
    if (child->_parent == this) child->cleanup();
}

Scene* Node::getScene() const {
  const Node* root = this;
  while (root->_parent) root = root->_parent;
  // The topmost ancestor may be an ordinary node, as in a tree not yet attached to a scene; the
  // cast then yields null.
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

// --- Frame work ---

void Node::update(float) {}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
  // Scheduling before the node runs is allowed: the entry starts paused and onEnter resumes it.
  // The lambda holds a plain pointer to this node, so it relies on the destructor unscheduling the
  // target.
  getScheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
  schedule(callback, 0.0f, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
  schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  getScheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
  // A repeat count of 0 means no runs beyond the first, so the callback fires once after the
  // delay.
  schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

void Node::pause() {
  // Affects this node alone. Whole subtrees stop and start because onExit and onEnter visit the
  // children and each calls this for itself.
  getScheduler()->pauseTarget(this);
  getActionManager()->pauseTarget(this);
  getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  getScheduler()->resumeTarget(this);
  getActionManager()->resumeTarget(this);
  getEventDispatcher()->resumeEventListenersForTarget(this);
}

// --- Actions ---

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // On a node that is not running the action is added paused and begins to advance once onEnter
  // resumes the node.
  getActionManager()->addAction(action, this, !_running);
  return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return getActionManager()->getNumberOfRunningActionsInTarget(this); }

// --- Drawing ---

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  // A hidden node skips its whole subtree and keeps its dirty flags for the next visit that gets
  // through.
  if (!_visible) return;
  uint32_t flags = parentFlags;
  // The parent's flags are merged with the node's own and handed down, so when a parent moves,
  // descendants are told as well although their own flags are clear.
  if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
  if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
  _transformUpdated = false;
  _contentSizeDirty = false;
  _modelViewTransform = multiplyAffine(parentTransform, getNodeToParentAffineTransform(), _positionZ);

  sortAllChildren();
  // One index serves both loops, which works because the list has just been sorted. With z values
  // -2, -1, 0 and 3, the first two are drawn behind this node and the other two after it.
  size_t i = 0;
  for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
    _children[i]->visit(renderer, _modelViewTransform, flags);
  draw(renderer, _modelViewTransform, flags);
  for (; i < _children.size(); ++i) _children[i]->visit(renderer, _modelViewTransform, flags);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::visit() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  // Besides drawing nothing without a renderer, note that this call replaces _modelViewTransform
  // with one relative to the stack's top until the next visit. The transform flag is forced
  // because that matrix may differ from the usual parent's.
  if (!renderer) return;
  // As a render texture's begin leaves the model-view top: the node draws as if it had no parent.
  visit(renderer, MatrixStack::getInstance().get(MatrixStack::Type::MODELVIEW), FLAGS_TRANSFORM_DIRTY);
}

GLProgram* Node::getGLProgram() const { return _glProgramState ? _glProgramState->getGLProgram() : nullptr; }

void Node::setGLProgram(GLProgram* program) {
  // The comparison is by program, so a node holding its own separate state for the same program
  // keeps it. Null drops the state altogether.
  if (getGLProgram() == program) return;
  setGLProgramState(program ? GLProgramState::getOrCreateWithGLProgram(program) : nullptr);
}

void Node::setGLProgramState(GLProgramState* state) {
  if (state == _glProgramState) return;
  // The new state is retained before the old one is released, and the early return above covers
  // setting the same one again.
  if (state) state->retain();
  if (_glProgramState) _glProgramState->release();
  _glProgramState = state;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
  _cameraMask = mask;
  // Children added later do not inherit the mask; it reaches only those present now.
  if (applyChildren)
    for (Node* c : _children) c->setCameraMask(mask, true);
}

// --- Engine services ---

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }

ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }

EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

}  // namespace engine
