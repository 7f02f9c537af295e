/*
 * Turns a layout and the rows from P033Achievements into a dialog, and a tap on a row's collect
 * sprite into stored hearts and a flying heart. create runs init, which finds the row nodes and
 * fills them; one of the two show functions then wraps the layer in its dialog. rows, rowNodes and
 * bars run in parallel, indexed by display position minus one, while a collect sprite's tag holds
 * the table index. A tap stores the reward first, and the flight then only shows the new total.
 * Missing layout parts are logged and skipped.
 */
#include "game/achievements/P033.h"

#include <cstdio>
#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/hub/P031.h"
#include "game/PoppyUtils.h"
#include "game/SceneFiles.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "uikit/TQModalDialogEx.h"

using engine::Node;
using engine::Vec2;

namespace {

// Highest row number looked up in the layout. Table rows beyond it stay in rows, with null entries
// in rowNodes and bars.
const int kRowCount = 33;

constexpr engine::OperationLog logLine("ZKUtils", "P033");

void setLabel(Node* node, const std::string& text) {
  // The cast gives null for a null node as well as for a node that is no label, so callers may
  // pass a failed lookup straight in.
  if (auto* label = dynamic_cast<engine::Label*>(node)) label->setString(text);
}

void hide(Node* node) {
  if (node) node->setVisible(false);
}

void postEvent(const char* name) {
  engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
}

// `node`'s position in the space of `space`.
Vec2 positionIn(const Node* node, const Node* space) {
  // A node's position is given in its parent's space, so the parent does the conversion to world
  // space; a node without a parent is taken to be in world space already.
  const Node* parent = node->getParent();
  const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
  return space->convertToNodeSpace(world);
}

}  // namespace

// --- Creation ---

P033::~P033() {
  // Balances the retain in init for a layer that was never shown. Once showDialog has given that
  // reference up, the flag is false and nothing is released here.
  if (layoutRetained) layout->release();
}

P033* P033::create() {
  auto* layer = new P033();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  // A failed layer was never autoreleased, so it is deleted directly. Its init returned before the
  // layout was retained, so the destructor has nothing to release.
  delete layer;
  return nullptr;
}

bool P033::init() {
  if (!ZKLayer::init()) return false;
  layout = ZKLayerJson::create(SceneFiles::kAchievementsLayout);
  if (!layout) {
    logLine(std::string("no layout ") + SceneFiles::kAchievementsLayout);
    return false;
  }
  // This reference comes on top of the one addChild takes. layoutRetained records that it is still
  // owed, and exactly one of showDialog and the destructor pays it back.
  layout->retain();
  layoutRetained = true;
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(Vec2(0.5f, 0.5f));

  if (auto* close = layout->getSubButton("close")) {
    close->setOnClick([this](Node* node, ZKTouchEvent* event) { onCloseClick(node, event); });
    close->setClickAniType(ZKButton::ClickAniSquash);
    close->noClickMoveEffect();
    // The dialog's back key presses it, so the key closes the way the button does.
    close->setTag(kBackKeyButtonTag);
  } else {
    logLine("the layout has no \"close\" button; only the back key closes the dialog");
  }

  layout->setPosition(Vec2(0, 0));
  addChild(layout);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setPosition(Vec2(win.width / 2, win.height / 2));

  list = layout->getSubScrollLayer("achieves");
  if (!list) logLine("the layout has no scroll layer \"achieves\"");

  // The order is fixed here for the life of the dialog: a row collected later keeps its place, and
  // its entry in rows keeps the status read now.
  rows = P033Achievements::buildList();
  // Both arrays get their full size before any row is built, because buildRow writes its bar by
  // position and a skipped row must read as null.
  bars.assign(rows.size(), nullptr);
  rowNodes.assign(rows.size(), nullptr);
  int missingRows = 0;
  // Stops at the shorter of the table and the layout: 20 table rows fill achieve_1 to achieve_20
  // and leave the later nodes as the layout made them.
  for (int position = 1; position <= static_cast<int>(rows.size()) && position <= kRowCount; ++position) {
    char name[32];
    std::snprintf(name, sizeof name, "achieve_%d", position);
    // Rows are searched below the scroll layer when there is one; otherwise the layout's own names
    // are tried.
    Node* row = list ? ZKUtils::findDescendantByName(list, name) : layout->getSubNode(name);
    if (!row) {
      ++missingRows;
      continue;
    }
    rowNodes[static_cast<size_t>(position - 1)] = row;
    buildRow(row, rows[static_cast<size_t>(position - 1)], position);
  }
  if (missingRows > 0) logLine("the layout lacks " + std::to_string(missingRows) + " of the achievement rows");
  return true;
}

// Fills one row from info. position is the 1-based place on screen and selects the slot in bars,
// while info.index selects the icon, the text and the reward to collect. Each part is optional,
// and the absent ones are gathered into a single log line.
void P033::buildRow(Node* row, const AchieveInfo& info, int position) {
  std::string missing;
  // Every row repeats the part names, so they are looked up under their row, never in the
  // layout's registry.
  auto part = [&](const char* name) {
    Node* node = ZKUtils::findDescendantByName(row, name);
    // Only names that find no node are listed, as in "icon01, desc". A node of an unexpected type
    // is skipped by the casts below without being listed.
    if (!node) missing += std::string(missing.empty() ? "" : ", ") + name;
    return node;
  };
  char text[64];

  if (auto* icon = dynamic_cast<ZKSprite*>(part("icon01"))) {
    // Two digits with a leading zero: index 7 loads icon07.png and index 12 loads icon12.png.
    std::snprintf(text, sizeof text, "game/p033_achieve/icon/icon%02d.png", info.index);
    icon->loadSpriteTexture(text, false, true);
  }
  setLabel(part("text1"), std::to_string(P033Achievements::shownCount(info)));
  setLabel(part("text3"), std::to_string(info.target));
  setLabel(part("desc"), P033Achievements::description(info));
  Node* add = part("add1");
  std::snprintf(text, sizeof text, "x%d", info.reward);
  setLabel(add, text);
  Node* reward = part("reward");
  Node* heart = part("heart");

  if (auto* collect = dynamic_cast<ZKSprite*>(part("collect"))) {
    switch (info.status) {
      case kAchievmentStatusReached:
      case kAchievmentStatusShown:
        collect->loadSpriteTexture(SceneFiles::kHeartCollectablePicture, false, true);
        // The tag is the table index, not the display position, because P033Achievements::collect
        // searches by index and the listing order differs from the table order.
        collect->setTag(info.index);
        collect->setUserTag(static_cast<float>(info.reward));
        collect->setOnClick([this](Node* node, ZKTouchEvent* event) { onCollectClick(node, event); });
        break;
      case kAchievmentStatusCollected:
        collect->loadSpriteTexture(SceneFiles::kHeartCollectedPicture, false, true);
        collect->setClickAble(false);
        hide(reward);
        hide(heart);
        hide(add);
        break;
      // Any other status counts as not reached: the reward parts stay visible, but the sprite
      // takes no taps.
      default:
        collect->loadSpriteTexture(SceneFiles::kHeartOpenPicture, false, true);
        collect->setClickAble(false);
        break;
    }
  }

  // The bar's picture stays hidden and lends itself to a progress node in its place.
  if (auto* picture = dynamic_cast<engine::Sprite*>(part("bar02"))) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(picture);
    // Without a bar or a parent the picture stays visible as it is, and getProgressBar returns
    // null for this row.
    if (bar && picture->getParent()) {
      picture->setVisible(false);
      bar->setType(engine::ProgressTimer::Type::BAR);
      // The midpoint at x 0 and a change rate of x only make the bar grow from its left edge at
      // full height: 40 percent shows the left 40 percent of the picture.
      bar->setMidpoint(Vec2(0, 1));
      bar->setBarChangeRate(Vec2(1, 0));
      bar->setAnchorPoint(picture->getAnchorPoint());
      bar->setPosition(picture->getPosition());
      bar->setPercentage(P033Achievements::percent(info));
      // Same parent, anchor, position and z order as the hidden picture, so the bar appears
      // exactly where the picture was.
      picture->getParent()->addChild(bar, picture->getLocalZOrder());
      bars[static_cast<size_t>(position - 1)] = bar;
    }
  }
  if (!missing.empty()) logLine("row achieve_" + std::to_string(position) + " lacks " + missing);
}

engine::ProgressTimer* P033::getProgressBar(int position) const {
  // Positions start at 1, so 0 and anything past the last row give null instead of reading outside
  // the vector.
  if (position < 1 || position > static_cast<int>(bars.size())) return nullptr;
  return bars[static_cast<size_t>(position - 1)];
}

// --- Showing ---

bool P033::show(Node* parent, int z, P031* hubScene) {
  // dialog stays set after a successful show, so one layer can be shown only once. If the dialog
  // could not be created it is still null, and another call may try again.
  if (!parent || dialog) return false;
  ZKLayerJson* hud = hubScene ? hubScene->getHudLayout() : nullptr;
  if (!hud) logLine("the hub has no heads-up layout; hearts will not fly");
  hub = hubScene;
  hudLayout = hud;
  return showDialog(parent, z);
}

bool P033::showWithHudLayout(Node* parent, int z, ZKLayerJson* hud) {
  if (!parent || dialog) return false;
  hudLayout = hud;
  return showDialog(parent, z);
}

bool P033::showDialog(Node* parent, int z) {
  dialog = TQModalDialogEx::create(this, true);
  if (!dialog) return false;
  // Every close, by the button or by the back key, tells the hub once that the dialog is gone.
  dialog->setOnDialogClose([](TQModalDialog*) { postEvent("popupCloseNotify"); });
  dialog->setOnClickOutside([](Node*, ZKTouchEvent*) {});
  dialog->setOnDialogShown([](TQModalDialog*) {});
  // From now on the layer (held by the dialog) keeps its layout.
  layoutRetained = false;
  layout->release();
  parent->addChild(dialog, z);
  dialog->show(kDialogShowType);

  postEvent("popupOpenNotify");
  // openingVoice also clears the flag it reads, so it must be called once per opening and not
  // merely to ask for the name.
  Common::sound.play(P033Achievements::openingVoice());
  return true;
}

void P033::onEnterTransitionDidFinish() { ZKLayer::onEnterTransitionDidFinish(); }

// --- Buttons ---

void P033::onCloseClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("close", 500)) return;
  // The dialog's close callback posts "popupCloseNotify".
  if (dialog) dialog->close(-1);
}

void P033::onCollectClick(Node* node, ZKTouchEvent*) {
  // The key is shared by the collect sprites of all rows, so the check covers taps on different
  // rows as well as repeated taps on one.
  if (!ZKUtils::canClick("heart", 500)) return;
  auto* collect = dynamic_cast<ZKSprite*>(node);
  if (!collect) return;
  Common::sound.play("Common:button");
  collect->loadSpriteTexture(SceneFiles::kHeartCollectedPicture, false, true);
  collect->setClickAble(false);
  // Stored collected with its hearts added, at most once whatever the taps.
  if (P033Achievements::collect(collect->getTag())) playHeartFlyAni(collect);
  // The sprite may lie deeper than directly under its row, so the row recorded for its index is
  // preferred and the parent is only the fallback.
  Node* row = collect->getParent();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].index == collect->getTag() && rowNodes[i]) row = rowNodes[i];
  hide(ZKUtils::findDescendantByName(row, "reward"));
  hide(ZKUtils::findDescendantByName(row, "heart"));
  hide(ZKUtils::findDescendantByName(row, "add1"));
}

// --- The flying heart ---

void P033::playHeartFlyAni(Node* collect) {
  ZKLayerJson* hud = hudLayout.get();
  Node* space = hud ? hud->getParent() : nullptr;
  // The hub moves "heartLayer" (with "num") out of its heads-up layout; the layout's names still find it.
  engine::Label* counter = hud ? hud->getSubLabel("num") : nullptr;
  if (!counter && hud) counter = dynamic_cast<engine::Label*>(ZKUtils::findDescendantByName(hud, "num"));
  if (!collect || !space || !counter) {
    logLine("no heart counter to fly to; the hearts are stored without the flight");
    return;
  }
  ZKSprite* heart = ZKSprite::create(SceneFiles::kFlyingHeartPicture);
  if (!heart) {
    logLine(std::string("no picture ") + SceneFiles::kFlyingHeartPicture);
    counter->setString(std::to_string(GameManager::getInstance()->getHeartNum()));
    return;
  }
  heart->setPosition(positionIn(collect, space));
  heart->setVisible(false);
  heart->saveCurrentProperties();
  // The returned time becomes the delay before the move, so the heart pops in where it was
  // collected before it sets off.
  const float popIn = InteractiveAnimation::show(heart, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr);
  space->addChild(heart, kFlyingHeartZ);

  // The heart lives in the hub after the dialog has gone: it holds the counter, never the dialog.
  engine::RefPtr<engine::Label> label(counter);
  // Waits for the pop-in, moves for 0.5 s, updates the counter, fades for 0.1 s and removes
  // itself. The target is worked out now, so a counter that moves meanwhile is not followed.
  heart->runAction(engine::Sequence::create(
      engine::DelayTime::create(popIn), engine::MoveTo::create(0.5f, positionIn(counter, space)),
      engine::CallFunc::create([label] {
        // Read on landing, not at launch. With 10 hearts and two rewards of 5 collected in quick
        // succession, the first heart to land may already show 20.
        label->setString(std::to_string(GameManager::getInstance()->getHeartNum()));
        Common::sound.play("Effect:heart1");
        PoppyUtils::playParticle(label.get(), "particles/heart01.plist", Vec2(0, 0));
      }),
      engine::FadeOut::create(0.1f), engine::RemoveSelf::create(), nullptr));
}
