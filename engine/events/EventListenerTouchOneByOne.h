#pragma once
// Touch listener that sees one finger at a time. The finger whose began callback
// answers true is claimed: only the claimer gets its moves, end and cancel.
// With swallowing on, a claimed finger is kept from every later listener.
#include <functional>
#include <vector>

#include "engine/events/EventListener.h"

namespace engine {

class Touch;
class Event;

class EventListenerTouchOneByOne : public EventListener {
 public:
  // Autoreleased.
  static EventListenerTouchOneByOne* create();

  void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
  bool isSwallowTouches() const { return _swallowTouches; }
  // Touches claimed and not yet ended (borrowed).
  const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

  // Required.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
  ~EventListenerTouchOneByOne() override;

 private:
  friend class EventDispatcher;
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}
  bool claims(const Touch* touch) const;
  void claim(Touch* touch);
  void unclaim(const Touch* touch);
  void unclaimAll();

  bool _swallowTouches = false;
  std::vector<Touch*> _claimedTouches;  // retained
};

}  // namespace engine
