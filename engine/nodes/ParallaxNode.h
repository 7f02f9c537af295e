#pragma once
// Moves its children by ratios of its own movement: before each visit, a child added with ratio
// r and offset o is placed at (-p + p * r + o), p being the node's absolute position (its
// position plus its ancestors') plus the process-wide visit offset. A child added without a
// ratio gets ratio (1, 1) and its position as offset, so it keeps its place. The visit offset
// lets code that draws a subtree somewhere else (screen capture) lay the parallax layers out as
// they are on screen. Main thread only.
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class ParallaxNode : public Node {
 public:
  // Autoreleased.
  static ParallaxNode* create();

  void addChild(Node* child, int localZOrder, const Vec2& ratio, const Vec2& offset);
  using Node::addChild;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;

  // The ratio and offset a child was added with; false when it is not a child.
  bool getParallax(const Node* child, Vec2* ratio, Vec2* offset) const;
  // The sum of this node's and its ancestors' positions.
  Vec2 getAbsolutePosition() const;

  // Added to the absolute position of every parallax node while laying children out.
  static void setVisitOffset(const Vec2& offset);
  static const Vec2& getVisitOffset();

  void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
  using Node::visit;

 protected:
  ParallaxNode() = default;

 private:
  struct Entry {
    Node* child;  // borrowed: a child while the entry exists
    Vec2 ratio, offset;
  };
  void remember(Node* child, const Vec2& ratio, const Vec2& offset);

  std::vector<Entry> _entries;
  Vec2 _lastPosition;
  bool _placed = false;
};

}  // namespace engine
