/*
 * Hides the node it was built with; a null node makes it do nothing, and a clone shares the node.
 */
#include "framework/actions/ZKActionHide.h"

#include "engine/scene/Node.h"

ZKActionHide* ZKActionHide::create(engine::Node* node) {
  auto* action = new ZKActionHide();
  action->_node = node;
  action->autorelease();
  return action;
}

ZKActionHide* ZKActionHide::clone() const { return create(_node.get()); }

void ZKActionHide::update(float) { if (_node) _node->setVisible(false); }
