/*
 * Builds a timeline action from the neutral layout description and ties it to a node tree. Each
 * described timeline picks one frame reader by its property name, which turns its key frames into
 * engine frames. Starting the action then binds timelines to nodes: all to the fixed target when
 * one is set, otherwise by matching action tags below the given node. The position edits at the
 * end rewrite key frames in place; those that look at a timeline's node have an effect only after
 * binding.
 */
#include "framework/layout/ZKActionTimeline.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/timeline/AlphaFrame.h"
#include "engine/timeline/AnchorPointFrame.h"
#include "engine/timeline/ColorFrame.h"
#include "engine/timeline/EventFrame.h"
#include "engine/timeline/PositionFrame.h"
#include "engine/timeline/RotationSkewFrame.h"
#include "engine/timeline/ScaleFrame.h"
#include "engine/timeline/TextureFrame.h"
#include "engine/timeline/Timeline.h"
#include "engine/timeline/VisibleFrame.h"
#include "engine/timeline/ZOrderFrame.h"
#include "framework/touch/ZKBase.h"
#include "framework/layout/ZKInnerActionFrame.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/KnownCast.h"

using engine::Frame;
using engine::Node;
using engine::PositionFrame;
using engine::Timeline;
using Desc = LayoutDocument2x;

namespace {

// A picture key frame of a layout: an image file, or else a sprite frame of that name.
class LayoutTextureFrame : public engine::TextureFrame {
 public:
  static LayoutTextureFrame* create() {
    auto* frame = new LayoutTextureFrame();
    frame->autorelease();
    return frame;
  }
  // Makes the copy with this class's own create, so a cloned frame keeps the lookup in
  // applyTexture.
  LayoutTextureFrame* clone() const override {
    LayoutTextureFrame* frame = create();
    cloneProperty(frame);
    frame->setTextureName(_textureName);
    return frame;
  }

 protected:
  void applyTexture(Node* node, const std::string& name) override {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite || name.empty()) return;
    // A file wins over a sprite frame of the same name.
    if (engine::FileUtils::getInstance()->isFileExist(name)) {
      sprite->setTexture(name);
    } else if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
      sprite->setSpriteFrame(frame);
    } else {
      // With neither found, the sprite keeps its present picture and its recorded file name, so
      // the two stay in step.
      return;
    }
    if (auto* zk = dynamic_cast<ZKSprite*>(sprite)) zk->setSpriteFileName(name);
  }
};

}  // namespace

ZKActionTimeline* ZKActionTimeline::create() {
  auto* action = new ZKActionTimeline();
  action->init();
  action->autorelease();
  return action;
}

ZKActionTimeline::~ZKActionTimeline() = default;

// --- Reading ---

ZKActionTimeline* ZKActionTimeline::createActionTimeline(const Desc::Animation& animation) {
  // Callers must expect null here: a duration of 0 means the layout has no timeline to play.
  if (animation.duration < 1) return nullptr;
  ZKActionTimeline* action = create();
  action->setDuration(animation.duration);
  action->setTimeSpeed(animation.speed);
  for (const Desc::Range& range : animation.ranges)
    action->addAnimationInfo(engine::AnimationInfo{range.name, range.startIndex, range.endIndex});
  action->reserveTimelines(animation.timelines.size());
  for (const Desc::Timeline& timeline : animation.timelines) action->addNewTimeline(readTimeline(timeline));
  return action;
}

Timeline* ZKActionTimeline::readTimeline(const Desc::Timeline& desc) {
  Timeline* timeline = Timeline::create();
  timeline->setActionTag(desc.actionTag);
  // Chosen once for the timeline, as its frames all carry the same property.
  Frame* (*reader)(const Desc::Frame&) = nullptr;
  // Views: a literal of another length is told apart without reading it.
  const std::string_view p = desc.property;
  if (p == "VisibleForFrame") reader = readVisibleFrame;
  else if (p == "Position") reader = readPositionFrame;
  else if (p == "Scale") reader = readScaleFrame;
  else if (p == "RotationSkew") reader = readRotationSkewFrame;
  else if (p == "CColor") reader = readColorFrame;
  else if (p == "FrameEvent") reader = readEventFrame;
  else if (p == "FileData") reader = readTextureFrame;
  else if (p == "Alpha") reader = readAlphaFrame;
  else if (p == "AnchorPoint") reader = readAnchorPointFrame;
  else if (p == "ZOrder") reader = readZOrderFrame;
  else if (p == "ActionValue") reader = readInnerActionFrame;
  // An unknown property still yields a timeline with its action tag, only without frames, and the
  // caller adds it like the others.
  if (!reader) return timeline;
  timeline->reserveFrames(desc.frames.size());
  for (const Desc::Frame& f : desc.frames) {
    Frame* frame = reader(f);
    // Index, tween and easing are common to all kinds of frame, so they are set here and the
    // readers fill in only the property's value.
    frame->setFrameIndex(f.frameIndex);
    frame->setTween(f.tween);
    readFrameEasingData(frame, f);
    timeline->addFrame(frame);
  }
  return timeline;
}

void ZKActionTimeline::readFrameEasingData(Frame* target, const Desc::Frame& frame) {
  // Without easing data the frame keeps the tween type it was created with.
  if (!frame.hasEasing) return;
  target->setTweenType(frame.easingType);
  if (!frame.easingParams.empty()) target->setEasingParams(frame.easingParams);
}

Frame* ZKActionTimeline::readVisibleFrame(const Desc::Frame& f) {
  auto* frame = engine::VisibleFrame::create();
  frame->setVisible(f.visible);
  return frame;
}

Frame* ZKActionTimeline::readPositionFrame(const Desc::Frame& f) {
  auto* frame = PositionFrame::create();
  frame->setPosition(engine::Vec2(f.x, f.y));
  return frame;
}

Frame* ZKActionTimeline::readScaleFrame(const Desc::Frame& f) {
  auto* frame = engine::ScaleFrame::create();
  frame->setScaleX(f.x);
  frame->setScaleY(f.y);
  return frame;
}

Frame* ZKActionTimeline::readRotationSkewFrame(const Desc::Frame& f) {
  auto* frame = engine::RotationSkewFrame::create();
  frame->setSkewX(f.x);
  frame->setSkewY(f.y);
  return frame;
}

Frame* ZKActionTimeline::readColorFrame(const Desc::Frame& f) {
  auto* frame = engine::ColorFrame::create();
  frame->setColor(f.color);
  return frame;
}

Frame* ZKActionTimeline::readTextureFrame(const Desc::Frame& f) {
  auto* frame = LayoutTextureFrame::create();
  if (f.textureType == "Normal") {
    std::string full = engine::FileUtils::getInstance()->fullPathForFilename(f.texturePath);
    // When the path does not resolve, the raw name is kept, and applyTexture can still match it to
    // a sprite frame.
    frame->setTextureName(full.empty() ? f.texturePath : full);
  } else {
    frame->setTextureName(f.texturePlist);
  }
  return frame;
}

Frame* ZKActionTimeline::readEventFrame(const Desc::Frame& f) {
  auto* frame = engine::EventFrame::create();
  frame->setEvent(f.eventName);
  return frame;
}

Frame* ZKActionTimeline::readAlphaFrame(const Desc::Frame& f) {
  auto* frame = engine::AlphaFrame::create();
  // Expects 0 to 255; the cast keeps only the low eight bits.
  frame->setAlpha(static_cast<uint8_t>(f.intValue));
  return frame;
}

Frame* ZKActionTimeline::readAnchorPointFrame(const Desc::Frame& f) {
  auto* frame = engine::AnchorPointFrame::create();
  frame->setAnchorPoint(engine::Vec2(f.x, f.y));
  return frame;
}

Frame* ZKActionTimeline::readZOrderFrame(const Desc::Frame& f) {
  auto* frame = engine::ZOrderFrame::create();
  frame->setZOrder(f.intValue);
  return frame;
}

Frame* ZKActionTimeline::readInnerActionFrame(const Desc::Frame& f) {
  auto* frame = ZKInnerActionFrame::create();
  // The number is cast unchecked, so the format's values must agree with the engine's enum.
  frame->setInnerActionType(static_cast<engine::InnerActionFrame::InnerActionType>(f.innerActionType));
  frame->setSingleFrameIndex(f.singleFrameIndex);
  frame->setEnterWithName(true);
  frame->setAnimationName(f.innerAnimationName);
  return frame;
}

// --- Action ---

int ZKActionTimeline::actionTagOfNode(const Node* node) {
  if (!node) return 0;
  if (ZKBase* base = ZKBase::convertToZKBase(node)) return base->getAnimationActionTag();
  // A node without a ZKBase carries its tag in the user data pointer itself, as an integer. Null
  // therefore reads as 0, which the callers treat as "no tag", and a real pointer stored there
  // would be taken for a tag.
  return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData()));
}

ZKActionTimeline* ZKActionTimeline::clone() const {
  ZKActionTimeline* action = create();
  action->setDuration(getDuration());
  action->setTimeSpeed(getTimeSpeed());
  for (const auto& entry : getAnimationInfos()) action->addAnimationInfo(entry.second);
  action->reserveTimelines(getTimelines().size());
  // Timelines are cloned rather than shared between the two actions.
  for (Timeline* timeline : getTimelines()) action->addNewTimeline(timeline->clone());
  return action;
}

bool ZKActionTimeline::isDone() const {
  if (isPlaying()) return false;
  // Being stopped is not enough: an action paused at frame 10 of 30 is not done, because its time
  // has not reached the end frame.
  return _currentTime >= _endFrame * static_cast<double>(FRAME_INTERVAL);
}

void ZKActionTimeline::startWithTarget(Node* node) {
  engine::Action::startWithTarget(node);
  // A fixed target takes every timeline whatever its action tag, and the tree is not searched.
  if (animationTarget) {
    for (Timeline* timeline : getTimelines()) timeline->setNode(animationTarget);
    return;
  }
  if (node) bindBelow(node);
}

namespace {

// (action tag, timeline), sorted by tag, timelines of one tag in their order.
using TimelinesByTag = std::vector<std::pair<int, engine::Timeline*>>;

// Binds the descendants of the node, never the node itself. When several of them share a tag,
// setNode is called for each in turn, parents before their children.
void bindTimelines(Node* node, const TimelinesByTag& byTag) {
  for (Node* child : node->getChildren()) {
    ZKBase* base = ZKBase::convertToZKBase(child);
    // The same rule as actionTagOfNode; the base is kept because the layout test below needs it
    // too.
    const int tag = base ? base->getAnimationActionTag() : static_cast<int>(reinterpret_cast<intptr_t>(child->getUserData()));
    if (tag != 0) {
      // Finds the first entry of the tag, then walks the run. With tags 3, 7, 7, 9 and a child
      // tagged 7, the search lands on the second entry, binds two timelines and stops at 9.
      auto it = std::lower_bound(byTag.begin(), byTag.end(), tag,
                                 [](const std::pair<int, engine::Timeline*>& entry, int t) { return entry.first < t; });
      for (; it != byTag.end() && it->first == tag; ++it) it->second->setNode(child);
    }
    // A nested layout animates its own parts. Only layers can be layouts.
    const bool layout = base && base->getZKInstanceType() == 2 && knownCast<ZKLayerJson>(child);
    // Only the descent stops at a nested layout; the layout node itself has already been bound
    // above, so the outer timeline can still move it as a whole.
    if (!layout) bindTimelines(child, byTag);
  }
}

}  // namespace

void ZKActionTimeline::bindBelow(Node* node) {
  // Looked up by tag: a long layout has hundreds of timelines and nodes.
  if (getTimelines().empty()) return;
  TimelinesByTag byTag;
  byTag.reserve(getTimelines().size());
  for (Timeline* timeline : getTimelines()) byTag.emplace_back(timeline->getActionTag(), timeline);
  // Editors mostly write timelines in tag order already, which needs no sort (and no buffer).
  auto byTagOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
  // The binary search in bindTimelines relies on this order. The sort is stable so that timelines
  // of one tag are bound in the order the action holds them.
  if (!std::is_sorted(byTag.begin(), byTag.end(), byTagOrder)) std::stable_sort(byTag.begin(), byTag.end(), byTagOrder);
  bindTimelines(node, byTag);
}

void ZKActionTimeline::gotoFrame(Node* node, int frameIndex) {
  // Binding comes first, so that the timelines have their nodes when the frame is applied.
  startWithTarget(node);
  gotoFrameAndPause(frameIndex);
}

// Stops the actions of those descendants whose tag some timeline of this action uses; the root's
// own actions are left alone.
void ZKActionTimeline::stopAllNodeAction(Node* root) {
  if (!root) return;
  // Copied: stopping an action may run code that changes the tree.
  std::vector<engine::RefPtr<Node>> children(root->getChildren().begin(), root->getChildren().end());
  for (auto& child : children) {
    int tag = actionTagOfNode(child.get());
    if (tag != 0) {
      const auto& timelines = getTimelines();
      bool animated = std::any_of(timelines.begin(), timelines.end(),
                                  [tag](const Timeline* t) { return t->getActionTag() == tag; });
      if (animated) child->stopAllActions();
    }
    // Nested layouts are not entered, which matches how far bindBelow reaches.
    if (!dynamic_cast<ZKLayerJson*>(child.get())) stopAllNodeAction(child.get());
  }
}

// Seconds at 60 frames per second times the speed. A range from 30 to 75 at speed 0.5 lasts 45 /
// 30 = 1.5 s. A null or empty name means the whole duration; an unknown name, or a speed of zero
// or below, gives 0.
float ZKActionTimeline::getAnimationDuration(const char* name) const {
  float framesPerSecond = getTimeSpeed() * 60.0f;
  if (framesPerSecond <= 0) return 0;
  if (!name || !*name) return static_cast<float>(getDuration()) / framesPerSecond;
  if (!isAnimationInfoExists(name)) return 0;
  engine::AnimationInfo info = getAnimationInfo(name);
  return static_cast<float>(info.endIndex - info.startIndex) / framesPerSecond;
}

// Keeps what the named range needs, both end frames included. For a range of 20 to 40, a timeline
// with frames 0 to 10 is removed, while one with frames 10, 30 and 50 stays, and loses 10 and 50
// when dropFrames is set. An unknown name changes nothing.
void ZKActionTimeline::removeOtherAnimationTimeline(const char* name, bool dropFrames) {
  if (!name || !isAnimationInfoExists(name)) return;
  engine::AnimationInfo info = getAnimationInfo(name);
  // Copied because removeTimeline changes the list being walked; the references also keep each
  // timeline alive until the loop is through.
  std::vector<engine::RefPtr<Timeline>> timelines(getTimelines().begin(), getTimelines().end());
  for (auto& timeline : timelines) {
    const auto& frames = timeline->getFrames();
    if (frames.empty()) continue;
    // Taking the ends of the list as the span requires frames in ascending index order.
    int first = frames.front()->getFrameIndex();
    int last = frames.back()->getFrameIndex();
    if (last < info.startIndex || first > info.endIndex) {
      removeTimeline(timeline.get());
      continue;
    }
    if (!dropFrames) continue;
    // Copied for the same reason: `frames` refers to the timeline's own list, which removeFrame
    // changes.
    std::vector<engine::RefPtr<Frame>> copy(frames.begin(), frames.end());
    for (auto& frame : copy) {
      int index = frame->getFrameIndex();
      if (index < info.startIndex || index > info.endIndex) timeline->removeFrame(frame.get());
    }
  }
}

// --- Position key frames ---

namespace {

// Calls fn for the position frames of each timeline, with an index that starts at 0 per timeline
// and skips other kinds of frame. Returning false ends only the current timeline; the walk goes on
// with the next.
template <class Fn>
void forEachPositionFrame(const std::vector<Timeline*>& timelines, Fn fn) {
  for (Timeline* timeline : timelines) {
    int index = 0;
    for (Frame* frame : timeline->getFrames()) {
      if (auto* position = dynamic_cast<PositionFrame*>(frame)) {
        if (!fn(timeline, position, index++)) break;
      }
    }
  }
}

}  // namespace

// Shifts the position frames of all timelines by the node's present position, not just those bound
// to it. The shift is added to the stored values, so a second call moves them again.
void ZKActionTimeline::setPositionFrameRelative(Node* node) {
  if (node) setPositionFrameOffset(node->getPosition());
}

void ZKActionTimeline::setPositionFrameOffset(const engine::Vec2& offset) {
  forEachPositionFrame(getTimelines(), [&](Timeline*, PositionFrame* frame, int) {
    frame->setPosition(frame->getPosition() + offset);
    return true;
  });
}

void ZKActionTimeline::setPositionFrameOffset(const std::string& nodeName, const engine::Vec2& offset) {
  forEachPositionFrame(getTimelines(), [&](Timeline* timeline, PositionFrame* frame, int) {
    // One timeline has one node, so a missing node or another name on the first frame rules out
    // the whole timeline.
    if (!timeline->getNode() || timeline->getNode()->getName() != nodeName) return false;
    frame->setPosition(frame->getPosition() + offset);
    return true;
  });
}

void ZKActionTimeline::setFirstKeyframePosition() {
  forEachPositionFrame(getTimelines(), [&](Timeline* timeline, PositionFrame* frame, int) {
    if (timeline->getNode()) frame->setPosition(timeline->getNode()->getPosition());
    // Ends each timeline after its first position frame, whether or not a node was bound; without
    // a node the frame keeps its position.
    return false;
  });
}

void ZKActionTimeline::setLastKeyframePosition(const engine::Vec2& position) {
  for (Timeline* timeline : getTimelines()) {
    const auto& frames = timeline->getFrames();
    // Walks backwards so that the first position frame met is the last one in the timeline, even
    // if other kinds follow it.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      if (auto* frame = dynamic_cast<PositionFrame*>(*it)) {
        frame->setPosition(position);
        break;
      }
    }
  }
}

// The index counts position frames within each timeline, so index 1 changes the second one in
// every timeline that has it. Timelines with fewer, and a negative index, change nothing.
void ZKActionTimeline::setKeyframePosition(int index, const engine::Vec2& position) {
  forEachPositionFrame(getTimelines(), [&](Timeline*, PositionFrame* frame, int i) {
    if (i != index) return true;
    frame->setPosition(position);
    return false;
  });
}
