/*
 * Keeps an entry with ratio and offset for children added through the overloads here, and drops it
 * in removeChild. On visit, the node compares its absolute position plus the shared visit offset
 * with the sum it used last, and repositions the children only when that sum differs or a child
 * was added since.
 */
#include "engine/nodes/ParallaxNode.h"

#include <algorithm>

namespace engine {

namespace {
Vec2 g_visitOffset;
}  // namespace

ParallaxNode* ParallaxNode::create() {
  auto* p = new ParallaxNode();
  if (!p->init()) {
    delete p;
    return nullptr;
  }
  p->autorelease();
  return p;
}

void ParallaxNode::setVisitOffset(const Vec2& offset) { g_visitOffset = offset; }

const Vec2& ParallaxNode::getVisitOffset() { return g_visitOffset; }

void ParallaxNode::remember(Node* child, const Vec2& ratio, const Vec2& offset) {
  // The first entry for a child wins, so a repeated call neither changes its ratio nor adds a
  // second entry.
  for (Entry& e : _entries)
    if (e.child == child) return;
  _entries.push_back({child, ratio, offset});
  // Forces a layout on the next visit even if the node has not moved.
  _placed = false;
}

void ParallaxNode::addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset) {
  if (!child || child->getParent()) {
    Node::addChild(child, localZOrder, child ? child->getTag() : INVALID_TAG);  // logs the refusal
    return;
  }
  remember(child, ratio, offset);
  Node::addChild(child, localZOrder, child->getTag());
}

void ParallaxNode::addChild(Node* child, int localZOrder, int tag) {
  Node::addChild(child, localZOrder, tag);
  // The parent check keeps a child that was refused because it belongs elsewhere out of the
  // entries.
  if (child && child->getParent() == this) remember(child, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::addChild(Node* child, int localZOrder, const std::string& name) {
  Node::addChild(child, localZOrder, name);
  if (child && child->getParent() == this) remember(child, Vec2(1, 1), child->getPosition());
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
  _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [child](const Entry& e) { return e.child == child; }),
                 _entries.end());
  Node::removeChild(child, cleanup);
}

bool ParallaxNode::getParallax(const Node* child, Vec2* ratio, Vec2* offset) const {
  for (const Entry& e : _entries)
    if (e.child == child) {
      if (ratio) *ratio = e.ratio;
      if (offset) *offset = e.offset;
      return true;
    }
  return false;
}

Vec2 ParallaxNode::getAbsolutePosition() const {
  Vec2 p = _position;
  for (const Node* n = _parent; n; n = n->getParent()) p += n->getPosition();
  return p;
}

void ParallaxNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
  Vec2 p = getAbsolutePosition() + g_visitOffset;
  if (!_placed || p != _lastPosition) {
    // With p.x 100, ratio 0.5 and offset 20, a child is placed at -30, which is 70 in absolute
    // terms. With p.x 200 it is placed at -80, so 120: it moved half as far as the node.
    for (const Entry& e : _entries)
      e.child->setPosition(Vec2(-p.x + p.x * e.ratio.x + e.offset.x, -p.y + p.y * e.ratio.y + e.offset.y));
    _lastPosition = p;
    _placed = true;
  }
  Node::visit(renderer, parentTransform, parentFlags);
}

}  // namespace engine
