#include "game/toolkit/physics/BodyUserData.h"

#include <unordered_set>

namespace {

std::unordered_set<const BodyUserData*>& liveRecords() {
  static std::unordered_set<const BodyUserData*> records;
  return records;
}

BodyUserData* fromPointer(uintptr_t pointer) {
  auto* record = reinterpret_cast<BodyUserData*>(pointer);
  return pointer && liveRecords().count(record) ? record : nullptr;
}

}  // namespace

BodyUserData::BodyUserData(Kind kind, engine::Node* node, void* pointer) : _kind(kind), _node(node), _pointer(pointer) {
  liveRecords().insert(this);
}

BodyUserData::~BodyUserData() { liveRecords().erase(this); }

void BodyUserData::attach(b2BodyDef& def, const Arg& arg) {
  if (arg.node) def.userData.pointer = reinterpret_cast<uintptr_t>(new BodyUserData(Kind::kNode, arg.node, nullptr));
  else if (arg.pointer)
    def.userData.pointer = reinterpret_cast<uintptr_t>(new BodyUserData(Kind::kPointer, nullptr, arg.pointer));
  else
    def.userData.pointer = 0;
}

BodyUserData* BodyUserData::of(const b2Body* body) {
  return body ? fromPointer(const_cast<b2Body*>(body)->GetUserData().pointer) : nullptr;
}

engine::Node* BodyUserData::nodeOf(const b2Body* body) {
  BodyUserData* record = of(body);
  return record && record->_kind == Kind::kNode ? record->_node.get() : nullptr;
}

void* BodyUserData::pointerOf(const b2Body* body) {
  BodyUserData* record = of(body);
  return record && record->_kind == Kind::kPointer ? record->_pointer : nullptr;
}

void BodyUserData::detach(b2Body* body) {
  if (!body) return;
  BodyUserData* record = of(body);
  body->GetUserData().pointer = 0;
  delete record;
}

void BodyUserData::discard(b2BodyDef& def) {
  delete fromPointer(def.userData.pointer);
  def.userData.pointer = 0;
}

size_t BodyUserData::liveCountForTests() { return liveRecords().size(); }
