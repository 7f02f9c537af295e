/*
 * Admits only sprites of its own texture and gives each one its blend function, so that their
 * quads can be batched. It draws nothing itself. Both full addChild() overloads check the child,
 * mark it with this node and then hand it to Node; removal clears the mark.
 */
#include "engine/nodes/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, int capacity) {
  auto* n = new SpriteBatchNode();
  if (!n->initWithFile(filename, capacity)) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
  auto* n = new SpriteBatchNode();
  if (!n->initWithTexture(texture, capacity)) {
    delete n;
    return nullptr;
  }
  n->autorelease();
  return n;
}

SpriteBatchNode::~SpriteBatchNode() {
  // A sprite retained elsewhere can outlive this node, so its borrowed pointer back is cleared.
  for (Node* c : _children)
    if (auto* s = dynamic_cast<Sprite*>(c)) s->setBatchNode(nullptr);
  if (_texture) _texture->release();
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int capacity) {
  if (!texture || !Node::init()) return false;
  // A negative capacity counts as 0, since the cast would turn it into a huge size. It is only a
  // hint: the list still grows.
  _children.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
  setTexture(texture);
  // Chosen here only; a later setTexture() leaves the blend function alone.
  _blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
  return true;
}

bool SpriteBatchNode::initWithFile(const std::string& filename, int capacity) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  return texture && initWithTexture(texture, capacity);
}

void SpriteBatchNode::setTexture(Texture2D* texture) {
  if (texture == _texture) return;
  if (texture) texture->retain();
  if (_texture) _texture->release();
  _texture = texture;
}

bool SpriteBatchNode::accepts(Node* child) const {
  auto* sprite = dynamic_cast<Sprite*>(child);
  if (!sprite) {
    log(LogPriority::Error, "engine", "SpriteBatchNode: only sprites can be added");
    return false;
  }
  // Compares texture objects, not file names, and only at the time of adding.
  if (sprite->getTexture() != _texture) {
    log(LogPriority::Error, "engine", "SpriteBatchNode: a sprite of another texture cannot be added");
    return false;
  }
  return true;
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag) {
  if (!child || !accepts(child)) return;
  // The static cast relies on accepts() having checked the type.
  auto* sprite = static_cast<Sprite*>(child);
  sprite->setBatchNode(this);
  sprite->setBlendFunc(_blendFunc);
  Node::addChild(child, localZOrder, tag);
}

void SpriteBatchNode::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child || !accepts(child)) return;
  auto* sprite = static_cast<Sprite*>(child);
  sprite->setBatchNode(this);
  sprite->setBlendFunc(_blendFunc);
  Node::addChild(child, localZOrder, name);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
  if (auto* s = dynamic_cast<Sprite*>(child)) {
    // A sprite of another parent keeps its own batch pointer.
    if (s->getParent() == this) s->setBatchNode(nullptr);
  }
  Node::removeChild(child, cleanup);
}

}  // namespace engine
