#include "game/toolkit/YqUserObject.h"

#include "engine/scene/Node.h"

YqUserObject* YqUserObject::create(engine::Node* dragSpace, engine::Node* cloneParent, ZKBase* nodeBase) {
  auto* record = new YqUserObject();
  record->_dragSpace = dragSpace;
  record->_cloneParent = cloneParent;
  record->_nodeBase = nodeBase;
  record->autorelease();
  return record;
}

YqUserObject::~YqUserObject() {
  if (_cloneNode) _cloneNode->release();
}

void YqUserObject::setCloneNode(engine::Node* clone) {
  if (clone == _cloneNode) return;
  if (clone) clone->retain();
  if (_cloneNode) _cloneNode->release();
  _cloneNode = clone;
}
