/*
 * Detaches the node from its parent in update, whatever time is passed in.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* a = new RemoveSelf();
  a->init(cleanup);
  a->autorelease();
  return a;
}

bool RemoveSelf::init(bool cleanup) {
  _cleanup = cleanup;
  return true;
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(_cleanup); }

void RemoveSelf::update(float) {
  // Once the node is detached, a further update stops here.
  if (!_target || !_target->getParent()) return;
  RefPtr<Node> keep(_target);  // the parent's reference goes away inside the call
  // Cleanup can stop this action during the call, so the node is reached through keep and not
  // _target.
  keep->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
