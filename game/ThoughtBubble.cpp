/*
 * Drives the bubble's skeleton and the wish picture that rides on one of its bones. init() loads
 * the layout, connects the touch and completion callbacks and leaves everything hidden; initEx()
 * builds on it with the placement for a side. show() and hide() only start an animation, and
 * onAnimationComplete() finishes the change: it enters the idle loop and reports through the show
 * callback, or hides the bubble. Taps pass the touch test before they reach the prompt callback.
 */
#include "game/ThoughtBubble.h"

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/skeleton/Animation.h"
#include "engine/skeleton/TrackEntry.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/PoppyUtils.h"
#include "game/SceneFiles.h"

namespace {

const int kVisitorTouchPriority = -999;

constexpr engine::OperationLog logLine("ZKUtils", "ThoughtBubble");

}  // namespace

ThoughtBubble* ThoughtBubble::create(float pictureScale) {
  auto* bubble = new ThoughtBubble(pictureScale);
  if (!bubble->init()) {
    delete bubble;
    return nullptr;
  }
  bubble->autorelease();
  return bubble;
}

ThoughtBubble* ThoughtBubble::create(const std::string&, float pictureScale, bool facingRight, bool flag) {
  auto* bubble = new ThoughtBubble(pictureScale, facingRight);
  if (!bubble->initEx(flag)) {
    delete bubble;
    return nullptr;
  }
  bubble->autorelease();
  return bubble;
}

bool ThoughtBubble::init() {
  if (!ZKLayer::init()) return false;
  layout = ZKLayerJson::create(SceneFiles::kThoughtBubbleLayout);
  if (!layout) {
    logLine(std::string("no layout ") + SceneFiles::kThoughtBubbleLayout);
    return false;
  }
  skeleton = layout->getSubSkeleton("bubble");
  if (!skeleton) {
    logLine("the layout has no skeleton \"bubble\"");
    // The layout is not a child yet, so this bubble does not hold it and must not keep the
    // pointer.
    layout = nullptr;
    return false;
  }
  layout->setPosition(0, 0);
  ignoreAnchorPointForPosition(false);
  setAnchorPoint(engine::Vec2(0, 0));
  addChild(layout);

  skeleton->setVisible(true);
  // These callbacks capture this without holding a reference; the skeleton belongs to the layout,
  // which is a child of this bubble.
  skeleton->setOnTouchAble([this](engine::Node* node, ZKTouchEvent* event) { return onClickBoxTouchAble(node, event); });
  skeleton->setOnClick([this](engine::Node* node, ZKTouchEvent* event) { onClickBox(node, event); });
  skeleton->setCompleteListener([this](int trackIndex, int) { onAnimationComplete(trackIndex); });

  picture = ZKSprite::create(ZKSprite::kPlaceholderFile);
  // An empty sprite stands in when the placeholder cannot be loaded, because the later methods use
  // the picture without a null check.
  if (!picture) picture = ZKSprite::create();
  // One z above the skeleton, so the picture is drawn over the cloud.
  layout->addChild(picture, skeleton->getLocalZOrder() + 1);
  skeleton->bindNodeToBone(picture, "icon", engine::Vec2(), false, 0, true, pictureScale);
  picture->setScale(pictureScale);

  setVisible(false);
  return true;
}

bool ThoughtBubble::initEx(bool) {
  if (!init()) return false;
  // Uses the layout, the skeleton and the picture, so it can run only after init() has succeeded.
  placeForSide();
  skeleton->setTouchPriority(kVisitorTouchPriority);
  // The completion handler does not react to this animation, so the bubble stays hidden until
  // show().
  skeleton->playAnimation("aniStart00", false, 0);
  return true;
}

void ThoughtBubble::setToughtContent(const std::string& file) {
  picture->loadSpriteTexture(file, false, true);
  picture->setFlippedX(!facingRight);
}

void ThoughtBubble::show() {
  // The animation variant depends on the flip flag alone; the facing side governs the placement
  // and the picture's mirroring, and the two are set independently.
  skeleton->playAnimation(flipped ? "aniStartF" : "aniStart", false, 0);
  picture->setVisible(true);
  setVisible(true);
}

void ThoughtBubble::hide() {
  skeleton->playAnimation(flipped ? "aniEndF" : "aniEnd", false, 0);
  // Only the picture goes now. The bubble itself stays visible so that the closing animation can
  // be seen, and the completion handler hides it.
  picture->setVisible(false);
}

void ThoughtBubble::changeDirection(bool right) {
  facingRight = right;
  placeForSide();
}

void ThoughtBubble::placeForSide() {
  // If the layout lacks the node for this side, the skeleton keeps its position and scales, but
  // the picture is still mirrored for the side.
  if (engine::Node* place = layout->getSubNode(facingRight ? "bubble_right" : "bubble_left")) {
    skeleton->setPosition(place->getPosition());
    skeleton->setScaleX(place->getScaleX());
    skeleton->setScaleY(place->getScaleY());
  }
  picture->setFlippedX(!facingRight);
}

bool ThoughtBubble::onClickBoxTouchAble(engine::Node*, ZKTouchEvent* event) {
  if (!ZKUtils::canClick("thoughtClick", 500)) return false;
  return PoppyUtils::isClickInSkeleton(skeleton, "clickBox", event);
}

void ThoughtBubble::onClickBox(engine::Node* node, ZKTouchEvent* event) {
  if (promptCallback) promptCallback(node, event);
}

void ThoughtBubble::onAnimationComplete(int trackIndex) {
  if (trackIndex != 0) return;
  engine::skeleton::TrackEntry* entry = skeleton->getCurrent(0);
  if (!entry) return;
  // The name is copied because starting the next animation below replaces the track's entry.
  const std::string name = entry->getAnimation().getName();
  if (name == "aniStart" || name == "aniStartF") {
    // Keeps the variant that was started, even if the flip flag has changed since. Names that
    // match neither branch, such as the idle animations, change nothing.
    skeleton->playAnimation(name == "aniStart" ? "aniIdle" : "aniIdleF", true, 0);
    picture->setVisible(true);
    // Runs last, with the idle loop started and the picture visible, so a hide() called from the
    // callback is not undone here.
    if (showCallback) showCallback();
  } else if (name == "aniEnd" || name == "aniEndF") {
    setVisible(false);
  }
}
