/*
 * Plays animations on numbered tracks, with queues, crossfades and listener events. update
 * advances the times, promotes queued entries and collects events; apply then poses the skeleton
 * from the resulting state. Changes queue their events in _pending, and drain delivers them once
 * the tracks are consistent, so listeners may call back in. Replaced entries move to _retired,
 * which keeps raw TrackEntry pointers valid until a later update clears it.
 */
#include "engine/skeleton/AnimationState.h"

#include <climits>
#include <cmath>

#include "engine/skeleton/Animation.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

AnimationState::AnimationState(const AnimationStateData& data) : _data(data) {}

AnimationState::~AnimationState() = default;

RefPtr<TrackEntry> AnimationState::newEntry(int track, const Animation& animation, bool loop) {
  auto* raw = new TrackEntry(track, animation, loop);
  RefPtr<TrackEntry> entry(raw);
  raw->release();  // the RefPtr holds the only reference
  return entry;
}

// Holds a reference to an entry that has left its track, or is about to be returned as a raw
// pointer.
void AnimationState::retire(const RefPtr<TrackEntry>& entry) {
  if (entry) _retired.push_back(entry);
}

void AnimationState::queue(AnimationEventType type, TrackEntry& entry, const Event* event, int loopCount) {
  _pending.push_back({type, RefPtr<TrackEntry>(&entry), event, loopCount});
}

void AnimationState::drain() {
  // A call from inside a listener returns here; the outer loop delivers what it queued.
  if (_draining) return;
  _draining = true;
  // Listeners may queue more events; the index walk picks them up in order.
  for (size_t i = 0; i < _pending.size(); ++i) {
    // Copied because a listener may queue more, and growing the vector would invalidate a
    // reference into it. The listeners are copied too, so one can replace itself while it runs.
    Pending p = _pending[i];
    AnimationListener own = p.entry->getListener();
    if (own) own(p.type, *p.entry, p.event, p.loopCount);
    AnimationListener all = _listener;
    if (all) all(p.type, *p.entry, p.event, p.loopCount);
  }
  _pending.clear();
  _draining = false;
}

// Makes the entry current on a track, which must already exist in _tracks. End for the old entry
// is queued before Start for the new one.
void AnimationState::setCurrent(int track, const RefPtr<TrackEntry>& entry, bool mixFromCurrent) {
  RefPtr<TrackEntry> from = _tracks[static_cast<size_t>(track)];
  if (from) {
    queue(AnimationEventType::End, *from);
    // Whatever was queued behind the old entry never plays.
    for (RefPtr<TrackEntry> n = from->_next; n; n = n->_next) retire(n);
    from->_next = nullptr;
    // The old entry gives up its own mix source, so a mix never involves more than two animations
    // on a track.
    retire(from->_mixingFrom);
    from->_mixingFrom = nullptr;
    retire(from);
    if (mixFromCurrent) {
      entry->_mixingFrom = from;
      entry->_mixDuration = _data.getMix(&from->getAnimation(), &entry->getAnimation());
      entry->_mixTime = 0;
      entry->_mixApplied = false;
      // Collects timelines whose property only the old animation keys. The new one never writes
      // those properties, so apply blends them towards the setup pose instead of letting them jump
      // when the mix ends.
      entry->_fadeToSetup.clear();
      for (auto& t : from->getAnimation().getTimelines())
        if (t->getType() != Timeline::Type::Event && !entry->getAnimation().keys(t->getPropertyId()))
          entry->_fadeToSetup.push_back(t.get());
    }
  }
  _tracks[static_cast<size_t>(track)] = entry;
  queue(AnimationEventType::Start, *entry);
}

TrackEntry* AnimationState::setAnimation(int track, std::string_view name, bool loop) {
  return setAnimation(track, _data.getSkeletonData().findAnimation(name), loop);
}

TrackEntry* AnimationState::setAnimation(int track, const Animation* animation, bool loop) {
  if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
  if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
  RefPtr<TrackEntry> entry = newEntry(track, *animation, loop);
  setCurrent(track, entry, true);
  retire(entry);  // keeps the returned pointer valid even if a listener replaces it at once
  drain();
  return entry.get();
}

TrackEntry* AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
  return addAnimation(track, _data.getSkeletonData().findAnimation(name), loop, delay);
}

TrackEntry* AnimationState::addAnimation(int track, const Animation* animation, bool loop, float delay) {
  if (!animation || track < 0 || track >= kMaxTracks) return nullptr;
  if (static_cast<size_t>(track) >= _tracks.size()) _tracks.resize(static_cast<size_t>(track) + 1);
  TrackEntry* last = _tracks[static_cast<size_t>(track)].get();
  if (!last) {
    TrackEntry* entry = setAnimation(track, animation, loop);
    // Start has already been delivered; only time and posing wait for the delay.
    if (entry) entry->_delay = delay > 0 ? delay : 0;
    return entry;
  }
  while (last->_next) last = last->_next.get();
  RefPtr<TrackEntry> entry = newEntry(track, *animation, loop);
  // A delay of zero or less counts from the end of the previous entry, less the mix time, so the
  // crossfade finishes as that entry ends. For a looping current entry the end is the next loop
  // boundary: with duration 1, time 2.3 and mix 0.2, the end is 3 and the delay becomes 2.8.
  if (delay <= 0) {
    float duration = last->getDuration();
    float end = duration;
    if (last == _tracks[static_cast<size_t>(track)].get() && last->_loop && duration > 0)
      end = (std::floor(last->_time / duration) + 1) * duration;
    delay = end - _data.getMix(&last->getAnimation(), animation) + delay;
    if (delay < 0) delay = 0;
  }
  // For a queued entry this is a time on the previous entry's clock, which update compares with
  // that entry's time.
  entry->_delay = delay;
  last->_next = entry;
  return entry.get();
}

void AnimationState::clearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return;
  RefPtr<TrackEntry> current = _tracks[static_cast<size_t>(track)];
  if (!current) return;
  queue(AnimationEventType::End, *current);
  for (RefPtr<TrackEntry> n = current->_next; n; n = n->_next) retire(n);
  current->_next = nullptr;
  retire(current->_mixingFrom);
  current->_mixingFrom = nullptr;
  retire(current);
  _tracks[static_cast<size_t>(track)] = nullptr;
  drain();
}

void AnimationState::clearTracks() {
  bool wasDraining = _draining;
  _draining = true;  // deliver all the end events together
  for (size_t i = 0; i < _tracks.size(); ++i) clearTrack(static_cast<int>(i));
  // If a listener made this call, draining stays on and the outer drain delivers the events.
  _draining = wasDraining;
  drain();
}

TrackEntry* AnimationState::getCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= _tracks.size()) return nullptr;
  return _tracks[static_cast<size_t>(track)].get();
}

void AnimationState::update(float dt) {
  // During a drain a listener may still be using a retired entry, so clearing waits for a later
  // update.
  if (!_draining) _retired.clear();
  float delta = dt * _timeScale;
  for (size_t i = 0; i < _tracks.size(); ++i) {
    RefPtr<TrackEntry> entry = _tracks[i];
    if (!entry) continue;

    TrackEntry* from = entry->_mixingFrom.get();
    // The source is dropped only after apply has posed the finished mix once, so the faded
    // properties do reach the setup pose.
    if (from && entry->_mixApplied && entry->_mixTime >= entry->_mixDuration) {
      retire(entry->_mixingFrom);
      entry->_mixingFrom = nullptr;
      from = nullptr;
    }
    if (from) {
      // The outgoing entry keeps moving during the mix, but its timed events are no longer
      // collected.
      from->_lastTime = from->_time;
      from->_time += delta * from->_timeScale;
      // The absolute value lets a mix progress even when time runs backwards.
      entry->_mixTime += std::fabs(delta);
    }

    float step = delta * entry->_timeScale;
    if (entry->_delay > 0) {
      // Set on an empty track with a delay: the wait runs in real seconds.
      entry->_delay -= std::fabs(delta);
      if (entry->_delay > 0) continue;
      // The part of the frame left after the wait is played. With delay 0.1 and delta 0.25, _delay
      // is now -0.15, which gives a step of 0.15 times the entry's time scale.
      step = -entry->_delay * entry->_timeScale * (delta < 0 ? -1.0f : 1.0f);
      entry->_delay = 0;
    }
    entry->_lastTime = entry->_time;
    entry->_time += step;
    queueTimedEvents(*entry);

    TrackEntry* next = entry->_next.get();
    if (next && step >= 0 && entry->_time >= next->_delay) {
      float overflow = entry->_time - next->_delay;
      // Converts the excess from the old entry's speed to the new one's: 0.3 past the delay at
      // scale 2 is 0.15 seconds, so an entry at scale 1 starts at 0.15. A scale of 0 would divide
      // by zero.
      overflow = entry->_timeScale != 0 ? overflow / entry->_timeScale * next->_timeScale : 0;
      RefPtr<TrackEntry> nextRef = entry->_next;
      entry->_next = nullptr;
      // Once the entry is current, a remaining delay would be taken as a wait and keep it from
      // being posed.
      nextRef->_delay = 0;
      setCurrent(static_cast<int>(i), nextRef, true);
      nextRef->_lastTime = 0;
      nextRef->_time = overflow;
      queueTimedEvents(*nextRef);
    }
  }
  drain();
}

// Queues the events and completions between the last time and the current one. The end just
// reached is left out and the start is included, so a key on a frame boundary fires in the next
// step, not twice.
void AnimationState::queueTimedEvents(TrackEntry& entry) {
  float last = entry._lastTime, now = entry._time;
  if (now == last) return;
  const Animation& animation = entry.getAnimation();
  float d = animation.getDuration();
  bool forward = now > last;

  auto collect = [&](float from, float to, bool includeFrom, bool includeTo, bool descending) {
    _eventScratch.clear();
    for (auto& t : animation.getTimelines())
      if (t->getType() == Timeline::Type::Event)
        static_cast<const EventTimeline&>(*t).collect(from, to, includeFrom, includeTo, descending, _eventScratch);
    for (const Event* e : _eventScratch) queue(AnimationEventType::Event, entry, e);
  };
  auto complete = [&](int boundaries) {
    // Stops at INT_MAX instead of overflowing on endless loops.
    entry._completions = entry._completions > INT_MAX - boundaries ? INT_MAX : entry._completions + boundaries;
    queue(AnimationEventType::Complete, entry, nullptr, entry._completions);
  };

  if (!entry._loop || d <= 0) {
    if (forward) {
      if (d <= 0) {
        // With no duration, everything fires together, once, when time first leaves zero.
        if (last <= 0 && now > 0) {
          collect(0, 0, true, true, false);
          complete(1);
        }
      } else if (now < d) {
        collect(last, now, true, false, false);
      } else if (last < d) {
        // The end itself is included here, as no later step covers it: with duration 1, going from
        // 0.9 to 1.2 collects 0.9 to 1 and completes. Later frames start past the end and queue
        // nothing.
        collect(last, d, true, true, false);
        complete(1);
      }
    } else {
      // Backwards the included end is swapped, and events come in descending order.
      collect(now, last, false, true, true);
      if (last > 0 && now <= 0) complete(1);
    }
    return;
  }

  float lastLoop = std::floor(last / d), loop = std::floor(now / d);
  float lastLocal = last - lastLoop * d, local = now - loop * d;
  if (forward) {
    if (loop == lastLoop) {
      collect(lastLocal, local, true, false, false);
    } else {
      // With duration 1, going from 0.8 to 2.3 collects 0.8 to 1, queues one Complete that raises
      // the count by 2, then collects 0 to 0.3. Events of a loop skipped entirely are not queued.
      collect(lastLocal, d, true, true, false);
      // Capped while still a float, so the conversion to int cannot overflow.
      complete(static_cast<int>(std::fmin(loop - lastLoop, 1e6f)));
      collect(0, local, true, false, false);
    }
  } else {
    if (loop == lastLoop) {
      collect(local, lastLocal, false, true, true);
    } else {
      collect(0, lastLocal, true, true, true);
      complete(static_cast<int>(std::fmin(lastLoop - loop, 1e6f)));
      collect(local, d, false, false, true);
    }
  }
}

void AnimationState::apply(Skeleton& skeleton) {
  // Every property an entry keys starts from the setup pose, so what one animation keyed does
  // not linger once another replaces it.
  for (auto& entry : _tracks) {
    if (!entry || entry->_delay > 0) continue;
    // A separate pass over the tracks: resetting during the posing pass would wipe what lower
    // tracks had just written.
    entry->getAnimation().setToSetupPose(skeleton);
    if (entry->_mixingFrom) entry->_mixingFrom->getAnimation().setToSetupPose(skeleton);
  }
  for (auto& entry : _tracks) {
    if (!entry || entry->_delay > 0) continue;
    TrackEntry* from = entry->_mixingFrom.get();
    float mix = 1;
    if (from) {
      // With mix time 0.05 of 0.2 the mix is 0.25. A zero duration counts as a finished mix, so
      // the old animation is not applied at all.
      mix = entry->_mixDuration > 0 ? std::fmin(1.0f, entry->_mixTime / entry->_mixDuration) : 1;
      if (mix < 1) from->getAnimation().apply(skeleton, from->getAnimationTime(), 1);
    }
    // Comes after the old animation, applied at full strength, so this one blends over that pose.
    entry->getAnimation().apply(skeleton, entry->getAnimationTime(), mix);
    if (from) {
      for (const Timeline* t : entry->_fadeToSetup) t->mixToSetup(skeleton, mix);
      // Tells the next update that the old entry can go.
      if (mix >= 1) entry->_mixApplied = true;
    }
  }
}

}  // namespace engine::skeleton
