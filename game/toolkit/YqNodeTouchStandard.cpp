#include "game/toolkit/YqNodeTouchStandard.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Node.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/YqUserObject.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr int kCloneZOrder = 99999;

YqUserObject* recordOf(ZKBase* node, const char* operation) {
  Node* n = node ? node->nodeInstance() : nullptr;
  auto* record = n ? dynamic_cast<YqUserObject*>(n->getUserObject()) : nullptr;
  if (!record || !record->getCloneParent()) {
    engine::log(engine::LogPriority::Debug, "YqNodeTouchStandard", "%s: %s", operation,
                "the node has no drag record with a clone layer");
    return nullptr;
  }
  return record;
}

}  // namespace

void YqNodeTouchStandard::setTouchEvent(ZKBase* node, ZKBase::TouchQuestion touchAble,
                                        ZKBase::TouchQuestion willMoveTo, ZKBase::TouchCallback touchEnded) {
  if (!node) return;
  node->noClickMoveEffect();
  node->setOnTouchAble(std::move(touchAble));
  node->setOnWillMoveTo(std::move(willMoveTo));
  node->setOnTouchEnded(std::move(touchEnded));
}

void YqNodeTouchStandard::touchBegin(ZKBase* node, ZKTouchEvent* event, ArriveCallback onArrive) {
  YqUserObject* record = recordOf(node, "touchBegin");
  if (!record) return;
  Node* n = node->nodeInstance();
  Node* cloneParent = record->getCloneParent();
  ZKBase* clone = ZKBase::convertToZKBase(record->getCloneNode());
  if (!clone) {
    clone = node->cloneToNode(cloneParent, kCloneZOrder, false, true);
    if (!clone) return;
    record->setCloneNode(clone->nodeInstance());
  } else {
    clone->nodeInstance()->setVisible(true);
    clone->nodeInstance()->setPosition(cloneParent->convertToNodeSpace(node->getPositionWorld()));
  }
  n->setVisible(false);
  clone->followNode(n, Vec2(0, 0), true, true);

  n->stopAllActions();
  Node* space = record->getDragSpace() ? record->getDragSpace() : n->getParent();
  Vec2 target = n->getPosition();
  if (event && event->touch && space)
    target = space->convertToNodeSpace(event->touch->getLocation());
  else if (event)
    target = event->location;
  InteractiveAnimation::moveWithEndFunc(n, kTQAniTypeMoveEased, target, std::move(onArrive));
}

void YqNodeTouchStandard::touchEnd(ZKBase* node, ZKTouchEvent* /*event*/, ArriveCallback onArrive) {
  YqUserObject* record = recordOf(node, "touchEnd");
  if (!record) return;
  Node* n = node->nodeInstance();
  engine::RefPtr<YqUserObject> keep(record);
  InteractiveAnimation::moveWithEndFunc(n, kTQAniTypeMoveEased, node->getSavedPosition(),
                                        [keep, onArrive = std::move(onArrive)] {
                                          if (onArrive) {
                                            onArrive();
                                            return;
                                          }
                                          if (ZKBase* clone = ZKBase::convertToZKBase(keep->getCloneNode())) {
                                            clone->nodeInstance()->setVisible(false);
                                            clone->followNode(nullptr);
                                          }
                                        });
}

Node* getNodeRootParent(Node* node) {
  if (!node || !node->getParent()) return nullptr;
  Node* root = node->getParent();
  while (root->getParent()) root = root->getParent();
  return root;
}
