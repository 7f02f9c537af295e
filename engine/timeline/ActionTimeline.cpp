/*
 * Plays a set of retained timelines over a range of frames. Time is kept in seconds and turned
 * into a frame index, which is handed to each timeline in list order. Jumps show a frame through
 * gotoCurrentFrame, while step advances the clock and shows frames through stepTimelines. User
 * callbacks can run in the middle of either, so _jumps is raised on each jump and compared
 * afterwards to abandon work that a callback has made stale. Timelines reach their nodes only
 * after startWithTarget has matched tags.
 */
#include "engine/timeline/ActionTimeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/timeline/Frame.h"
#include "engine/timeline/Timeline.h"

namespace engine {

ActionTimeline* ActionTimeline::create() {
  auto* a = new ActionTimeline();
  a->init();
  a->autorelease();
  return a;
}

bool ActionTimeline::init() { return true; }

ActionTimeline::~ActionTimeline() {
  // Others may still retain a timeline, so its back pointer is cleared before this action lets go.
  for (Timeline* t : _timelines) {
    t->setActionTimeline(nullptr);
    t->release();
  }
}

// A time worth 2.9999 frames gives 3, while 2.9 still gives 2.
int ActionTimeline::frameAt(double time) const {
  // A small allowance: frame sums of 1/60 s land a hair under whole frames.
  return static_cast<int>(std::floor(time / FRAME_INTERVAL + 1e-3));
}

// The current time and the playing state stay as they are; if the time now lies past the new end,
// the next effective step treats it as the end of a pass.
void ActionTimeline::setDuration(int frames) {
  _duration = std::max(frames, 0);
  _startFrame = 0;
  _endFrame = _duration;
}

void ActionTimeline::gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
  gotoFrameAndPlay(startIndex, endIndex, startIndex, loop);
}

// With a duration of 60, a request for 50..80 plays 50..60, and 40..20 shrinks to the single frame
// 40; both are logged. All state is set before the frame is shown, so a callback run from there
// can start another jump without being overwritten.
void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop) {
  int start = std::clamp(startIndex, 0, _duration);
  int end = std::clamp(endIndex, 0, _duration);
  if (start != startIndex || end != endIndex || end < start)
    log(LogPriority::Warn, "Timeline", "ActionTimeline: range %d..%d clamped to the duration %d", startIndex, endIndex,
        _duration);
  if (end < start) end = start;
  _startFrame = start;
  _endFrame = end;
  _currentFrame = std::clamp(currentFrameIndex, start, end);
  _currentTime = _currentFrame * static_cast<double>(FRAME_INTERVAL);
  _loop = loop;
  _playing = true;
  gotoCurrentFrame();
}

void ActionTimeline::gotoFrameAndPause(int frameIndex) {
  _currentFrame = std::clamp(frameIndex, 0, _duration);
  _currentTime = _currentFrame * static_cast<double>(FRAME_INTERVAL);
  _playing = false;
  gotoCurrentFrame();
}

// An unknown name leaves whatever is playing untouched. A known range is still clamped to the
// duration.
void ActionTimeline::play(const std::string& animationName, bool loop) {
  auto it = _animationInfos.find(animationName);
  if (it == _animationInfos.end()) {
    log(LogPriority::Warn, "Timeline", "ActionTimeline: no animation named \"%s\"", animationName.c_str());
    return;
  }
  gotoFrameAndPlay(it->second.startIndex, it->second.endIndex, loop);
}

// Playing or paused, the action stays so; only the position changes.
void ActionTimeline::setCurrentFrame(int frameIndex) {
  if (frameIndex < _startFrame || frameIndex > _endFrame) {
    log(LogPriority::Warn, "Timeline", "ActionTimeline: frame %d is outside %d..%d", frameIndex, _startFrame, _endFrame);
    return;
  }
  _currentFrame = frameIndex;
  _currentTime = frameIndex * static_cast<double>(FRAME_INTERVAL);
  gotoCurrentFrame();
}

void ActionTimeline::gotoCurrentFrame() {
  // Raised before any timeline runs, so an outer step or jump sees the change even if this one is
  // itself cut short.
  ++_jumps;
  const unsigned jump = _jumps;
  // A retaining copy: callbacks may add or remove timelines during the loop without invalidating
  // it or freeing the one in use.
  std::vector<RefPtr<Timeline>> timelines(_timelines.begin(), _timelines.end());
  for (auto& t : timelines) {
    t->gotoFrame(_currentFrame);
    if (_jumps != jump) return;  // an event callback jumped elsewhere
  }
}

// Unlike gotoCurrentFrame this does not count as a jump, so step can tell its own progress from a
// jump made by a callback.
void ActionTimeline::stepTimelines(int frameIndex) {
  const unsigned jump = _jumps;
  std::vector<RefPtr<Timeline>> timelines(_timelines.begin(), _timelines.end());
  for (auto& t : timelines) {
    t->stepToFrame(frameIndex);
    if (_jumps != jump) return;
  }
}

void ActionTimeline::step(float dt) {
  if (!_playing || dt <= 0 || _timeSpeed <= 0) return;
  RefPtr<ActionTimeline> keep(this);  // a callback may stop and drop this action
  const unsigned jump = _jumps;
  const double interval = FRAME_INTERVAL;
  const double endTime = _endFrame * interval;
  const double passLength = (_endFrame - _startFrame) * interval;
  _currentTime += static_cast<double>(dt) * _timeSpeed;
  // A very long frame runs a few passes at most, not every one it spans.
  if (_loop && passLength > 0 && _currentTime - endTime > 2 * passLength)
    _currentTime = endTime + std::fmod(_currentTime - endTime, passLength);

  // Runs once per pass finished. For a looping range 0..10, a time of 23 frames ends passes at 23
  // and 13, then leaves 3 to show below.
  while (frameAt(_currentTime) >= _endFrame) {
    // The end of a pass: show the end frame, then call back once.
    _currentFrame = _endFrame;
    stepTimelines(_endFrame);
    // Event frames may have jumped or paused; carrying on would overwrite the state they set.
    if (_jumps != jump || !_playing) return;
    if (auto callback = _lastFrameCallback) {
      callback();  // a copy: the callback may replace or clear itself
      if (_jumps != jump || !_playing) return;
    }
    // An empty range stops even when looping, since subtracting a zero length would never end the
    // loop.
    if (!_loop || passLength <= 0) {
      _currentTime = endTime;
      _playing = false;
      return;
    }
    // Loop: the time past the end carries into the next pass, which enters its keys afresh.
    _currentTime -= passLength;
    for (Timeline* t : _timelines) t->resetKey(_startFrame - 1);
  }
  // The lower bound keeps the shown frame inside the range if the time lies before its start.
  _currentFrame = std::max(frameAt(_currentTime), _startFrame);
  stepTimelines(_currentFrame);
}

void ActionTimeline::addTimeline(Timeline* timeline) {
  // The search keeps a timeline from being listed, and so stepped, twice.
  if (!timeline || std::find(_timelines.begin(), _timelines.end(), timeline) != _timelines.end()) return;
  timeline->retain();
  timeline->setActionTimeline(this);
  _timelines.push_back(timeline);
}

void ActionTimeline::addNewTimeline(Timeline* timeline) {
  if (!timeline) return;
  timeline->retain();
  timeline->setActionTimeline(this);
  _timelines.push_back(timeline);
}

void ActionTimeline::removeTimeline(Timeline* timeline) {
  auto it = std::find(_timelines.begin(), _timelines.end(), timeline);
  if (it == _timelines.end()) return;
  _timelines.erase(it);
  // Must come before release, which may destroy the timeline.
  timeline->setActionTimeline(nullptr);
  timeline->release();
}

void ActionTimeline::addAnimationInfo(const AnimationInfo& info) { _animationInfos[info.name] = info; }

void ActionTimeline::removeAnimationInfo(const std::string& name) { _animationInfos.erase(name); }

bool ActionTimeline::isAnimationInfoExists(const std::string& name) const { return _animationInfos.count(name) > 0; }

AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
  auto it = _animationInfos.find(name);
  return it == _animationInfos.end() ? AnimationInfo{} : it->second;
}

void ActionTimeline::emitFrameEvent(Frame* frame) {
  // Calls a copy, so the callback can replace or clear the stored one while it runs.
  if (auto callback = _frameEventCallback) callback(frame);
}

ActionTimeline* ActionTimeline::clone() const {
  auto* a = create();
  // Sets the clone's range to the whole duration, so a narrower range being played here is not
  // carried over.
  a->setDuration(_duration);
  a->_timeSpeed = _timeSpeed;
  a->_animationInfos = _animationInfos;
  a->reserveTimelines(_timelines.size());
  for (Timeline* t : _timelines) a->addNewTimeline(t->clone());
  return a;
}

int ActionTimeline::actionTagOf(const Node* node) const { return node->getTag(); }

// Visits a child before its own children and lets later matches overwrite earlier ones. One node
// can take several timelines; the starting node itself is not matched.
void ActionTimeline::bindBelow(Node* node) {
  for (Node* child : node->getChildren()) {
    int tag = actionTagOf(child);
    if (tag != 0 && tag != Node::INVALID_TAG)
      for (Timeline* t : _timelines)
        if (t->getActionTag() == tag) t->setNode(child);
    bindBelow(child);
  }
}

void ActionTimeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // A null target leaves the timelines' earlier bindings in place.
  if (target) bindBelow(target);
}

}  // namespace engine
