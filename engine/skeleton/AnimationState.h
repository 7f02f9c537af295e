#pragma once
// Plays animations on numbered tracks and poses a skeleton with them. Higher tracks pose on
// top of lower ones. Setting an animation on a busy track crossfades from the old one over the
// pair's mix duration. Time runs backwards for negative steps or time scales.
//
// Events (start, end, complete, event) are delivered in order after the state has changed,
// from inside update(), setAnimation(), addAnimation() and clearTrack(s)(); listeners may
// call those again (the new events are delivered in turn) but must not destroy the state.
// Entries returned by the state stay valid at least until the next update(). Not thread-safe.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/skeleton/TrackEntry.h"

namespace engine::skeleton {

class Animation;
class AnimationStateData;
class Skeleton;

class AnimationState {
 public:
  // The highest track number accepted is kMaxTracks - 1.
  static constexpr int kMaxTracks = 64;

  // `data` is borrowed and must outlive the state.
  explicit AnimationState(const AnimationStateData& data);
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  const AnimationStateData& getData() const { return _data; }

  // Advances every track by dt x the state's time scale x each entry's own scale; fires the
  // events and completions passed over, starts queued entries that are due.
  void update(float dt);
  // Poses the skeleton (bones' local pose, slot colours and attachments, draw order); the caller
  // then updates its world transforms.
  void apply(Skeleton& skeleton);

  // Replaces what the track plays. Borrowed entry; null for an unknown animation or a bad track.
  TrackEntry* setAnimation(int track, std::string_view name, bool loop);
  TrackEntry* setAnimation(int track, const Animation* animation, bool loop);
  // Queues after the track's last entry; `delay` is the time of that entry at which this one
  // starts, and <= 0 means at its end (its next loop's end when it is looping and playing),
  // moved earlier by the mix duration and by -delay. On an empty track: plays after `delay` seconds.
  TrackEntry* addAnimation(int track, std::string_view name, bool loop, float delay);
  TrackEntry* addAnimation(int track, const Animation* animation, bool loop, float delay);
  // Ends the track's entries; the skeleton keeps its current pose.
  void clearTrack(int track);
  void clearTracks();

  // Borrowed; null when the track is empty or out of range.
  TrackEntry* getCurrent(int track) const;
  // One more than the highest track ever used.
  int getTrackCount() const { return static_cast<int>(_tracks.size()); }

  float getTimeScale() const { return _timeScale; }
  void setTimeScale(float scale) { _timeScale = scale; }
  // Called for every entry's events, after the entry's own listener.
  void setListener(AnimationListener listener) { _listener = std::move(listener); }

 private:
  struct Pending {
    AnimationEventType type;
    RefPtr<TrackEntry> entry;
    const Event* event;
    int loopCount;
  };

  RefPtr<TrackEntry> newEntry(int track, const Animation& animation, bool loop);
  void setCurrent(int track, const RefPtr<TrackEntry>& entry, bool mixFromCurrent);
  void queueTimedEvents(TrackEntry& entry);
  void retire(const RefPtr<TrackEntry>& entry);
  void queue(AnimationEventType type, TrackEntry& entry, const Event* event = nullptr, int loopCount = 0);
  void drain();

  const AnimationStateData& _data;
  std::vector<RefPtr<TrackEntry>> _tracks;
  float _timeScale = 1;
  AnimationListener _listener;
  std::vector<Pending> _pending;
  bool _draining = false;
  std::vector<RefPtr<TrackEntry>> _retired;  // kept until the next update so handed-out pointers stay valid
  std::vector<const Event*> _eventScratch;
};

}  // namespace engine::skeleton
