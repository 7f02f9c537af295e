#pragma once
// BodyUserData: the small typed record that every body made by the physics kit carries as
// its Box2D user data (a mended fault: the kit used to read every body's user data as a
// sprite). It says what the data is: a node that shows the body (the kit moves it on each
// step), or a caller's value that the kit never reads. Records are known to one registry, so
// a body whose user data was set by someone else reads as having none: nothing is cast on
// trust.
//
// Ownership: the body's record is made with the body and freed by Box2dHelper::destroyBody,
// Box2dHelper::destroyWorld or the kit's holder (Box2dBase) when it frees its world. A record
// retains its node. Main thread only.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <box2d/box2d.h>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class BodyUserData {
 public:
  enum class Kind { kNode, kPointer };

  // What the factories accept as user data: a node (typed), any other pointer (opaque), or
  // nothing (nullptr, NULL or 0; another integer is kept as an opaque value).
  class Arg {
   public:
    Arg(std::nullptr_t) {}
    template <class Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
    Arg(Integer value) : pointer(reinterpret_cast<void*>(static_cast<intptr_t>(value))) {}
    Arg(engine::Node* node) : node(node) {}
    Arg(void* pointer) : pointer(pointer) {}
    engine::Node* node = nullptr;
    void* pointer = nullptr;
  };

  // Puts a new record for `arg` into the definition (none for an empty argument).
  static void attach(b2BodyDef& def, const Arg& arg);
  // The body's record; null when it has none or its data is no record of the kit.
  static BodyUserData* of(const b2Body* body);
  // The node that shows the body; null when its data is no node.
  static engine::Node* nodeOf(const b2Body* body);
  // The caller's opaque value; null when its data is none.
  static void* pointerOf(const b2Body* body);
  // Frees the body's record and clears its user data (the body itself stays).
  static void detach(b2Body* body);
  // Frees a record that never reached a body (the world refused to make it).
  static void discard(b2BodyDef& def);
  // Records alive (tests only).
  static size_t liveCountForTests();

  Kind kind() const { return _kind; }
  engine::Node* node() const { return _node.get(); }
  void* pointer() const { return _pointer; }

 private:
  BodyUserData(Kind kind, engine::Node* node, void* pointer);
  ~BodyUserData();
  BodyUserData(const BodyUserData&) = delete;
  BodyUserData& operator=(const BodyUserData&) = delete;

  Kind _kind;
  engine::RefPtr<engine::Node> _node;  // retained
  void* _pointer;
};
