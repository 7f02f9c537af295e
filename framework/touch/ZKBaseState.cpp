// ZKBase, state half: saved properties, press effect, enabled and grey, user data,
// following, geometry, ready-made actions and copying.
#include <cmath>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/scheduler/Scheduler.h"
#include "framework/actions/ZKActionSetEnabled.h"
#include "framework/touch/ZKBase.h"
#include "framework/shaders/ZKSpriteShaderGray.h"
#include "framework/utils/ZKUtils.h"

using engine::Node;
using engine::Vec2;

namespace {
// Runs `fn` on every framework node below `parent`, depth first.
void forEachZKBaseBelow(Node* parent, const std::function<void(ZKBase*)>& fn) {
  // Plain nodes are passed through rather than skipped, so a framework node below a plain one is
  // still reached. The child lists are walked live, so `fn` must not add or remove nodes.
  for (Node* child : parent->getChildren()) {
    if (ZKBase* base = ZKBase::convertToZKBase(child)) fn(base);
    forEachZKBaseBelow(child, fn);
  }
}

// Per axis; a zero divisor leaves the numerator (a zero-scaled parent shows nothing anyway).
Vec2 divideScale(const Vec2& a, const Vec2& b) {
  // With a of (3, 2) and b of (2, 0) the result is (1.5, 2).
  return Vec2(b.x != 0 ? a.x / b.x : a.x, b.y != 0 ? a.y / b.y : a.y);
}

// A position is held in the parent's space, so the conversion goes through the parent and not the
// node itself. A node without a parent has its own position taken as the world one.
Vec2 worldPositionOf(const Node* node) {
  Node* parent = node->getParent();
  return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

ZKBase::~ZKBase() {
  // followNode registers an update that captures `this`, so the registration has to be gone before
  // the object is.
  if (followingNode) {
    if (auto* scheduler = nodeInstance() ? nodeInstance()->getScheduler() : nullptr)
      scheduler->unscheduleUpdate(this);
    followingNode.reset();
  }
  removeTouchEventListener();
  userRef.reset();
}

// --- Saved properties ---

void ZKBase::saveCurrentProperties() {
  saveCurrentPosition();
  saveCurrentRotation();
  saveCurrentScale();
  saveCurrentZOrder();
  saveCurrentGlobalZOrder();
  saveCurrentVisible();
  // Only this node's flag is saved here; descendants keep whatever they saved earlier.
  saveCurrentEnabled(false);
  saveCurrentOpacity();
}

void ZKBase::saveCurrentPosition() { savedPosition = nodeInstance()->getPosition(); }
void ZKBase::saveCurrentRotation() { savedRotation = nodeInstance()->getRotation(); }
void ZKBase::saveCurrentScale() {
  savedScaleX = nodeInstance()->getScaleX();
  savedScaleY = nodeInstance()->getScaleY();
}
void ZKBase::saveCurrentZOrder() { savedZOrder = nodeInstance()->getLocalZOrder(); }
// The node holds a float and the saved field an int, so the fraction is dropped: 2.7 is saved, and
// later restored, as 2.
void ZKBase::saveCurrentGlobalZOrder() { savedGlobalZOrder = static_cast<int>(nodeInstance()->getGlobalZOrder()); }
void ZKBase::saveCurrentVisible() { savedVisible = nodeInstance()->isVisible(); }
void ZKBase::saveCurrentOpacity() { savedOpacity = nodeInstance()->getOpacity(); }

void ZKBase::saveCurrentEnabled(bool recursive) {
  savedEnabled = enabled;
  // Each descendant saves its own flag, not this node's, so a mixed tree can be put back by
  // restoreSavedEnabled(true).
  if (recursive) forEachZKBaseBelow(nodeInstance(), [](ZKBase* b) { b->savedEnabled = b->enabled; });
}

// Stores a chosen value without looking at the current flag, and nothing changes on the node until
// a restore. With `children` it reaches direct framework children only, unlike saveCurrentEnabled,
// which goes to any depth.
void ZKBase::setSavedEnabled(bool value, bool children) {
  savedEnabled = value;
  if (!children) return;
  for (Node* child : nodeInstance()->getChildren())
    if (ZKBase* base = convertToZKBase(child)) base->savedEnabled = value;
}

void ZKBase::restoreSavedPosition(float seconds) {
  // A time of zero or less sets the position at once. A positive time only starts an action, so
  // the position is not yet restored when the call returns, and actions already on the node are
  // not stopped. The scale, rotation and opacity versions follow the same rule.
  if (seconds > 0)
    nodeInstance()->runAction(engine::MoveTo::create(seconds, savedPosition));
  else
    nodeInstance()->setPosition(savedPosition);
}

void ZKBase::restoreSavedScale(float seconds) {
  if (seconds > 0) {
    // The axes are saved and restored separately, so an uneven or mirrored scale such as (-1, 2)
    // survives.
    nodeInstance()->runAction(engine::ScaleTo::create(seconds, savedScaleX, savedScaleY));
  } else {
    nodeInstance()->setScaleX(savedScaleX);
    nodeInstance()->setScaleY(savedScaleY);
  }
}

void ZKBase::restoreSavedRotation(float seconds) {
  if (seconds > 0)
    nodeInstance()->runAction(engine::RotateTo::create(seconds, savedRotation));
  else
    nodeInstance()->setRotation(savedRotation);
}

void ZKBase::restoreSavedOpacity(float seconds) {
  if (seconds > 0)
    nodeInstance()->runAction(engine::FadeTo::create(seconds, savedOpacity));
  else
    nodeInstance()->setOpacity(savedOpacity);
}

void ZKBase::restoreSavedZOrder() { nodeInstance()->setLocalZOrder(savedZOrder); }
void ZKBase::restoreSavedGlobalZOrder() { nodeInstance()->setGlobalZOrder(static_cast<float>(savedGlobalZOrder)); }
void ZKBase::restoreSavedVisible() { nodeInstance()->setVisible(savedVisible); }

void ZKBase::restoreSavedEnabled(bool recursive) {
  // Recursion is off in both calls because every node must get its own saved flag. With the parent
  // saved as true and a child as false, a recursive setEnabled would turn the child on.
  setEnabled(savedEnabled, false);
  if (recursive) forEachZKBaseBelow(nodeInstance(), [](ZKBase* b) { b->setEnabled(b->savedEnabled, false); });
}

void ZKBase::restoreSavedPosition(float seconds, bool enabledBefore, bool enabledAfter, bool recursive, float delay,
                                  std::function<void()> callback) {
  // The first flag is applied before the delay and stays in force through the wait and the move;
  // the second follows the move, and the callback comes last. Both flags come from the arguments,
  // so savedEnabled plays no part here.
  nodeInstance()->runAction(engine::Sequence::create(
      {ZKActionSetEnabled::create(enabledBefore, recursive), engine::DelayTime::create(delay),
       engine::MoveTo::create(seconds, savedPosition), ZKActionSetEnabled::create(enabledAfter, recursive),
       engine::CallFunc::create([callback] {
         // Calling an empty std::function throws, so a missing callback is tested for when the
         // step runs.
         if (callback) callback();
       })}));
}

// --- Press effect and pictures ---

void ZKBase::setSelectedSpriteSuffix(const char* suffix, const char* tail, bool async) {
  // Null clears the optional, which setEffect reads as having no picture to swap.
  if (suffix)
    selectedSuffix = std::string(suffix);
  else
    selectedSuffix.reset();
  // A null tail keeps the file stored before, so clearing the suffix does not clear selectedFile.
  if (tail) selectedFile = tail;
  selectedAsync = async;
}

// A whole file name goes into the same two fields as a suffix and its tail, with "|" in the
// suffix's place. This setter and setSelectedSpriteSuffix therefore overwrite each other, and the
// swap is set to be synchronous.
void ZKBase::setSelectedFileName(const std::string& file) { setSelectedSpriteSuffix("|", file.c_str(), false); }

void ZKBase::setDisabledSpriteSuffix(const char* suffix, const char* tail) {
  if (suffix)
    disabledSuffix = std::string(suffix);
  else
    disabledSuffix.reset();
  if (tail) disabledFile = tail;
}

void ZKBase::setDisabledFileName(const std::string& file) { setDisabledSpriteSuffix("|", file.c_str()); }

void ZKBase::setEffect(bool on) {
  // The picture swap, the tint and the opacity are independent: each runs only if its own setting
  // is present, so any mix of them can make up the press look.
  if (selectedSuffix) {
    // Copies: the swap may replace the strings it is given.
    std::string suffix = *selectedSuffix;
    if (on)
      loadSpriteTextureAddSuffix(suffix, std::string(selectedFile), selectedAsync);
    else
      loadSpriteTextureRemoveSuffix(suffix, selectedAsync);
  }
  // Switching off writes plain white and full opacity, not the values from before the press. A
  // node with its own tint or translucency loses it on release while these flags are on.
  if (effectColorEnabled) setColorAndChildren(on ? effectColor : engine::Color3B::WHITE);
  if (effectOpacityEnabled) setOpacityAndChildren(on ? effectOpacity : 255);
}

// Only the settings change; a press look already showing stays. Since setEffect(false) skips the
// colour and opacity once their flags are off, end the effect before calling this. The picture
// suffix is left as it was.
void ZKBase::noClickMoveEffect() {
  clickEffect = false;
  moveEffect = false;
  effectColor = engine::Color3B::WHITE;
  effectOpacity = 255;
  effectColorEnabled = false;
  effectOpacityEnabled = false;
}

void ZKBase::defaultClickMoveEffect() {
  clickEffect = true;
  moveEffect = true;
  // The tint multiplies each channel by about 0.65 (166 / 255), and the opacity below is about 71
  // percent (180 / 255).
  effectColor = engine::Color3B(166, 166, 166);
  effectOpacity = 180;
  effectColorEnabled = true;
  effectOpacityEnabled = true;
}

void ZKBase::setOpacityAndChildren(uint8_t opacity) {
  Node* node = nodeInstance();
  node->setOpacity(opacity);
  // A cascading node passes its opacity on to its children when drawn, so writing it into them as
  // well would apply it twice: 128 on both would show as about 64.
  if (node->isCascadeOpacityEnabled()) return;
  // Framework children recurse and make their own cascade decision. A plain child gets the value
  // itself, but nothing below it is visited.
  for (Node* child : node->getChildren()) {
    if (ZKBase* base = convertToZKBase(child))
      base->setOpacityAndChildren(opacity);
    else
      child->setOpacity(opacity);
  }
}

void ZKBase::setColorAndChildren(const engine::Color3B& color) {
  Node* node = nodeInstance();
  node->setColor(color);
  if (node->isCascadeOpacityEnabled()) return;
  for (Node* child : node->getChildren()) {
    if (ZKBase* base = convertToZKBase(child))
      base->setColorAndChildren(color);
    else
      child->setColor(color);
  }
}

// --- Enabled and grey ---

void ZKBase::setEnabled(bool on, bool recursive) {
  // The flag is set even when it already had this value. Recursion goes from framework node to
  // framework child, so a framework node below a plain one is not reached, whereas
  // restoreSavedEnabled(true) does reach it.
  enabled = on;
  if (!recursive) return;
  for (Node* child : nodeInstance()->getChildren())
    if (ZKBase* base = convertToZKBase(child)) base->setEnabled(on, true);
}

namespace {
// Callers test the result for null and then leave the node's present program in place.
engine::GLProgram* programFor(bool gray) {
  return gray ? ZKSpriteShaderGray::getShader()
              : engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}
}  // namespace

void ZKBase::setGrayEnabled(bool gray, bool recursive) {
  Node* node = nodeInstance();
  // The program is replaced only when the flag changes, but the recursion below runs either way,
  // so children whose state differs are still brought into line.
  if (gray != grayEnabled) {
    grayEnabled = gray;
    if (engine::GLProgram* program = programFor(gray)) node->setGLProgram(program);
  }
  if (!recursive) return;
  for (Node* child : node->getChildren()) {
    if (ZKBase* base = convertToZKBase(child)) {
      base->setGrayEnabled(gray, true);
    } else if (dynamic_cast<engine::Sprite*>(child)) {
      // A plain sprite has no grey flag to compare with, so its program is set on every call.
      // Other plain nodes, and everything below a plain node, are left alone.
      if (engine::GLProgram* program = programFor(gray)) child->setGLProgram(program);
    }
  }
}

// --- Following ---

void ZKBase::followNode(Node* node, const Vec2& offset, bool scale, bool rotation) {
  Node* self = nodeInstance();
  auto* scheduler = self->getScheduler();
  // The update is registered once per stretch of following. Going from none to A schedules it, A
  // to B only replaces the target, and A to null unschedules it; a second registration is never
  // made while one is active.
  if (node && !followingNode) {
    scheduler->scheduleUpdate(this, 0, false, [this](float) { followStep(); });
  } else if (!node && followingNode) {
    scheduler->unscheduleUpdate(this);
  }
  // Assigned after the tests above because they need the previous target. The node does not move
  // here; the first change comes with the next followStep.
  followingNode = node;
  followOffset = offset;
  followScale = scale;
  followRotation = rotation;
}

void ZKBase::followStep() {
  Node* self = nodeInstance();
  Node* other = followingNode.get();
  // While either node is off the running scene the step is skipped but stays scheduled, so
  // following resumes by itself when both run again.
  if (other == nullptr || !self->isRunning() || !other->isRunning()) return;
  Vec2 world = worldPositionOf(other);
  Node* parent = self->getParent();
  // The offset is added after the conversion, so it counts in this node's parent space and grows
  // with the parent's scale. With an unscaled parent at (100, 0), a target at world (130, 50) and
  // an offset of (0, 10), the node goes to (30, 60).
  Vec2 target = (parent ? parent->convertToNodeSpace(world) : world) + followOffset;
  // Writing only on a difference, here and for scale and rotation below, avoids touching the
  // transform every frame while both nodes are still.
  if (target != self->getPosition()) self->setPosition(target);
  if (followScale) {
    // This replaces the node's own scale with the one that matches the target's world scale, so a
    // scale set by hand is lost at the next step.
    Vec2 s = getScaleFromNode(other);
    if (s.x != self->getScaleX() || s.y != self->getScaleY()) {
      self->setScaleX(s.x);
      self->setScaleY(s.y);
    }
  }
  if (followRotation) {
    Vec2 r = getRotationFromNodeXY(other);
    if (r.x != self->getRotationSkewX()) self->setRotationSkewX(r.x);
    if (r.y != self->getRotationSkewY()) self->setRotationSkewY(r.y);
  }
}

// --- Geometry ---

Vec2 ZKBase::getPositionWorld() const { return worldPositionOf(nodeInstance()); }

void ZKBase::setPositionWorld(const Vec2& p) {
  Node* node = nodeInstance();
  // Without a parent nothing is set, although getPositionWorld does give an answer for such a
  // node.
  if (Node* parent = node->getParent()) node->setPosition(parent->convertToNodeSpace(p));
}

Vec2 ZKBase::getPositionInNode(const Node* node) const {
  Vec2 world = getPositionWorld();
  return node ? node->convertToNodeSpace(world) : world;
}

// A target without a parent is ignored here, while getPositionFromNode accepts it and takes its
// position as a world one.
void ZKBase::setPositionFromNode(const Node* other) {
  if (other == nullptr || other->getParent() == nullptr) return;
  setPositionWorld(worldPositionOf(other));
}

Vec2 ZKBase::getPositionFromNode(const Node* other) const {
  if (other == nullptr) return Vec2();
  Vec2 world = worldPositionOf(other);
  Node* parent = nodeInstance()->getParent();
  return parent ? parent->convertToNodeSpace(world) : world;
}

Vec2 ZKBase::getScaleFromNode(const Node* other) const {
  // Gives the local scale this node needs under its own parent to look as large as `other`. With
  // `other` at world scale 3 and the parent at 2, the answer is 1.5.
  return divideScale(ZKUtils::getNodeToWorldScale(other), ZKUtils::getNodeToWorldScale(nodeInstance()->getParent()));
}

Vec2 ZKBase::getScaleInNode(const Node* other) const {
  // The opposite direction: this node's world scale expressed inside `other`, as needed when
  // moving or cloning into it. World scale 3 inside a node at 0.5 gives 6.
  return divideScale(ZKUtils::getNodeToWorldScale(nodeInstance()), ZKUtils::getNodeToWorldScale(other));
}

float ZKBase::getRotationFromNode(const Node* other) const {
  // The same idea as getScaleFromNode with a difference in place of a quotient: 30 degrees for
  // `other` and 10 for the parent give 20. The result is not wrapped into one turn.
  return ZKUtils::getNodeToWorldRotation(other) - ZKUtils::getNodeToWorldRotation(nodeInstance()->getParent());
}

float ZKBase::getRotationInNode(const Node* other) const {
  return ZKUtils::getNodeToWorldRotation(nodeInstance()) - ZKUtils::getNodeToWorldRotation(other);
}

Vec2 ZKBase::getRotationFromNodeXY(const Node* other) const {
  return ZKUtils::getNodeToWorldRotationXY(other) - ZKUtils::getNodeToWorldRotationXY(nodeInstance()->getParent());
}

Vec2 ZKBase::getRotationInNodeXY(const Node* other) const {
  return ZKUtils::getNodeToWorldRotationXY(nodeInstance()) - ZKUtils::getNodeToWorldRotationXY(other);
}

// --- Ready-made actions ---

namespace {
engine::FiniteTimeAction* showOrWait(bool show) {
  // The empty slot is filled with a zero-length wait, so callers build one sequence shape for both
  // cases. The cast gives the two branches a common pointer type.
  return show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create()) : engine::DelayTime::create(0);
}

// A plain node's fade: the -1/-2 targets read as its current opacity and 255.
void fadePlainNodeTo(Node* node, float seconds, int opacity, float delay, bool show, bool stopActions) {
  if (stopActions) node->stopAllActions();
  int target = opacity;
  // The current opacity has to be read before it is set to 0, or a target of -1 would fade from 0
  // to 0.
  if (opacity < 0) {
    target = opacity == -2 ? 255 : node->getOpacity();
    node->setOpacity(0);
  }
  // The cap keeps the narrowing cast from wrapping: 300 becomes 255 and not 44.
  node->runAction(engine::Sequence::create({engine::DelayTime::create(delay), showOrWait(show),
                                            engine::FadeTo::create(seconds, static_cast<uint8_t>(std::min(target, 255)))}));
}

void fadePlainNodeOut(Node* node, float seconds, float delay, bool hide, bool stopActions) {
  if (stopActions) node->stopAllActions();
  engine::FiniteTimeAction* last =
      hide ? static_cast<engine::FiniteTimeAction*>(engine::Hide::create()) : engine::DelayTime::create(0);
  node->runAction(
      engine::Sequence::create({engine::DelayTime::create(delay), engine::FadeOut::create(seconds), last}));
}
}  // namespace

void ZKBase::runActionFadeIn(float seconds, float delay, bool show, int depth, bool stopActions) {
  // Clears the opacity at once, before the delay, so nothing shows at full strength while waiting.
  // runActionFadeTo does this itself only for negative targets.
  setOpacityAndChildren(0);
  runActionFadeTo(seconds, 255, delay, show, depth, stopActions);
}

void ZKBase::runActionFadeInCurrentOpacity(float seconds, float delay, bool show, int depth, bool stopActions) {
  // Each node's target is its opacity at the moment of the call, so a node still partly faded
  // keeps that lower value as its goal.
  runActionFadeTo(seconds, -1, delay, show, depth, stopActions);
}

void ZKBase::runActionFadeInSavedOpacity(float seconds, float delay, bool show, int depth, bool stopActions) {
  // Framework nodes use their own savedOpacity, so saveCurrentOpacity should have run on them
  // first; plain nodes have none and go to 255.
  runActionFadeTo(seconds, -2, delay, show, depth, stopActions);
}

void ZKBase::runActionFadeTo(float seconds, int opacity, float delay, bool show, int depth, bool stopActions) {
  Node* node = nodeInstance();
  bool cascades = node->isCascadeOpacityEnabled();
  // A node of type 2 that does not cascade gets no fade of its own; its children carry the effect.
  if (getZKInstanceType() != 2 || cascades) {
    if (stopActions) node->stopAllActions();
    int target = opacity;
    if (opacity < 0) {
      // Other negative values fade to the current opacity too.
      target = opacity == -2 ? savedOpacity : node->getOpacity();
      node->setOpacity(0);
    }
    node->runAction(engine::Sequence::create({engine::DelayTime::create(delay), showOrWait(show),
                                              engine::FadeTo::create(seconds, static_cast<uint8_t>(std::min(target, 255)))}));
  } else if (show && !node->isVisible()) {
    // The node has no fade here, but its children stay undrawn while it is hidden, so it is shown
    // once the delay has passed.
    node->runAction(engine::Sequence::create({engine::DelayTime::create(delay), engine::Show::create()}));
  }
  // The children of a cascading node already follow its fade; giving them their own would darken
  // them twice.
  if (cascades) return;
  // `depth` limits only the showing, not the fade. With 0 only this node is made visible, with 1
  // its children too, while the opacity change goes on down the tree.
  bool childShow = show && depth > 0;
  // Loops over a copy, so a change to the child list while actions are started cannot invalidate
  // the iteration.
  for (Node* child : std::vector<Node*>(node->getChildren())) {
    if (ZKBase* base = convertToZKBase(child))
      base->runActionFadeTo(seconds, opacity, delay, childShow, depth - 1, stopActions);
    else
      fadePlainNodeTo(child, seconds, opacity, delay, childShow, stopActions);
  }
}

void ZKBase::runActionFadeOut(float seconds, float delay, bool hide, int depth, bool stopActions) {
  Node* node = nodeInstance();
  bool cascades = node->isCascadeOpacityEnabled();
  if (getZKInstanceType() != 2 || cascades) {
    fadePlainNodeOut(node, seconds, delay, hide, stopActions);
  } else if (hide) {
    // The node itself does not fade, so it waits out the children's whole fade before hiding: a
    // delay of 0.5 and a fade of 1 hide it after 1.5 seconds.
    node->runAction(engine::Sequence::create({engine::DelayTime::create(delay + seconds), engine::Hide::create()}));
  }
  if (cascades) return;
  for (Node* child : std::vector<Node*>(node->getChildren())) {
    if (ZKBase* base = convertToZKBase(child))
      base->runActionFadeOut(seconds, delay, hide && depth > 0, depth - 1, stopActions);
    else if (child->isVisible())
      fadePlainNodeOut(child, seconds, delay, hide, stopActions);
  }
}

void ZKBase::runActionMoveIn(float seconds, const Vec2& offset, float delay) {
  Node* node = nodeInstance();
  // Where the node stands now is where it will end, so place it before calling; a call during
  // another move would take the halfway point as home. From (100, 50) with an offset of (0, -200)
  // it starts at (100, -150).
  Vec2 home = node->getPosition();
  node->setPosition(home + offset);
  // Hidden until the delay ends, so the node is not seen waiting at its starting point.
  node->setVisible(false);
  node->runAction(engine::Sequence::create(
      {engine::DelayTime::create(delay), engine::Show::create(), engine::MoveTo::create(seconds, home)}));
}

void ZKBase::runActionMoveOut(float seconds, const Vec2& offset, float delay) {
  Node* node = nodeInstance();
  Vec2 home = node->getPosition();
  // Place puts the hidden node back at its old position, so that showing it again or calling
  // runActionMoveIn starts from the right spot. Hide comes first to keep the jump back out of
  // sight.
  node->runAction(engine::Sequence::create({engine::DelayTime::create(delay),
                                            engine::MoveTo::create(seconds, home + offset), engine::Hide::create(),
                                            engine::Place::create(home)}));
}

void ZKBase::runActionMoveTo(float seconds, const Vec2& point, float delay) {
  Node* node = nodeInstance();
  if (delay > 0)
    node->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay), engine::MoveTo::create(seconds, point)}));
  else
    node->runAction(engine::MoveTo::create(seconds, point));
}

void ZKBase::runActionDelayRemoveSelf(float delay) {
  nodeInstance()->runAction(
      engine::Sequence::create({engine::DelayTime::create(delay), engine::RemoveSelf::create(true)}));
}

namespace {
engine::FiniteTimeAction* waitThenCall(float delay, std::function<void()> callback) {
  // The wait comes first, so the repeating forms below make no call at time zero.
  return engine::Sequence::create({engine::DelayTime::create(delay), engine::CallFunc::create([callback] {
                                     if (callback) callback();
                                   })});
}
}  // namespace

void ZKBase::runActionDelay(float delay, std::function<void()> callback) {
  nodeInstance()->runAction(waitThenCall(delay, std::move(callback)));
}

void ZKBase::runActionRepeat(float delay, unsigned times, std::function<void()> callback) {
  // A delay of 0.5 with 3 times calls back at about 0.5, 1.0 and 1.5 seconds.
  nodeInstance()->runAction(engine::Repeat::create(waitThenCall(delay, std::move(callback)), times));
}

void ZKBase::runActionRepeatForever(float delay, std::function<void()> callback) {
  // The downcast relies on waitThenCall returning a Sequence, which is an interval action;
  // returning an instant action from there would make it invalid.
  nodeInstance()->runAction(engine::RepeatForever::create(
      static_cast<engine::ActionInterval*>(waitThenCall(delay, std::move(callback)))));
}

// --- Copying ---

void ZKBase::copyProperties(ZKBase* source, ZKBase* target, bool withCallbacks) {
  if (source == nullptr || target == nullptr) return;
  // `withCallbacks` decides about more than callbacks: the move, click, zoom, priority and effect
  // settings below depend on it too. Saved properties, the grey state, the disabled picture and
  // following are not copied in either case.
  if (withCallbacks) {
    target->onTouchAble = source->onTouchAble;
    target->onClick = source->onClick;
    target->onDoubleClick = source->onDoubleClick;
    target->onMoveEnded = source->onMoveEnded;
    target->onTouchEnded = source->onTouchEnded;
    target->onMoving = source->onMoving;
    target->onWillMoveTo = source->onWillMoveTo;
  }
  Node* from = source->nodeInstance();
  Node* to = target->nodeInstance();
  to->setScaleX(from->getScaleX());
  to->setScaleY(from->getScaleY());
  to->setRotationSkewX(from->getRotationSkewX());
  to->setRotationSkewY(from->getRotationSkewY());
  to->setAnchorPoint(from->getAnchorPoint());
  // Copied in parent space, so both nodes appear at the same place only if their parents share one
  // space; cloneToNode recomputes it for that reason.
  to->setPosition(from->getPosition());
  to->setVisible(from->isVisible());
  to->setName(from->getName());
  if (withCallbacks) {
    target->setMoveAble(source->moveAble);
    target->horizontalMove = source->horizontalMove;
    target->verticalMove = source->verticalMove;
    target->setClickAble(source->clickAble);
    target->setTouchPriority(source->touchPriority);
    target->setTouchSwallowsTouches(source->touchSwallowsTouches);
    target->moveEffect = source->moveEffect;
    target->clickEffect = source->clickEffect;
    target->effectColor = source->effectColor;
    target->effectOpacity = source->effectOpacity;
    target->effectColorEnabled = source->effectColorEnabled;
    target->effectOpacityEnabled = source->effectOpacityEnabled;
  }
  // A source without a custom touch area leaves the target's own in place, whereas a source
  // without a selected suffix clears the target's just below.
  if (source->customTouchRectEnabled) target->setCustomizeTouchRect(source->customTouchRect, source->customTouchRectInNode);
  if (source->selectedSuffix) {
    target->setSelectedSpriteSuffix(source->selectedSuffix->c_str(), source->selectedFile.c_str(), false);
  } else {
    target->setSelectedSpriteSuffix(nullptr, nullptr, false);
  }
  // Runs before onSelected is copied, so the source's callback is not yet in place when the
  // selection is set.
  target->setIsSelected(source->selected);
  if (withCallbacks) {
    target->zoomAble = source->zoomAble;
    target->rotateAble = source->rotateAble;
    target->pivotAtFingers = source->pivotAtFingers;
    target->zoomMinScale = source->zoomMinScale;
    target->zoomMaxScale = source->zoomMaxScale;
    target->onSelected = source->onSelected;
  }
  // Children are not touched; they keep their own enabled flags.
  target->setEnabled(source->enabled, false);
  target->invisibleTouchAble = source->invisibleTouchAble;
  target->relativeMove = source->relativeMove;
  target->userTag = source->userTag;
}

ZKBase* ZKBase::cloneToNode(Node* parent, int zOrder, bool withCallbacks, bool clonePlainNodes) {
  if (parent == nullptr) return nullptr;
  ZKBase* copy = clone(withCallbacks, clonePlainNodes);
  if (copy == nullptr) return nullptr;
  Node* copyNode = copy->nodeInstance();
  // The position, rotation and scale are measured in `parent`, so the copy covers the source on
  // screen. A source at world (200, 100) under an unscaled parent at (50, 100) gives (150, 0).
  copyNode->setPosition(getPositionInNode(parent));
  copyNode->setRotation(getRotationInNode(parent));
  Vec2 scale = getScaleInNode(parent);
  copyNode->setScaleX(scale.x);
  copyNode->setScaleY(scale.y);
  // A zOrder of -99999 means the source's own local order. The copy is attached before it is
  // returned, so the caller gets a node already in the tree.
  parent->addChild(copyNode, zOrder == -99999 ? nodeInstance()->getLocalZOrder() : zOrder);
  return copy;
}
