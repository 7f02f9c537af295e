/*
 * Ties a track entry's own clock to the animation it borrows, which must outlive the entry.
 */
#include "engine/skeleton/TrackEntry.h"

#include "engine/skeleton/Animation.h"

namespace engine::skeleton {

TrackEntry::TrackEntry(int trackIndex, const Animation& animation, bool loop)
    : _animation(animation), _trackIndex(trackIndex), _loop(loop) {}

// Moving both times together leaves no span between them for events to fall in.
void TrackEntry::setTime(float time) {
  _time = time;
  _lastTime = time;
}

float TrackEntry::getDuration() const { return _animation.getDuration(); }

float TrackEntry::getAnimationTime() const { return _animation.animationTime(_time, _loop); }

}  // namespace engine::skeleton
