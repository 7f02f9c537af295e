#pragma once
// YqNodeTouchStandard: dragging an object by showing a clone of it in a top layer while the
// object itself, hidden, glides after the finger and back. The node carries a YqUserObject as
// its user object (drag space, clone layer). touchBegin makes the clone on the first drag (in
// the clone layer at z 99999) or shows it again over the node, lets it follow the node every
// frame (position, rotation and scale), hides the node, stops its actions and moves it (move
// preset 0, 0.2 s) to the touch in the drag space. touchEnd moves the node back to its saved
// position; when it arrives onArrive runs, or without one the clone is hidden and stops
// following. The node is never shown again here: onArrive does what the game needs.
// Main thread only.
#include <functional>

#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"

namespace engine {
class Node;
}  // namespace engine

class YqNodeTouchStandard {
 public:
  using ArriveCallback = std::function<void()>;

  YqNodeTouchStandard() = delete;

  // No pressed look, then the three callbacks.
  static void setTouchEvent(ZKBase* node, ZKBase::TouchQuestion touchAble, ZKBase::TouchQuestion willMoveTo,
                            ZKBase::TouchCallback touchEnded);
  // Nothing (with a log line) for a node without its YqUserObject or clone layer.
  static void touchBegin(ZKBase* node, ZKTouchEvent* event, ArriveCallback onArrive);
  static void touchEnd(ZKBase* node, ZKTouchEvent* event, ArriveCallback onArrive);
};

// The top-most ancestor of the node; null for a node without parent (or null).
engine::Node* getNodeRootParent(engine::Node* node);
