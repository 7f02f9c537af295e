#pragma once
// YqUserObject: the record a clone-dragged framework node carries as its user object (see
// YqNodeTouchStandard): the node in whose space it moves, the layer that shows its clone, and
// the clone once the first drag made it. The clone is retained by the record (it does not carry
// the record itself, which would keep both alive for ever); the drag space, the clone layer and
// the node are borrowed: they are the scene's and outlive its drags. Main thread only.
#include "engine/base/Ref.h"

namespace engine {
class Node;
}  // namespace engine

class ZKBase;

class YqUserObject : public engine::Ref {
 public:
  // Autoreleased.
  static YqUserObject* create(engine::Node* dragSpace, engine::Node* cloneParent, ZKBase* nodeBase = nullptr);
  ~YqUserObject() override;

  engine::Node* getDragSpace() const { return _dragSpace; }
  void setDragSpace(engine::Node* node) { _dragSpace = node; }
  engine::Node* getCloneParent() const { return _cloneParent; }
  void setCloneParent(engine::Node* node) { _cloneParent = node; }
  // Null until the first drag.
  engine::Node* getCloneNode() const { return _cloneNode; }
  void setCloneNode(engine::Node* clone);
  // The dragged node's framework part.
  ZKBase* getNodeBase() const { return _nodeBase; }
  void setNodeBase(ZKBase* base) { _nodeBase = base; }

 private:
  YqUserObject() = default;

  engine::Node* _dragSpace = nullptr;    // borrowed
  engine::Node* _cloneParent = nullptr;  // borrowed
  engine::Node* _cloneNode = nullptr;    // retained
  ZKBase* _nodeBase = nullptr;           // borrowed
};
