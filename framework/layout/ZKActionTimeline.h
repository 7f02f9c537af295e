#pragma once
// ZKActionTimeline: the layout's timeline action. On top of the engine's timeline action it
// reads a layout's animation part, binds its timelines to the layout's nodes by action tag
// (framework nodes carry it as ZKBase's animation action tag, other nodes as their user data;
// a nested layout is bound itself but not entered), can drive one chosen node instead, can
// keep only the timelines of one named range, can shift position key frames, and is done once
// a single play has reached its end (so the action manager drops it).
// Main thread only.
#include <string>

#include "engine/base/Types.h"
#include "engine/timeline/ActionTimeline.h"
#include "framework/layout/LayoutDocument2x.h"

namespace engine {
class Frame;
class Timeline;
}  // namespace engine

class ZKActionTimeline : public engine::ActionTimeline {
 public:
  // Autoreleased.
  static ZKActionTimeline* create();
  // The layout's action (autoreleased) with its ranges and timelines; null when "Duration" < 1.
  static ZKActionTimeline* createActionTimeline(const LayoutDocument2x::Animation& animation);
  // One timeline with the frames of its property (none for a property no frame kind reads).
  // Autoreleased.
  static engine::Timeline* readTimeline(const LayoutDocument2x::Timeline& timeline);
  // The frames of each property (autoreleased), with index, tween flag and easing.
  static engine::Frame* readVisibleFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readPositionFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readScaleFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readRotationSkewFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readColorFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readTextureFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readEventFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readAlphaFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readAnchorPointFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readZOrderFrame(const LayoutDocument2x::Frame& frame);
  static engine::Frame* readInnerActionFrame(const LayoutDocument2x::Frame& frame);
  static void readFrameEasingData(engine::Frame* target, const LayoutDocument2x::Frame& frame);

  // The action tag a node is bound by: ZKBase's animation action tag, else its user data.
  static int actionTagOfNode(const engine::Node* node);

  ~ZKActionTimeline() override;
  // Same duration, speed, ranges and cloned timelines; not the animation target. Autoreleased.
  ZKActionTimeline* clone() const override;
  // False while playing; then true once the current time has reached the end frame.
  bool isDone() const override;
  // Binds the timelines: all to the animation target when set, else by action tag below `node`.
  void startWithTarget(engine::Node* node) override;

  // All timelines then drive this one node (borrowed: the node runs the action).
  void setAnimationTarget(engine::Node* node) { animationTarget = node; }
  engine::Node* getAnimationTarget() const { return animationTarget; }
  // Binds to the nodes below `node` and shows `frameIndex` without playing.
  void gotoFrame(engine::Node* node, int frameIndex);
  // Stops every action of each node below `root` that one of the timelines animates.
  void stopAllNodeAction(engine::Node* root);
  // Seconds of the named range (the whole duration for null or ""), 0 for an unknown name.
  float getAnimationDuration(const char* name) const;
  // Keeps the timelines that reach into the named range; with `dropFrames` also drops their
  // key frames outside it. An unknown name changes nothing.
  void removeOtherAnimationTimeline(const char* name, bool dropFrames);

  // --- Position key frames ---
  void setPositionFrameRelative(engine::Node* node);
  void setPositionFrameOffset(const engine::Vec2& offset);
  void setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset);
  void setFirstKeyframePosition();
  void setLastKeyframePosition(const engine::Vec2& position);
  void setKeyframePosition(int index, const engine::Vec2& position);

 protected:
  ZKActionTimeline() = default;
  void bindBelow(engine::Node* node);

  engine::Node* animationTarget = nullptr;  // not owned
};
