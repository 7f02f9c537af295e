/*
 * Builds the per-node record in one call and returns it autoreleased.
 */
#include "minigames/stalls/cleaning_machine/GoodRef.h"

GoodRef* GoodRef::create(int index, int id, int type, int state) {
  auto* ref = new GoodRef();
  ref->index = index;
  ref->id = id;
  ref->type = type;
  ref->state = state;
  ref->autorelease();
  return ref;
}
