/*
 * Shows the node it was built with; a null node makes it do nothing, and a clone shares the node.
 */
#include "framework/actions/ZKActionShow.h"

#include "engine/scene/Node.h"

ZKActionShow* ZKActionShow::create(engine::Node* node) {
  auto* action = new ZKActionShow();
  action->_node = node;
  action->autorelease();
  return action;
}

ZKActionShow* ZKActionShow::clone() const { return create(_node.get()); }

void ZKActionShow::update(float) { if (_node) _node->setVisible(true); }
