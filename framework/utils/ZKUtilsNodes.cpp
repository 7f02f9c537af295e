// ZKUtils: geometry and look-ups on scene-graph nodes.
#include <algorithm>
#include <cstdarg>

#include "engine/scene/Node.h"
#include "framework/utils/ZKUtils.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

// A node's bounding box is in its parent's space, so the parent's transform, not the node's own,
// takes it to the world. A node without a parent has its box returned as it is.
Rect ZKUtils::calculateAABBInWorld(const Node* node) {
  if (node == nullptr) return Rect::ZERO;
  Rect box = node->getBoundingBox();
  Node* parent = node->getParent();
  if (parent == nullptr) return box;
  return parent->getNodeToWorldAffineTransform().applyToRect(box);
}

// Gives the smallest rectangle around both: (0,0,10,10) with a world box (5,5,10,10) gives
// (0,0,15,15). A zero rect still counts as a point at the origin and stretches the result to it.
Rect ZKUtils::combineAABBInWorld(const Rect& rect, const Node* node) {
  if (node == nullptr) return rect;
  Rect box = calculateAABBInWorld(node);
  float minX = std::min(rect.getMinX(), box.getMinX());
  float minY = std::min(rect.getMinY(), box.getMinY());
  float maxX = std::max(rect.getMaxX(), box.getMaxX());
  float maxY = std::max(rect.getMaxY(), box.getMaxY());
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The argument list must end with a null node pointer, since that alone stops the loop. A null
// first argument returns the zero rect before the list is read.
Rect ZKUtils::combineAABBInWorld(const Node* first, ...) {
  if (first == nullptr) return Rect::ZERO;
  Rect result = calculateAABBInWorld(first);
  va_list args;
  va_start(args, first);
  while (const Node* next = va_arg(args, const Node*)) result = combineAABBInWorld(result, next);
  va_end(args);
  return result;
}

void ZKUtils::setNodeAnchorPoint(Node* node, const Vec2& anchor) {
  if (node == nullptr) return;
  const Vec2& old = node->getAnchorPoint();
  const engine::Size& size = node->getContentSize();
  Vec2 p = node->getPosition();
  // Moves the position by the anchor's shift in scaled units, so the node stays where it is drawn.
  // With width 100, scale 2 and the anchor going from 0 to 0.5, x changes by -(0 - 0.5) * 100 * 2
  // = +100. Rotation does not enter here; setNodeAnchorPoint2 covers it by using the whole
  // transform.
  p.x -= (old.x - anchor.x) * size.width * node->getScaleX();
  p.y -= (old.y - anchor.y) * size.height * node->getScaleY();
  node->setPosition(p);
  node->setAnchorPoint(anchor);
}

void ZKUtils::setNodeAnchorPoint2(Node* node, const Vec2& anchor) {
  if (node == nullptr) return;
  // Here the position does not depend on the anchor, so it needs no correction.
  if (node->isIgnoreAnchorPointForPosition()) {
    node->setAnchorPoint(anchor);
    return;
  }
  const engine::Size& size = node->getContentSize();
  // Node space to parent space is node to world and back into the parent in one step, and
  // it needs no parent.
  Vec2 inParent =
      node->getNodeToParentAffineTransform().apply(Vec2(size.width * anchor.x, size.height * anchor.y));
  // The new position had to be worked out before either setter, because the transform depends on
  // the current position and anchor.
  node->setPosition(inParent);
  node->setAnchorPoint(anchor);
}

// One hidden ancestor is enough for false. A null node gives true, as the loop never runs.
bool ZKUtils::isVisibleInParent(const Node* node) {
  for (const Node* n = node; n != nullptr; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

Node* ZKUtils::findChildByTag(const Node* node, int tag) {
  if (node == nullptr) return nullptr;
  // Direct children win over deeper nodes; after that each child's subtree is searched in turn.
  if (Node* direct = node->getChildByTag(tag)) return direct;
  for (Node* child : node->getChildren())
    if (Node* found = findChildByTag(child, tag)) return found;
  return nullptr;
}

Node* ZKUtils::findChildByNameStartWith(const Node* node, const std::string& prefix) {
  if (node == nullptr) return nullptr;
  // All direct children are tried before going deeper. With children "a" (holding "btn1") and
  // "btn2", the prefix "btn" finds "btn2", while a search in findDescendantByName's order would
  // enter "a" first.
  for (Node* child : node->getChildren())
    if (startWith(child->getName(), prefix)) return child;
  for (Node* child : node->getChildren())
    if (Node* found = findChildByNameStartWith(child, prefix)) return found;
  return nullptr;
}

Node* ZKUtils::findDescendantByName(const Node* node, const std::string& name) {
  if (node == nullptr) return nullptr;
  for (Node* child : node->getChildren()) {
    if (child->getName() == name) return child;
    if (Node* found = findDescendantByName(child, name)) return found;
  }
  return nullptr;
}

// Multiplies the scales from the node up to the root, leaving rotation out: 0.5 under a parent of
// 2 gives 1. A null node gives (1, 1).
Vec2 ZKUtils::getNodeToWorldScale(const Node* node) {
  Vec2 scale(1, 1);
  for (const Node* n = node; n != nullptr; n = n->getParent()) {
    scale.x *= n->getScaleX();
    scale.y *= n->getScaleY();
  }
  return scale;
}

float ZKUtils::getNodeToWorldRotation(const Node* node) {
  float rotation = 0;
  // The sum is not wrapped to one turn: 270 under 180 gives 450.
  for (const Node* n = node; n != nullptr; n = n->getParent()) rotation += n->getRotationSkewX();
  return rotation;
}

Vec2 ZKUtils::getNodeToWorldRotationXY(const Node* node) {
  Vec2 rotation;
  for (const Node* n = node; n != nullptr; n = n->getParent()) {
    rotation.x += n->getRotationSkewX();
    rotation.y += n->getRotationSkewY();
  }
  return rotation;
}
