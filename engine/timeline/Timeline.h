#pragma once
// The key frames of one property of one node, kept in frame order. A timeline carries the
// action tag that picks its node and, once bound, drives that node (retained).
// Ahead of its first key it shows the first key; after its last key, the last.
// Main thread only.
#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class ActionTimeline;
class Frame;
class Node;

class Timeline : public Ref {
 public:
  static constexpr int kUnknownFrame = -1000000000;

  // Autoreleased.
  static Timeline* create();
  ~Timeline() override;

  // Borrowed pointers; the timeline retains its frames.
  const std::vector<Frame*>& getFrames() const { return _frames; }
  // Inserts by frame index (after frames of the same index). Null is ignored.
  void addFrame(Frame* frame);
  // Removes the frame if it is one of this timeline's.
  void removeFrame(Frame* frame);
  // Room for `count` frames in all, for a timeline about to receive them.
  void reserveFrames(size_t count) { _frames.reserve(count); }

  void setActionTag(int tag) { _actionTag = tag; }
  int getActionTag() const { return _actionTag; }
  // Retained; null unbinds.
  void setNode(Node* node);
  Node* getNode() const { return _node; }
  // Borrowed back pointer, set by ActionTimeline::addTimeline.
  void setActionTimeline(ActionTimeline* action) { _actionTimeline = action; }
  ActionTimeline* getActionTimeline() const { return _actionTimeline; }

  // Shows the timeline at `frameIndex` afresh: the key holding that frame is entered anew and
  // no passed frame acts.
  void gotoFrame(int frameIndex);
  // Moves on to `frameIndex` while playing: frames acting when passed (events) whose index was
  // passed since the last step act in order; a new current key is entered; tweens are applied.
  void stepToFrame(int frameIndex);
  // Forgets the current key, so that the next step enters its key anew (a loop's restart);
  // with `passedFrame`, frames after it count as passed by that step.
  void resetKey(int passedFrame = kUnknownFrame) {
    _currentKey = kNoKey;
    _lastFrame = passedFrame;
  }

  // A copy with the same action tag and cloned frames, not bound to a node. Autoreleased.
  Timeline* clone() const;

 protected:
  Timeline() = default;

 private:
  static constexpr int kNoKey = -2;  // nothing entered yet (-1: ahead of the first key)
  void show(int frameIndex);

  std::vector<Frame*> _frames;  // retained
  int _actionTag = 0;
  Node* _node = nullptr;  // retained
  ActionTimeline* _actionTimeline = nullptr;
  int _currentKey = kNoKey;
  int _lastFrame = kUnknownFrame;
};

}  // namespace engine
