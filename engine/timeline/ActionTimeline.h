#pragma once
// The UI editor's timeline action: key-frame timelines over a duration in frames, played at
// 60 frames a second times the speed. Plays a range of frames once or looping, or pauses at
// a frame; named ranges ("open", "idle") play by name. Each pass that reaches the range's
// end frame calls the last-frame callback once; event frames reach the frame-event callback.
// Both callbacks may replace or clear themselves and play, pause or stop this action.
// Never done by itself (it stays on its node until stopped); subclasses may decide otherwise.
// Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/timeline/AnimationInfo.h"

namespace engine {

class Frame;
class Timeline;

class ActionTimeline : public Action {
 public:
  static constexpr float FRAME_INTERVAL = 1.0f / 60.0f;

  // Autoreleased.
  static ActionTimeline* create();
  virtual bool init();
  ~ActionTimeline() override;

  // --- Playing ---
  // Plays from `startIndex` to the duration's end, looping.
  void gotoFrameAndPlay(int startIndex);
  void gotoFrameAndPlay(int startIndex, bool loop);
  // Plays [startIndex, endIndex] from its start; indexes are clamped to 0..duration.
  void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
  // The same, beginning at `currentFrameIndex` inside the range.
  void gotoFrameAndPlay(int startIndex, int endIndex, int currentFrameIndex, bool loop);
  // Shows `frameIndex` (clamped to 0..duration) and holds there; no event frame acts.
  void gotoFrameAndPause(int frameIndex);
  // Plays the named range; an unknown name plays nothing (with a log line).
  void play(const std::string& animationName, bool loop);
  void pause() { _playing = false; }
  void resume() { _playing = true; }
  bool isPlaying() const { return _playing; }
  bool isLoop() const { return _loop; }

  // Frames a second are 60 x the speed. Negative speeds read as 0.
  void setTimeSpeed(float speed) { _timeSpeed = speed > 0 ? speed : 0; }
  float getTimeSpeed() const { return _timeSpeed; }
  // In frames; also makes the whole duration the playing range.
  void setDuration(int frames);
  int getDuration() const { return _duration; }
  int getStartFrame() const { return _startFrame; }
  int getEndFrame() const { return _endFrame; }
  // Shows a frame of the playing range and continues from there (out of range: log, nothing).
  void setCurrentFrame(int frameIndex);
  int getCurrentFrame() const { return _currentFrame; }
  // Seconds since frame 0 (frame index x FRAME_INTERVAL while playing).
  float getCurrentTime() const { return static_cast<float>(_currentTime); }
  float getFrameInterval() const { return FRAME_INTERVAL; }

  // --- Timelines (retained; borrowed pointers) ---
  void addTimeline(Timeline* timeline);
  void removeTimeline(Timeline* timeline);
  const std::vector<Timeline*>& getTimelines() const { return _timelines; }

  // --- Named ranges ---
  // Adds or replaces the range of that name.
  void addAnimationInfo(const AnimationInfo& info);
  void removeAnimationInfo(const std::string& name);
  bool isAnimationInfoExists(const std::string& name) const;
  // The range of that name; an empty range with an empty name when unknown.
  AnimationInfo getAnimationInfo(const std::string& name) const;
  const std::map<std::string, AnimationInfo>& getAnimationInfos() const { return _animationInfos; }

  // --- Callbacks ---
  void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
  void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
  // `frame` is an EventFrame (borrowed for the call).
  void setFrameEventCallFunc(std::function<void(Frame*)> callback) { _frameEventCallback = std::move(callback); }
  void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }
  // Called by event frames.
  void emitFrameEvent(Frame* frame);

  // --- Action ---
  // Same duration, speed, named ranges and cloned timelines (with their frames); not bound,
  // not playing, no callbacks. Autoreleased.
  ActionTimeline* clone() const override;
  ActionTimeline* reverse() const override { return nullptr; }
  // Binds each timeline to the last node below `target` (depth first, in child order) whose
  // action tag (actionTagOf) is the timeline's; 0 and -1 bind nothing.
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }

 protected:
  ActionTimeline() = default;
  // The action tag a node carries for binding; by default its tag.
  virtual int actionTagOf(const Node* node) const;
  // Shows the current frame afresh on every timeline.
  void gotoCurrentFrame();
  // As addTimeline, for timelines made just now for this action (none can be in the list yet,
  // so none is searched for: a long layout has hundreds). `count` is how many will come.
  void reserveTimelines(size_t count) { _timelines.reserve(count); }
  void addNewTimeline(Timeline* timeline);

  int _duration = 0;
  float _timeSpeed = 1;
  double _currentTime = 0;
  int _currentFrame = 0;
  int _startFrame = 0;
  int _endFrame = 0;
  bool _playing = false;
  bool _loop = false;

 private:
  void stepTimelines(int frameIndex);
  void bindBelow(Node* node);
  int frameAt(double time) const;

  std::vector<Timeline*> _timelines;  // retained
  std::map<std::string, AnimationInfo> _animationInfos;
  std::function<void()> _lastFrameCallback;
  std::function<void(Frame*)> _frameEventCallback;
  unsigned _jumps = 0;  // counts gotos, so that a step notices one made by a callback
};

}  // namespace engine
