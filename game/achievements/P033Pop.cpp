/*
 * Shows a banner that plays its drop-in, rises away and removes itself. create leaves the banner
 * holding a reference to itself; show hands ownership to the parent, starts the skeleton and
 * schedules the removal. selfHeld marks the time between the two, so it also tells whether show
 * may still run.
 */
#include "game/achievements/P033Pop.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/SceneFiles.h"
#include "game/toolkit/InteractiveAnimation.h"

using engine::Node;
using engine::Vec2;

namespace {


constexpr engine::OperationLog logLine("ZKUtils", "P033Pop");

}  // namespace

P033Pop* P033Pop::create() {
  auto* pop = new P033Pop();
  if (pop->init()) {
    pop->autorelease();
    return pop;
  }
  delete pop;
  return nullptr;
}

bool P033Pop::init() {
  if (!ZKLayer::init()) return false;
  layout = ZKLayerJson::create(SceneFiles::kAchievementPopLayout);
  if (!layout) {
    logLine(std::string("no layout ") + SceneFiles::kAchievementPopLayout);
    return false;
  }
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(Vec2(0.5f, 0.5f));
  layout->setPosition(Vec2(0, 0));
  addChild(layout);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setPosition(Vec2(win.width / 2, win.height / 2));

  if (ZKLayer* touch = layout->getSubLayer("touchLayer"))
    touch->setOnClick([this](Node* node, ZKTouchEvent* event) { onLayerClick(node, event); });
  else
    logLine("the layout has no layer \"touchLayer\"");
  // Kept alive between create and show, which may come frames later.
  retain();
  selfHeld = true;
  return true;
}

bool P033Pop::show(Node* parent, int z) {
  if (!parent || !selfHeld) return false;
  // The parent must take its reference before the banner drops its own, or the release could free
  // the banner in the middle of show.
  parent->addChild(this, z);
  selfHeld = false;
  release();

  if (ZKSkeletonAnimation* skeleton = layout->getSubSkeleton("achieve")) {
    skeleton->playAnimation("anidown", false, 0);
    // Queued behind the drop-in, so the loop starts when "anidown" ends.
    skeleton->addAnimation("aniIdle", true, 0, 0);
  } else {
    logLine("the layout has no skeleton \"achieve\"");
  }
  // The end point is relative to the present position, so the banner rises from wherever it was
  // placed; the last argument removes it when the move is done.
  InteractiveAnimation::move(this, kTQAniTypeMoveBackOut, getPosition() + Vec2(0, kRiseDistance), kStaySeconds, 0,
                             Vec2(0, 0), 1, nullptr, [this] { removeFromParent(); });
  return true;
}

void P033Pop::onLayerClick(Node* node, ZKTouchEvent* event) {
  if (!ZKUtils::canClick("layer", 500)) return;
  // Disabled before the callback runs, so later taps do not reach it again.
  if (auto* touch = ZKBase::convertToZKBase(node)) touch->setEnabled(false);
  // The callback may take the banner away.
  retain();
  if (layerClick) layerClick(node, event);
  release();
}
