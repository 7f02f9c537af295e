/*
 * Keeps the list of touches a listener has claimed, holding one reference on each from claim()
 * until unclaim(), unclaimAll() or the destructor gives it back.
 */
#include "engine/events/EventListenerTouchOneByOne.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* l = new EventListenerTouchOneByOne();
  l->autorelease();
  return l;
}

EventListenerTouchOneByOne::~EventListenerTouchOneByOne() { unclaimAll(); }

bool EventListenerTouchOneByOne::claims(const Touch* touch) const {
  return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

void EventListenerTouchOneByOne::claim(Touch* touch) {
  // A repeated claim must not retain again, because unclaim() removes one entry and releases once.
  if (claims(touch)) return;
  touch->retain();
  _claimedTouches.push_back(touch);
}

void EventListenerTouchOneByOne::unclaim(const Touch* touch) {
  auto it = std::find(_claimedTouches.begin(), _claimedTouches.end(), touch);
  if (it == _claimedTouches.end()) return;
  Touch* t = *it;
  _claimedTouches.erase(it);
  t->release();
}

void EventListenerTouchOneByOne::unclaimAll() {
  std::vector<Touch*> claimed;
  // Emptying the member first means it does not list touches already released.
  claimed.swap(_claimedTouches);
  for (Touch* t : claimed) t->release();
}

}  // namespace engine
