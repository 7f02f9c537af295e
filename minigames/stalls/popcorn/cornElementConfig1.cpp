/*
 * Makes piece records, which last only once something retains them.
 */
#include "minigames/stalls/popcorn/cornElementConfig1.h"

cornElementConfig1* cornElementConfig1::create() {
  auto* record = new cornElementConfig1();
  record->autorelease();
  return record;
}
