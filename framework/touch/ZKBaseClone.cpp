// ZKBase: cloning node trees.
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Node.h"
#include "framework/touch/ZKBase.h"

using engine::Node;

namespace {

// A copy of a plain engine node of a kind the game clones; null for other kinds.
Node* clonePlainNode(Node* child) {
  if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
    auto* copy = engine::Sprite::createWithTexture(sprite->getTexture());
    if (copy) copy->setBlendFunc(sprite->getBlendFunc());
    return copy;
  }
  if (auto* nine = dynamic_cast<engine::Scale9Sprite*>(child)) {
    engine::Scale9Sprite* copy = nullptr;
    // A nine-patch without a frame, or one whose frame yields no sprite, falls back to an empty
    // one, so the settings below still have an object to act on.
    if (engine::SpriteFrame* frame = nine->getSpriteFrame())
      copy = engine::Scale9Sprite::createWithSpriteFrame(frame, nine->getCapInsets());
    if (copy == nullptr) copy = engine::Scale9Sprite::create();
    copy->setCapInsets(nine->getCapInsets());
    copy->setScale9Enabled(nine->isScale9Enabled());
    copy->setContentSize(nine->getContentSize());
    return copy;
  }
  // Gradients first: a gradient layer is also a colour layer.
  if (auto* gradient = dynamic_cast<engine::LayerGradient*>(child)) {
    // Each end's opacity travels as the alpha of its colour; the size is not among these
    // arguments, so it is set afterwards.
    auto* copy = engine::LayerGradient::create(engine::Color4B(gradient->getStartColor(), gradient->getStartOpacity()),
                                               engine::Color4B(gradient->getEndColor(), gradient->getEndOpacity()),
                                               gradient->getVector());
    copy->setContentSize(gradient->getContentSize());
    return copy;
  }
  if (auto* colour = dynamic_cast<engine::LayerColor*>(child)) {
    return engine::LayerColor::create(engine::Color4B(colour->getColor(), colour->getOpacity()),
                                      colour->getContentSize().width, colour->getContentSize().height);
  }
  // Null makes cloneSubNodes leave this child out, along with everything below it.
  return nullptr;
}

}  // namespace

// Goes through the direct children only. Framework children copy themselves through clone(); plain
// ones are copied without their own children. A null parent on either side makes it a no-op.
void ZKBase::cloneSubNodes(Node* sourceParent, Node* targetParent, bool withCallbacks, bool clonePlainNodes) {
  if (sourceParent == nullptr || targetParent == nullptr) return;
  // Walks a copy of the list because addChild below may grow the original: with the same node as
  // source and target, three framework children give three clones, not an endless loop.
  for (Node* child : std::vector<Node*>(sourceParent->getChildren())) {
    // Must come before the plain path: a framework sprite is an engine sprite too, and would lose
    // its mixin there.
    if (ZKBase* base = convertToZKBase(child)) {
      if (ZKBase* copy = base->clone(withCallbacks, clonePlainNodes))
        targetParent->addChild(copy->nodeInstance(), child->getLocalZOrder(), child->getTag());
      // Reached even when clone() gave null, so a framework child never falls back to a plain
      // copy.
      continue;
    }
    if (!clonePlainNodes) continue;
    Node* copy = clonePlainNode(child);
    if (copy == nullptr) continue;
    copy->setPosition(child->getPosition());
    copy->setScale(child->getScale());
    // The two axes are copied separately, so a node with different X and Y values keeps both.
    copy->setRotationSkewX(child->getRotationSkewX());
    copy->setRotationSkewY(child->getRotationSkewY());
    copy->setVisible(child->isVisible());
    copy->setAnchorPoint(child->getAnchorPoint());
    targetParent->addChild(copy, child->getLocalZOrder(), child->getTag());
  }
}
