#pragma once
// One animation playing (or queued) on a track of an AnimationState. Reference counted:
// the state holds its entries; a caller that keeps an entry beyond its end event retains it.
// Main thread (or the state's one owning thread) only.
#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace engine::skeleton {

class Animation;
class Timeline;
struct Event;
class TrackEntry;

enum class AnimationEventType { Start, End, Complete, Event };

// `event` is set for Event only; `loopCount` for Complete only (1 at the first completion).
using AnimationListener =
    std::function<void(AnimationEventType type, TrackEntry& entry, const Event* event, int loopCount)>;

class TrackEntry : public Ref {
 public:
  TrackEntry(int trackIndex, const Animation& animation, bool loop);

  const Animation& getAnimation() const { return _animation; }
  int getTrackIndex() const { return _trackIndex; }
  bool getLoop() const { return _loop; }
  void setLoop(bool loop) { _loop = loop; }

  // Seconds played on the track (grows past the duration; negative after reverse play past the start).
  float getTime() const { return _time; }
  // Seeks: events and completions between the old and the new time are not fired.
  void setTime(float time);
  float getLastTime() const { return _lastTime; }
  // The animation's duration.
  float getDuration() const;
  // Time inside the animation that is posed now.
  float getAnimationTime() const;
  // True once the time has reached the duration.
  bool isComplete() const { return _time >= getDuration(); }

  // Multiplies this entry's steps (the state's time scale applies too); negative plays backwards.
  float getTimeScale() const { return _timeScale; }
  void setTimeScale(float scale) { _timeScale = scale; }

  // Queued entries: the time of the entry before it at which this one starts.
  // Entries set on an empty track by addAnimation: seconds to wait before time starts to run.
  float getDelay() const { return _delay; }

  // Crossfade from the entry this one replaced.
  float getMixDuration() const { return _mixDuration; }
  void setMixDuration(float seconds) { _mixDuration = seconds; }
  float getMixTime() const { return _mixTime; }
  // Borrowed; the entry being faded out, null when none.
  TrackEntry* getMixingFrom() const { return _mixingFrom.get(); }
  // Borrowed; the entry queued after this one, null when none.
  TrackEntry* getNext() const { return _next.get(); }

  // Called for this entry's events before the state's own listener.
  void setListener(AnimationListener listener) { _listener = std::move(listener); }
  const AnimationListener& getListener() const { return _listener; }

 private:
  friend class AnimationState;

  const Animation& _animation;
  int _trackIndex;
  bool _loop;
  float _time = 0, _lastTime = 0;
  float _timeScale = 1;
  float _delay = 0;
  float _mixDuration = 0, _mixTime = 0;
  bool _mixApplied = false;  // the fade-out was posed at its end once
  int _completions = 0;
  RefPtr<TrackEntry> _mixingFrom;
  RefPtr<TrackEntry> _next;
  std::vector<const Timeline*> _fadeToSetup;  // the faded-out entry's timelines this one does not key
  AnimationListener _listener;
};

}  // namespace engine::skeleton
