// The second half of a visitor's turn at the booth: the stamp dialog, the screen slide, the
// money drop and the cash drawer.
#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/LayerColor.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "minigames/rides/ticket_booth/P001.h"
#include "uikit/TQModalDialog.h"

using engine::Node;
using engine::Vec2;

namespace {

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P001", message.c_str());
}

ZKBase* baseOf(Node* node) { return ZKBase::convertToZKBase(node); }

// A node without a parent is taken to be in world coordinates already; inParentOf makes the same
// assumption the other way round.
Vec2 worldOf(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

Vec2 inParentOf(const Node* node, const Vec2& world) {
  return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

engine::Rect worldRect(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  return base ? base->getContentRectInWorld() : engine::Rect();
}

constexpr float kScreenTravel = 1153.0f;

}  // namespace

// --- The stamp dialog ---------------------------------------------------------------------------

void P001::initDialog() {
  // A booth opened with a returned record serves nobody, so it gets no dialog; initMoney leaves
  // early for the same reason.
  if (record->returned || !dialogLayout) return;
  dialogLayout->ignoreAnchorPointForPosition(false);
  dialogLayout->setAnchorPoint(Vec2(0.5f, 0.5f));
  dialogLayout->setPosition(windowSize.width / 2, windowSize.height / 2);
  dialog = TQModalDialog::create(dialogLayout, false);
  dialog->setOnDialogShown([this](TQModalDialog*) { showDialogCallback(); });
  dialog->setOnDialogClose([this](TQModalDialog*) { closeDialogCallback(); });
  // The back key leaves the booth as on any screen; it must not close the dialog and so end an
  // unstamped turn.
  dialog->setKeyEscapeClose(false);
  addChild(dialog, 160);

  Node* content = dialogPart("content");
  Node* board = dialogPart("board");
  const engine::Size size = content->getContentSize();
  // The board is put under a clipping node the size of "content", so it shows only inside that
  // area while it slides in. The stencil lends only its shape; its colour is not drawn.
  Node* stencil = Node::create();
  stencil->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 150), size.width, size.height));
  engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
  clip->setContentSize(size);
  clip->setPosition(content->getPosition());
  board->getParent()->addChild(clip, 160);
  PoppyUtils::layerChange(board, clip, 0);
  // Saved after the board has changed parent, so the position is in the clip's coordinates, and
  // before it is pushed aside, so showDialogCallback can slide it back to this place.
  baseOf(board)->saveCurrentProperties();
  board->setPositionX(size.width + 10);

  stampList = dialogLayout->getSubScrollLayer<ZKScrollLayer>("stampicon");
  stampIcons.clear();
  for (int n = 1; n <= 6; ++n) {
    Node* icon = dialogPart(ZKUtils::stringAddInt("stampicon", n, 1));
    baseOf(icon)->saveCurrentProperties();
    stampIcons.push_back(icon);
  }
}

// Prepares the dialog for the current visitor: picks the hand picture, parks the hand above the
// content, puts the six icons back and hides all prints. It must run before the dialog is shown,
// because showDialogCallback moves the hand to the position saved here.
void P001::loadDialog() {
  if (!dialog || !npc) return;
  auto* hand = dialogLayout->getSubSprite<ZKSprite>("hand");
  // A visitor without an entry gets hand 2. The count test keeps the lookup from adding an empty
  // entry to the map.
  const int number = handNumbers.count(npc->getName()) ? handNumbers[npc->getName()] : 2;
  hand->loadSpriteTexture(ZKUtils::stringAddInt("game/p001_ticket/03/hands/hand", number, 1) + ".png", false, true);
  hand->saveCurrentProperties();
  const float contentHeight = dialogPart("content")->getContentSize().height;
  // Half the scaled height plus 10 puts a centred hand just clear of the content's top edge: with
  // content 400 high and a hand of 200 at scale 1, y is 510.
  hand->setPositionY(contentHeight + hand->getContentSize().height * hand->getScaleY() / 2 + 10);
  stampList->resumeScroll();
  for (Node* icon : stampIcons) {
    baseOf(icon)->restoreSavedPosition(0);
    baseOf(icon)->restoreSavedScale(0);
    icon->setVisible(true);
  }
  for (Node* print : dialogPart("printa")->getChildren()) print->setVisible(false);
}

void P001::setStampIconsEnabled(bool enabled) {
  for (Node* icon : stampIcons) baseOf(icon)->setEnabled(enabled, true);
}

// Slides hand and board in together, then runs the stamp list to its minimum position, and only
// then accepts touches. The wait follows the slower of the two moves: with 0.8 and 0.6 seconds the
// list starts after 0.9.
void P001::showDialogCallback() {
  Node* hand = dialogPart("hand");
  Node* board = dialogPart("board");
  const float handTime =
      InteractiveAnimation::move(hand, kTQAniTypeMoveEasedSlow, baseOf(hand)->getSavedPosition(), 0, 0, Vec2(), 1);
  const float boardTime =
      InteractiveAnimation::move(board, kTQAniTypeMoveEasedSlow, baseOf(board)->getSavedPosition(), 0, 0, Vec2(), 1);
  stampList->setEnabled(false);
  ZKScrollLayer* list = stampList;
  list->runAction(engine::Sequence::create(
      engine::DelayTime::create(std::max(handTime, boardTime) + 0.1f),
      engine::MoveTo::create(0.3f, Vec2(list->getPositionX(), list->getMinPosition())),
      engine::CallFunc::create([this, list] {
        list->setEnabled(true);
        setStampIconsEnabled(true);
        jzUtils->setIsTips(true);
        jzUtils->resetUnHandleTime();
        jzUtils->setTipStep("handleHint");
      })));
}

void P001::closeDialogCallback() {
  if (!stamped) {
    logLine("the stamp dialog closed without a stamp");
    return;
  }
  changeStep(5);
}

// Decides whether an icon may be picked up. A paused scroll means that a stamp is already out of
// the list, and the location test rejects icons touched outside the list's own area.
bool P001::onTouchStampInDialog(Node* node, ZKTouchEvent* event) {
  bool accepted = false;
  if (!stampList->isScrollPaused() && stampList->containsTouchLocation(event->touch)) {
    node->setScale(1.1f * node->getScaleX());
    accepted = true;
  }
  lastStamp = node;
  jzUtils->stopHandleTips();
  Common::sound.play("Common:sfx_02");
  return accepted;
}

// Turns a drag inside the scroll list into a stamp held in the hand. Pausing the scroll marks that
// state for the other stamp callbacks. From then on the result is true only for the hidden icon,
// which is the one that was pulled out.
bool P001::onMoveStampInDialog(Node* node, ZKTouchEvent* event) {
  if (stampList->isScrollPaused()) return !node->isVisible();
  if (event->isDragOutLeft(20, 50, 10)) {
    stampList->pauseScroll();
    // The list's icon is hidden and goes on being dragged, while a copy on the scene follows it
    // and is what the player sees. The copy is kept as the icon's user reference so that either
    // ending of the drag can dispose of it.
    ZKBase* copy = baseOf(node)->cloneToNode(this, 1000, false, false);
    if (copy) copy->followNode(node);
    node->setVisible(false);
    baseOf(node)->setUserRef(copy ? copy->nodeInstance() : nullptr);
    node->stopAllActions();
    node->runAction(engine::MoveTo::create(0.1f, event->location + Vec2(-30, 30)));
    jzUtils->setIsTips(true);
    jzUtils->setTipStep("handleWithStampHint");
    jzUtils->startTips();
  }
  return false;
}

void P001::onTouchEndStampInDialog(Node* node, ZKTouchEvent*) {
  if (lastStamp) {
    if (auto* hint = static_cast<Node*>(lastStamp->getUserData())) hint->removeFromParent();
    lastStamp->setUserData(nullptr);
  }
  lastStamp = nullptr;
  // The scroll was never paused, so no stamp left the list; this was a tap or a scroll and only
  // the enlarged icon has to shrink back.
  if (!stampList->isScrollPaused()) {
    baseOf(node)->restoreSavedScale(0.2f);
    return;
  }
  // The hidden icon itself is tested, not its copy. Any overlap with the hand box counts as a hit.
  if (!worldRect(dialogPart("handBox")).intersectsRect(worldRect(node))) {
    restoreStampInDialog(node);
    return;
  }
  // "stampicon" has 9 letters, so "stampicon4" gives 4 and selects "printa4". The minimum keeps
  // the pointer inside a shorter name.
  const int number = std::atoi(node->getName().c_str() + std::min<size_t>(9, node->getName().size()));
  Node* print = dialogPart(ZKUtils::stringAddInt("printa", number, 1));
  if (!print) {
    restoreStampInDialog(node);
    return;
  }
  setStampIconsEnabled(false);
  // The stamp goes to 150 above the print and then comes down by 130, so it stops 20 above it. The
  // print appears only after that press.
  const Vec2 target = inParentOf(node, worldOf(print) + Vec2(0, 150));
  node->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.3f, target), engine::CallFunc::create([] { Common::sound.play("P001:sfx_11"); }),
      engine::EaseInOut::create(engine::MoveBy::create(0.2f, Vec2(0, -130)), 2),
      engine::CallFunc::create([this, node, print] {
        for (Node* other : dialogPart("printa")->getChildren()) other->setVisible(false);
        print->setVisible(true);
        if (auto* clone = static_cast<Node*>(baseOf(node)->getUserRef())) {
          baseOf(clone)->followNode(nullptr);
          clone->runAction(engine::FadeOut::create(0.3f));
        }
        // Must be set before the dialog closes half a second later, because closeDialogCallback
        // goes on to step 5 only when it finds this flag.
        stamped = true;
        jzUtils->setIsTips(false);
        jzUtils->setTipStep("null");
        Common::sound.play("Poppy:tone");
      }),
      engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
        dialog->close(-1);
        Common::sound.play("Common:close");
      })));
}

// Returns a missed stamp to the list. The icons stay disabled during the 0.3 second flight, so a
// second one cannot be pulled out while the scroll is still paused. On arrival the copy is
// removed, the real icon is shown again and scrolling resumes.
void P001::restoreStampInDialog(Node* node) {
  setStampIconsEnabled(false);
  ZKBase* icon = baseOf(node);
  node->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(0.3f, icon->getSavedPosition()),
                            engine::ScaleTo::create(0.3f, icon->getSavedScaleX(), icon->getSavedScaleY()),
                            engine::RotateTo::create(0.3f, icon->getSavedRotation())),
      engine::CallFunc::create([this, node, icon] {
        if (auto* clone = static_cast<Node*>(icon->getUserRef())) clone->removeFromParent();
        icon->setUserRef(nullptr);
        node->setVisible(true);
        setStampIconsEnabled(true);
        stampList->resumeScroll();
        stampList->updateScrollPosition(0, 0);
        jzUtils->setIsTips(true);
        jzUtils->resetUnHandleTime();
        jzUtils->setTipStep("handleHint");
      })));
}

// --- Money ---------------------------------------------------------------------------------------

void P001::initMoney() {
  if (record->returned) return;
  moneyList.clear();
  // Gives 5 to 8 pieces, split by t into three groups. With n = 5, t is 1: pieces 0 and 1 are of
  // kind 1 or 2, piece 2 is of kind 3 or 4, and pieces 3 and 4 are of kind 5 or 6. With n = 8, t
  // is 2 and the groups have 3, 2 and 3 pieces.
  const int n = static_cast<int>(lrand48() % 4) + 5;
  const int t = n / 3;
  for (int i = 0; i < n; ++i) {
    const int s = i % 2 == 0 ? -1 : 1;
    int kind, point;
    if (i <= t) {
      kind = 1 + ZKUtils::randomInt(2);
      point = 1 + ZKUtils::randomInt(4);
    } else if (i <= 2 * t) {
      kind = 3 + ZKUtils::randomInt(2);
      point = 4 + ZKUtils::randomInt(4);
    } else {
      kind = 5 + ZKUtils::randomInt(2);
      point = 1 + ZKUtils::randomInt(8);
    }
    moneyTaken += moneyValue(kind);
    Node* pointNode = part(ZKUtils::stringAddInt("moneyPoint", point, 1));
    // Both offsets share the sign s, so even pieces scatter down and to the left of their point
    // and odd ones up and to the right, each by less than 50.
    const Vec2 at = pointNode->getPosition() + Vec2(s * ZKUtils::randomInt(50), s * ZKUtils::randomInt(50));
    ZKSprite* piece = ZKSprite::create(ZKUtils::stringAddInt("game/p001_ticket/money/money", kind, 1) + ".png", true);
    if (!piece) {
      // Its value is counted as the money taken; only the picture is missing.
      logLine("no picture for money of kind " + std::to_string(kind));
      continue;
    }
    // The name keeps the kind for good, since the tag is cleared once the piece is stored.
    // Counting from 10 keeps names such as "money3_13" apart from the layout's spots "money3_1".
    piece->setName(ZKUtils::stringAddInt("money", kind, 1) + ZKUtils::stringAddInt("_", i + 10, 2));
    piece->setTag(kind);
    piece->setScale(moneyScale(kind));
    piece->setVisible(false);
    piece->setPosition(at);
    pointNode->getParent()->addChild(piece, 150 + i);
    // Saves the place on the counter, to which a piece dropped in the wrong spot returns.
    // updateMoneyPosition later lifts the pieces, so this has to happen first.
    piece->saveCurrentProperties();
    moneyList.push_back(piece);
  }
  for (Node* piece : moneyList) {
    baseOf(piece)->setEnabled(false);
    baseOf(piece)->noClickMoveEffect();
    bindTouches(piece, kTouchMoney);
  }
}

// With onlyOut set, pieces with tag 0 are left alone; they are already stored and must not become
// touchable again.
void P001::setMoneyEnabled(bool enabled, bool onlyOut) {
  for (Node* piece : moneyList)
    if (!onlyOut || piece->getTag() != 0) baseOf(piece)->setEnabled(enabled);
}

engine::Node* P001::moneySpot(int kind, int spot) const {
  return part(ZKUtils::stringAddInt("money", kind, 1) + ZKUtils::stringAddInt("_", spot, 1));
}

engine::Node* P001::coinBox(int kind) const { return part(ZKUtils::stringAddInt("coinBox_", kind, 1)); }

void P001::moveScreen(bool up) {
  // The slide covers what the window does not show of the full height: a window 640 high gives
  // 1153 - 640 = 513. Up and down use the same distance, so the layout returns exactly to where it
  // was.
  const float travel = kScreenTravel - windowSize.height;
  sceneJson->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, Vec2(0, up ? travel : -travel)),
                                                engine::CallFunc::create([this, up] { moveScreenCallback(up ? 1 : 2); })));
}

void P001::moveScreenCallback(int which) {
  if (which == 1) {
    // A chain in which each part starts from the end of the one before: the pieces are lifted out
    // of view, they drop, the drawer opens, and only then can money be touched.
    updateMoneyPosition();
    jzUtils->dropGoods(
        moneyList, [] { Common::sound.play("P001:sfx_05"); }, nullptr,
        [this] {
          Common::sound.stop("P001:sfx_05");
          openOrCloseDrawer(
              true,
              [this] {
                setMoneyEnabled(true, false);
                jzUtils->setIsTips(true);
                jzUtils->resetUnHandleTime();
                jzUtils->setTipStep("moneyHint");
              },
              0);
        },
        0);
  } else if (which == 2) {
    moveOutNpc();
    // The counters belong to one visitor and are cleared only when another turn follows.
    if (!checkIsFinished(2)) {
      correctCount = 0;
      wrongCount = 0;
      changeStep(1);
    }
  }
}

// Lifts each piece to 50 above the window's top edge, keeping its x, and makes it visible for the
// drop. The height is worked out in world coordinates because the layout has just been shifted by
// moveScreen.
void P001::updateMoneyPosition() {
  for (Node* piece : moneyList) {
    const Vec2 world = worldOf(piece);
    piece->setPosition(inParentOf(piece, Vec2(world.x, piece->getContentSize().height / 2 + windowSize.height + 50)));
    piece->setVisible(true);
  }
}

// Opening saves the closed position, and closing moves back to it, so a close relies on an earlier
// open. The callback may be empty; it is run by a timer set to the length of the move, not by the
// move itself.
void P001::openOrCloseDrawer(bool open, std::function<void()> callback, float delay) {
  Node* drawer = part("drawer");
  Vec2 target;
  if (open) {
    baseOf(drawer)->saveCurrentProperties();
    target = inParentOf(drawer, worldOf(part("openDrawerPoint")));
  } else {
    target = baseOf(drawer)->getSavedPosition();
  }
  const float total = InteractiveAnimation::move(drawer, kTQAniTypeMoveEasedMid, target, delay, 0, Vec2(), 1,
                                                 [] { Common::sound.play("P001:sfx_06"); }, nullptr);
  scheduleOnce([callback](float) {
    if (callback) callback();
  }, total + delay, "openOrCloseDrawerSchedule");
}

// First shows all three clamps closed, then changes the one asked for, so no more than one is ever
// open. A number outside 1 to 3 just closes them all.
void P001::openOrCloseClip(bool open, int clamp) {
  for (int k = 1; k <= 3; ++k) {
    part(ZKUtils::stringAddInt("clampclose", k, 1))->setVisible(true);
    part(ZKUtils::stringAddInt("clampopen", k, 1))->setVisible(false);
  }
  if (clamp < 1 || clamp > 3) return;
  Node* closed = part(ZKUtils::stringAddInt("clampclose", clamp, 1));
  Node* opened = part(ZKUtils::stringAddInt("clampopen", clamp, 1));
  closed->setVisible(!open);
  opened->setVisible(open);
  closed->setLocalZOrder(160);
  opened->setLocalZOrder(160);
}

bool P001::onTouchMoney(Node* node, ZKTouchEvent* event) {
  const engine::Size size = node->getContentSize();
  const Vec2 world = event->touch ? event->touch->getLocation() : worldOf(node);
  const Vec2 target = inParentOf(node, world + Vec2(-size.width / 3, size.height / 3));
  node->setLocalZOrder(170);
  const int kind = node->getTag();
  // Notes of kind 1 to 3 open the clamp of the same number; a coin passes 0, so lifting one leaves
  // every clamp closed.
  openOrCloseClip(true, isNote(kind) ? kind : 0);
  node->runAction(engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.2f * node->getScaleX()),
                                        engine::MoveTo::create(0.1f, target)));
  heldMoneyKind = kind;
  jzUtils->setIsTips(true);
  jzUtils->setTipStep("touchMoneyHint");
  jzUtils->startTips();
  Common::sound.play("P001:sfx_03");
  return true;
}

void P001::onTouchEndMoney(Node* node, ZKTouchEvent*) {
  ZKBase* piece = baseOf(node);
  piece->setEnabled(false);
  heldMoneyKind = 0;
  jzUtils->setTipStep("moneyHint");
  const int kind = node->getTag();
  if (kind < 1 || kind > 6) return;
  // A note has to touch its own clamp spot, a coin the box of its kind.
  Node* area = isNote(kind) ? moneySpot(kind, 1) : coinBox(kind);
  if (!worldRect(area).intersectsRect(worldRect(node))) {
    openOrCloseClip(false, 0);
    piece->restoreSavedScale(0.1f);
    // The piece becomes touchable and gets its old drawing order back only on arrival, so it stays
    // on top of the others while it glides home.
    InteractiveAnimation::move(node, kTQAniTypeMoveEased, piece->getSavedPosition(), 0, 0, Vec2(), 1, nullptr,
                               [node, piece] {
                                 piece->setEnabled(true);
                                 piece->restoreSavedZOrder();
                               });
    return;
  }
  // All money is locked while one piece settles, so two pieces cannot be landing at once.
  setMoneyEnabled(false, false);
  Node* spot = moneySpot(kind, kind == 5 ? 1 + ZKUtils::randomInt(2) : 1);
  const float side = ZKUtils::randomInt(2) == 0 ? -1.0f : 1.0f;
  // Ends the pick-up animation if it is still running; otherwise its scale and move would compete
  // with the landing.
  node->stopAllActions();
  // Runs when the piece has come to rest. The parent changes only now, because the landing targets
  // are in the old parent's coordinates. The tag is cleared first, so the re-enabling below skips
  // this piece and onPlayMoneyEffect does not count it as still out.
  auto landed = engine::CallFunc::create([this, node, spot, kind] {
    node->setTag(0);
    PoppyUtils::layerChange(node, spot->getParent(), isNote(kind) ? 150 : spot->getLocalZOrder() + 150);
    openOrCloseClip(false, 0);
    if (checkIsFinished(1)) changeStep(6);
    setMoneyEnabled(true, true);
    onPlayMoneyEffect(node);
  });
  const auto scaleBack = [piece] { return engine::ScaleTo::create(0.2f, piece->getSavedScaleX(), piece->getSavedScaleY()); };
  if (isNote(kind)) {
    Common::sound.play("P001:sfx_08");
    // A note lands 5 to 14 to one side of the spot, so stacked notes do not cover each other
    // exactly. It goes to 20 above that place and then slips down into the clamp.
    const Vec2 landing = inParentOf(node, worldOf(spot) + Vec2(side * (5 + ZKUtils::randomInt(10)), 0));
    node->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseOut::create(engine::MoveTo::create(0.2f, landing + Vec2(0, 20)), 2),
                              scaleBack()),
        engine::MoveTo::create(0.1f, landing), landed));
  } else {
    Common::sound.play("P001:sfx_07");
    Node* box = coinBox(kind);
    const engine::Size boxSize = box->getContentSize();
    // Coins scatter from the box's position over its full width and half its height: a box of 100
    // by 60 gives offsets of 0 to 99 and 0 to 29.
    const Vec2 landing = inParentOf(node, worldOf(box)) +
                         Vec2(ZKUtils::randomInt(static_cast<int>(boxSize.width)),
                              ZKUtils::randomInt(static_cast<int>(boxSize.height / 2)));
    node->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::EaseOut::create(engine::MoveTo::create(0.2f, landing), 2), scaleBack()),
        landed));
  }
}

// Plays the particle only when the last piece of a kind has been stored. The kind is read from the
// name, after the 5 letters of "money", because the tag is 0 by now. With "money3_13" and
// "money3_14", the first to land finds the other still tagged 3 and returns.
void P001::onPlayMoneyEffect(Node* node) {
  const int kind = std::atoi(node->getName().c_str() + std::min<size_t>(5, node->getName().size()));
  const std::string key = "money" + std::to_string(kind);
  for (Node* piece : moneyList)
    if (piece->getName().find(key) != std::string::npos && piece->getTag() != 0) return;
  if (isNote(kind)) {
    PoppyUtils::playParticle(moneySpot(kind, 1), "particles/correct02.plist", Vec2());
  } else if (Node* box = coinBox(kind)) {
    const engine::Size size = box->getContentSize();
    PoppyUtils::playParticle(box, "particles/correct02.plist", Vec2(size.width / 2, size.height / 2));
  }
}
