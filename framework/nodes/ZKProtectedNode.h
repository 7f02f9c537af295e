#pragma once
// ZKProtectedNode<Base>: an engine node class (the layer, the sprite) with one protected child
// node drawn apart from the children: above the node's own drawing and its negative-z children,
// below the others. The protected node is not a child, but is placed in the node's space for
// transforms and look-ups; it follows the node's lifecycle, cascaded opacity and colour and
// camera mask. Main thread only.
#include <cstddef>
#include <cstdint>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class Renderer;
}  // namespace engine

template <class Base>
class ZKProtectedNode : public Base {
 public:
  ~ZKProtectedNode() override {
    if (protectedNode) {
      protectedNode->setParent(nullptr);
      protectedNode->release();
    }
  }

  bool hasProtectedNode() const { return protectedNode != nullptr; }
  // Made on first call and kept until the node dies (borrowed).
  engine::Node* getProtectedNode() {
    if (protectedNode == nullptr) {
      protectedNode = engine::Node::create();
      protectedNode->retain();
      protectedNode->setCascadeColorEnabled(true);
      protectedNode->setCascadeOpacityEnabled(true);
      protectedNode->setParent(this);
      protectedNode->updateDisplayedOpacity(this->_displayedOpacity);
      protectedNode->updateDisplayedColor(this->_displayedColor);
      if (this->isRunning()) {
        protectedNode->onEnter();
        if (this->isTransitionFinished()) protectedNode->onEnterTransitionDidFinish();
      }
    }
    return protectedNode;
  }

  // --- Engine node overrides, forwarded to the protected node after the node ---
  void onEnter() override {
    Base::onEnter();
    if (protectedNode) protectedNode->onEnter();
  }
  void onEnterTransitionDidFinish() override {
    Base::onEnterTransitionDidFinish();
    if (protectedNode) protectedNode->onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    Base::onExitTransitionDidStart();
    if (protectedNode) protectedNode->onExitTransitionDidStart();
  }
  void onExit() override {
    Base::onExit();
    if (protectedNode) protectedNode->onExit();
  }
  void cleanup() override {
    Base::cleanup();
    if (protectedNode) protectedNode->cleanup();
  }
  void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override {
    if (protectedNode)
      visitProtectedNode(renderer, parentTransform, parentFlags);
    else
      Base::visit(renderer, parentTransform, parentFlags);
  }
  void updateDisplayedOpacity(uint8_t parentOpacity) override {
    Base::updateDisplayedOpacity(parentOpacity);
    if (protectedNode) protectedNode->updateDisplayedOpacity(this->_displayedOpacity);
  }
  void updateDisplayedColor(const engine::Color3B& parentColor) override {
    Base::updateDisplayedColor(parentColor);
    if (protectedNode) protectedNode->updateDisplayedColor(this->_displayedColor);
  }
  void disableCascadeOpacity() override {
    Base::disableCascadeOpacity();
    if (protectedNode) protectedNode->updateDisplayedOpacity(255);
  }
  void disableCascadeColor() override {
    Base::disableCascadeColor();
    if (protectedNode) protectedNode->updateDisplayedColor(engine::Color3B::WHITE);
  }
  void setCameraMask(unsigned short mask, bool applyChildren = true) override {
    Base::setCameraMask(mask, applyChildren);
    if (protectedNode) protectedNode->setCameraMask(mask, applyChildren);
  }

 protected:
  // The node's own visit with the protected node drawn between the negative-z children and the others.
  void visitProtectedNode(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    if (!this->_visible) return;
    uint32_t flags = parentFlags;
    if (this->_transformUpdated) flags |= engine::Node::FLAGS_TRANSFORM_DIRTY;
    if (this->_contentSizeDirty) flags |= engine::Node::FLAGS_CONTENT_SIZE_DIRTY;
    this->_transformUpdated = false;
    this->_contentSizeDirty = false;
    this->_modelViewTransform = parentTransform * this->getNodeToParentTransform();

    this->sortAllChildren();
    auto& children = this->_children;
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
      children[i]->visit(renderer, this->_modelViewTransform, flags);
    this->draw(renderer, this->_modelViewTransform, flags);
    protectedNode->visit(renderer, this->_modelViewTransform, flags);
    for (; i < children.size(); ++i) children[i]->visit(renderer, this->_modelViewTransform, flags);
  }

  engine::Node* protectedNode = nullptr;  // retained
};
