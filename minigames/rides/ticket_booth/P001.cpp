/*
 * Runs a ticket counter: a visitor walks up, a bubble shows three rides, and the player tears
 * matching stubs off a board and drops them on the visitor. changeStep drives the round, called
 * from animation, action and touch callbacks, and currentStep keeps the last step asked for. init
 * prepares layouts, visitor queue and touches in that order; once the transition ends, play starts
 * at step 1, or at step 8 when the record is marked returned. npcCreated and npcServed count
 * through npcList and decide when step 9 reports the result. Stub, stamp and money touches share
 * one trio of handlers, told apart by type.
 */
#include "minigames/rides/ticket_booth/P001.h"

#include <algorithm>
#include <random>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/touch/ZKTouchEvent.h"
#include "framework/utils/ZKUtils.h"
#include "config/CommonTemplate.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "uikit/TQModalDialog.h"

using engine::Node;
using engine::Vec2;

namespace {

// Ties the scene number to its two static entry points, so the scene can be built by number
// without an instance to call.
PLoader s_loader(kGameNumberP001, P001::createSceneNode, P001::asyncLoadSceneResource);

// The store listing of the maker's other applications, handed to the more-games view.
const char* const kMoreGamesLink = "https://example.com/apps/more-games";

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P001", message.c_str());
}

// A node's position is in its parent's space, so the parent does the conversion; a node without a
// parent is taken to be in world space already. The node must not be null.
Vec2 worldOf(const Node* node) {
  return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Inverse of worldOf. It depends on the node's present parent, so add a new node to its layer
// before asking, or the world point comes back unconverted.
Vec2 inParentOf(const Node* node, const Vec2& world) {
  return node->getParent() ? node->getParent()->convertToNodeSpace(world) : world;
}

// A node that is no ZKBase gives a default rectangle instead of failing.
engine::Rect worldRect(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  return base ? base->getContentRectInWorld() : engine::Rect();
}

ZKBase* baseOf(Node* node) { return ZKBase::convertToZKBase(node); }

void tipPulse(Node* node) {
  if (!node) return;
  InteractiveAnimation::tip(node, kTQAniTypeTipPulse, 0, 0, false, 0, 1, nullptr, nullptr);
}

// Reads the number at the end of a node name by skipping a prefix of known length: "stub12" with
// skip 4 gives 12, "stampicon3" with skip 9 gives 3. A name no longer than the prefix gives 0,
// which is no ride in kRides.
int numberAfter(const std::string& text, size_t skip) {
  if (text.size() <= skip) return 0;
  return std::atoi(text.c_str() + skip);
}

struct MoneyKind {
  int value;
  float scale;
};
// Indexed by money kind 1 to 6; entry 0 only fills the slot so that kinds need no offset. Kind 1
// is worth 50 and drawn at 0.85, kind 5 is worth 5 and drawn at full size.
const MoneyKind kMoneyKinds[7] = {{0, 1}, {50, 0.85f}, {20, 0.85f}, {10, 0.85f}, {2, 1}, {5, 1}, {1, 1}};

}  // namespace

const std::vector<int> P001::kRides = {2, 3, 4, 5, 6, 9, 12, 14, 15};
const char* const P001::kNpcNames[7] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};

// The range check guards the table index; a kind outside 1 to 6 is worth 0 and, in moneyScale,
// keeps scale 1.
int P001::moneyValue(int kind) { return kind >= 1 && kind <= 6 ? kMoneyKinds[kind].value : 0; }
float P001::moneyScale(int kind) { return kind >= 1 && kind <= 6 ? kMoneyKinds[kind].scale : 1; }

// The record is set before init runs, because init reads record->returned to decide whether the
// dialog layout is needed. The scene is autoreleased before init, so a failed init can return null
// without deleting it here.
Node* P001::createSceneNode(void* data) {
  auto* scene = new P001();
  scene->sceneData = data;
  // The record the sender lent is ours from here on, whether or not the scene comes up.
  scene->record = TicketBoothRecord::adopt(data);
  scene->autorelease();
  return scene->init() ? scene : nullptr;
}

void P001::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr);
}

P001::P001() {
  // These numbers do not follow the order of kNpcNames: "boy" is index 0 there but 2 here. Look
  // them up by name, not by model index.
  handNumbers = {{"dragon", 1}, {"boy", 2}, {"alien", 3}, {"primitive", 4}, {"vampire", 5}, {"wolf", 6}, {"zombie", 7}};
  // A working copy that showBubble shuffles; kRides keeps its fixed order for the layout check.
  rideList = kRides;
}

// Stops the two sounds this scene may leave playing when it is closed midway, then tears down the
// hint helper, whose tip callback captures this scene.
P001::~P001() {
  Common::sound.stop("P001:poppy_intro01");
  Common::sound.stop("P001:sfx_10");
  JzUtils::destory();
}

// A missing or incomplete layout still returns true: the scene comes up, but set-up stops and the
// entry callback starts no step. The order of the later calls matters, since initEvent walks the
// stubList that initData fills.
bool P001::init() {
  if (!PBase::init()) return false;
  windowSize = winSize;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine(std::string("no layout ") + kLayoutFile);
    return true;
  }
  // A returned record goes straight to step 8, so the dialog layout is loaded only for a fresh
  // visit. The record may still be null here; initData creates one later.
  if (!record || !record->returned) {
    dialogLayout = ZKLayerJson::create(kDialogFile);
    if (!dialogLayout) logLine(std::string("no layout ") + kDialogFile);
  }
  playable = checkLayouts();
  if (!playable) return true;
  initData();
  initDialog();
  initEvent();
  showComputerBanner();
  initJzData();
  return true;
}

// Gives null for an unknown name. Much of the code below uses the result unchecked, relying on
// checkLayouts having found that name, so a newly used node belongs in its list too.
engine::Node* P001::part(const std::string& name) const { return sceneJson ? sceneJson->getSubNode(name) : nullptr; }

engine::Node* P001::dialogPart(const std::string& name) const {
  return dialogLayout ? dialogLayout->getSubNode(name) : nullptr;
}

// Gathers the names the layouts lack instead of stopping at the first, so one log line shows what
// has to be added. It runs before initData, while record may still be null.
bool P001::checkLayouts() {
  std::vector<std::string> names = {"stub", "bgfrontl", "bgfrontr", "cabinet", "skip", "startPoint", "middlePoint",
                                    "endPoint", "outPoint1", "outPoint2", "npcLayer", "npcBox", "bubbleModel",
                                    "bubble", "bubble_pos", "ads1", "moneyLayer", "money", "drawer",
                                    "openDrawerPoint"};
  for (int ride : kRides)
    for (const char* prefix : {"stub", "stuba", "stubb"}) names.push_back(ZKUtils::stringAddInt(prefix, ride, 2));
  for (const char* name : kNpcNames) {
    names.push_back(name);
    names.push_back(std::string(name) + "_bubble");
  }
  for (int i = 1; i <= 3; ++i) {
    names.push_back(ZKUtils::stringAddInt("icon", i, 1));
    names.push_back(ZKUtils::stringAddInt("clampclose", i, 1));
    names.push_back(ZKUtils::stringAddInt("clampopen", i, 1));
  }
  for (int i = 1; i <= 8; ++i) names.push_back(ZKUtils::stringAddInt("moneyPoint", i, 1));
  for (const char* spot : {"money1_1", "money2_1", "money3_1", "money4_1", "money5_1", "money5_2", "money6_1",
                           "coinBox_4", "coinBox_5", "coinBox_6"})
    names.push_back(spot);
  std::string missing;
  for (const std::string& name : names)
    if (!part(name)) missing += (missing.empty() ? "" : ", ") + name;
  // Being present is not enough for these nodes: onMoveStub clones the stub's "ticket" child, and
  // the bubble code uses the "correct" child of each icon without a null check.
  for (int ride : kRides) {
    Node* stub = part(ZKUtils::stringAddInt("stub", ride, 2));
    if (stub && !baseOf(stub->getChildByName("ticket"))) missing += ", ticket of stub" + std::to_string(ride);
  }
  for (int i = 1; i <= 3; ++i) {
    Node* icon = part(ZKUtils::stringAddInt("icon", i, 1));
    if (icon && !icon->getChildByName("correct")) missing += ", correct of icon" + std::to_string(i);
  }
  if (part("bubble") && !sceneJson->getSubSkeleton<ZKSkeletonAnimation>("bubble")) missing += ", bubble skeleton";
  if (!record || !record->returned) {
    std::vector<std::string> dialogNames = {"content", "board", "handBox", "printa", "stampicon", "hand", "boardBg"};
    for (int n = 1; n <= 6; ++n) {
      dialogNames.push_back(ZKUtils::stringAddInt("printa", n, 1));
      dialogNames.push_back(ZKUtils::stringAddInt("stampicon", n, 1));
    }
    for (const std::string& name : dialogNames)
      if (!dialogPart(name)) missing += (missing.empty() ? "dialog " : ", dialog ") + name;
    if (dialogLayout && !dialogLayout->getSubScrollLayer<ZKScrollLayer>("stampicon"))
      missing += ", dialog stamp list";
    if (dialogLayout && !dialogLayout->getSubSprite<ZKSprite>("hand")) missing += ", dialog hand sprite";
  }
  if (missing.empty()) return true;
  logLine("the layouts lack " + missing + ": nothing to play");
  return false;
}

void P001::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  if (!playable) return;
  // record needs no null check here: playable is set only on the path where initData has gone on
  // to create a missing one.
  if (!record->returned) {
    Common::sound.play("P001:poppy_intro01");
    changeStep(1);
  } else {
    changeStep(8);
  }
}

// --- Set-up ---------------------------------------------------------------------------------

void P001::initData() {
  if (!record) record = TicketBoothRecord::create(false, "null");
  // A fresh visit is put down as "boy" whatever the record held; a returned one keeps its name
  // unless that is empty or "null".
  if (!record->returned || record->npcName.empty() || record->npcName == "null") record->npcName = "boy";

  npcList.clear();
  // Queues visitors with status 1. The model number later indexes kNpcNames, so values outside 0
  // to 6 are dropped here.
  for (const PlayInfo& info : GameManager::getInstance()->playInfoList)
    if (info.status == 1 && info.modelNo >= 0 && info.modelNo <= 6) npcList.push_back(info.modelNo);
  // With nobody waiting, all seven models are queued, so npcList is not empty afterwards and
  // showBubble may read its first entry.
  if (npcList.empty())
    for (int model = 0; model < 7; ++model) npcList.push_back(model);

  stubList.clear();
  for (int ride : rideList) {
    Node* stub = part(ZKUtils::stringAddInt("stub", ride, 2));
    // Saves the stub's resting place and scale, which onTouchEndStub restores after a drag.
    baseOf(stub)->saveCurrentProperties();
    stubList.push_back(stub);
  }

  Node* board = part("stub");
  // The layout position must be saved before the next line moves the board out of view, because
  // moveInTicket slides it back to the saved position. A board 200 high is parked at y -120.
  baseOf(board)->saveCurrentProperties();
  board->setPositionY(-board->getContentSize().height / 2 - 20);

  for (const char* name : {"bgfrontl", "cabinet", "bgfrontr"}) part(name)->setLocalZOrder(20);

  Node* skip = part("skip");
  skip->setVisible(false);
  // The key defaults to true and onFinishedGame sets it to false, so the skip button appears only
  // after the booth has been completed once.
  if (!engine::UserDefault::getInstance()->getBoolForKey("IS_First_P001", true)) {
    auto* skipSprite = dynamic_cast<ZKSprite*>(skip);
    ZKButton* button = skipSprite ? ZKButton::create(skipSprite->getSpriteFileName()) : nullptr;
    // The layout's picture is replaced by a real button with the same image, level with the back
    // button if there is one. The layout node is removed even if the button could not be made.
    if (button) {
      const float y = backButton ? backButton->getPositionY() : skip->getPositionY();
      button->setPosition(skip->getPositionX() - visibleOrigin.x, y);
      button->setClickAniType(ZKButton::ClickAniSquash);
      button->noClickMoveEffect();
      button->setName("skipButton");
      button->setOnClick([this](Node*, ZKTouchEvent*) { onSkipClick(); });
      sceneJson->addChild(button, 160);
      sceneJson->addSubNode("skipButton", button);
    }
    sceneJson->removeSubNode("skip", true);
  }
}

// The type is captured by value in the three callbacks, which is how the shared handlers know what
// kind of node was touched.
void P001::bindTouches(Node* node, touchType type) {
  ZKBase* base = baseOf(node);
  if (!base) return;
  base->setOnTouchAble([this, type](Node* n, ZKTouchEvent* e) { return onTouchBegan(n, e, type); });
  base->setOnWillMoveTo([this, type](Node* n, ZKTouchEvent* e) { return onTouchMoved(n, e, type); });
  base->setOnTouchEnded([this, type](Node* n, ZKTouchEvent* e) { onTouchEnded(n, e, type); });
}

void P001::initEvent() {
  if (record->returned) return;
  for (Node* stub : stubList) {
    // Stubs stay disabled while the visitor walks in; step 2 enables them once the bubble has
    // opened.
    baseOf(stub)->setEnabled(false, true);
    baseOf(stub)->noClickMoveEffect();
    bindTouches(stub, kTouchStub);
  }
  for (Node* icon : stampIcons) bindTouches(icon, kTouchStamp);
}

void P001::initJzData() {
  jzUtils = JzUtils::getInstance();
  jzUtils->setGamTip([this] { gameTips(); });
  jzUtils->initHand("game/p000_general/hand03.png");
  // The helper is a shared instance that may already have a parent, and a node can have only one.
  if (!jzUtils->getParent()) addChild(jzUtils, 1000);
}

void P001::showComputerBanner() {
  Node* ads = part("ads1");
  baseOf(ads)->noClickMoveEffect();
  if (Common::checkIsSetupMoreThanOneDay()) {
    baseOf(ads)->setOnClick([](Node*, ZKTouchEvent*) {
      const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID");
      ZKUtils::showMoreGameDialog(row ? row->value : "", kMoreGamesLink);
    });
  }
  schedule([this](float) { stepBanner(); }, 2.0f, "showBannerSchedule");
}

// Cycles the banner through pictures 1 to 3 by changing the digit just before ".png": a name
// ending in "2.png" becomes "3.png", and "3.png" goes back to "1.png". A name without that digit
// is left alone.
void P001::stepBanner() {
  auto* ads = dynamic_cast<ZKSprite*>(part("ads1"));
  if (!ads) return;
  const std::string file = ads->getSpriteFileName();
  const size_t dot = file.rfind(".png");
  // The test for 0 protects the read of the character before the dot.
  if (dot == std::string::npos || dot == 0) return;
  int digit = file[dot - 1] - '0';
  if (digit < 0 || digit > 9) return;
  digit = digit >= 3 ? 1 : digit + 1;
  ads->loadSpriteTexture(file.substr(0, dot - 1) + std::to_string(digit) + ".png", false, true);
}

void P001::onSkipClick() {
  if (!ZKUtils::canClick("skip", 2000)) return;
  GameManager* gm = GameManager::getInstance();
  // Status 1 is what initData queues, so moving these visitors to 2 takes them out of its filter.
  // This has to happen before the refresh and the scene change.
  for (PlayInfo& info : gm->playInfoList)
    if (info.status == 1) info.status = 2;
  gm->refreshGameInfoNew(kGameRefreshTicketDone);
  Loading::gotoScene(kGameNumberP031, nullptr);
  Common::sound.play("Common:button");
}

void P001::gotoNextScene(GameNumber n) {
  if (n != kGameNumberP00101) return;
  // Lent to the valuables scene; taken back when the switch does not happen.
  if (!PLoader::getLoader(n)) return;
  void* data = record->handOver();
  if (!Loading::gotoScene(n, data)) record->release();
}

// --- Steps -----------------------------------------------------------------------------------

void P001::changeStep(int step) {
  currentStep = step;
  switch (step) {
    case 1:
      createNpc();
      loadDialog();
      initMoney();
      moveInNpc();
      break;
    case 2:
      for (Node* stub : stubList) baseOf(stub)->setEnabled(true, true);
      jzUtils->setTipStep("stubHint");
      jzUtils->setIsTips(true);
      break;
    case 4:
      hideBubble();
      stamped = false;
      stampList->setPageMode(false);
      stampList->setFirstPageLoaded(true);
      stampList->showLast(false, false);
      dialog->show(TQModalDialogAnimationTypeBackEase);
      Common::sound.play("Common:popup");
      break;
    case 5:
      moveScreen(true);
      break;
    case 6:
      // The screen moves back from the drawer's callback, not at once beside it.
      openOrCloseDrawer(false, [this] { moveScreen(false); }, 0.5f);
      jzUtils->setIsTips(false);
      jzUtils->setTipStep("null");
      Common::sound.play("Poppy:tone");
      break;
    case 8:
      moveOutNpc();
      break;
    case 9:
      onFinishedGame();
      break;
    default:
      break;
  }
}

// --- Visitors --------------------------------------------------------------------------------

void P001::createNpc() {
  if (npcCreated >= static_cast<int>(npcList.size())) return;
  const int model = npcList[static_cast<size_t>(npcCreated)];
  const std::string name = kNpcNames[model];
  ZKSkeletonAnimation* skeleton =
      ZKSkeletonAnimation::createWithFile("game/skeleton/npc/" + name + "/" + name + "side", 1);
  // Counted before the null check, so a model whose skeleton fails to load is passed over instead
  // of being tried again.
  ++npcCreated;
  if (!skeleton) {
    logLine("no skeleton for the visitor " + name);
    npc = nullptr;
    return;
  }
  Node* place = part(name);
  Node* npcLayer = part("npcLayer");
  npcLayer->addChild(skeleton, 0);
  skeleton->setPosition(inParentOf(skeleton, worldOf(place)));
  skeleton->setScale(place->getScaleX());
  // Position and scale at this moment are the counter pose, so this must stay above the lines that
  // move the visitor to the start point and shrink it to 0.3.
  skeleton->saveCurrentProperties();
  skeleton->setSkin("Empty");
  // The name is used again later: showBubble builds the bubble's place from it and handOverTicket
  // the happy sound.
  skeleton->setName(name);
  skeleton->setCompleteListener([this](int track, int) { onAniComplateCallback(track); });
  skeleton->setPosition(inParentOf(skeleton, worldOf(part("startPoint"))));
  skeleton->setScale(0.3f);
  npc = skeleton;
}

void P001::moveInNpc() {
  ZKSkeletonAnimation* visitor = npc;
  if (!visitor) return;
  visitor->playAnimation("aniWalk", true, 0);
  Common::sound.play("P001:sfx_10");
  const Vec2 middle = inParentOf(visitor, worldOf(part("middlePoint")));
  // Two seconds to the middle point, then 3.5 seconds growing to the saved pose, 5.5 in all. The
  // order within the layer rises from 0 to 150 between the two legs.
  visitor->runAction(engine::Sequence::create(
      engine::MoveTo::create(2.0f, middle), engine::CallFunc::create([visitor] { visitor->setLocalZOrder(150); }),
      engine::Spawn::create(engine::MoveTo::create(3.5f, visitor->getSavedPosition()),
                            engine::ScaleTo::create(3.5f, visitor->getSavedScaleX(), visitor->getSavedScaleY())),
      engine::CallFunc::create([this, visitor] {
        visitor->stopAnimation(0);
        // Idle runs on track 3 while walking and cheering use track 0, so the completion callback
        // can tell them apart by track.
        visitor->playAnimation("aniIdle", false, 3);
        Common::sound.stop("P001:sfx_10");
        moveInTicket(true);
      })));
}

// The end of the cheer on track 0 opens the stamp dialog through step 4. The looping walk shares
// that track, hence the check of the animation name.
void P001::onAniComplateCallback(int track) {
  if (!npc) return;
  if (track == 0 && npc->getAnimationName(0) == "aniHappy") {
    changeStep(4);
    npc->playAnimation("aniIdle", false, 3);
  } else if (track == 3 && ZKUtils::startWith(npc->getAnimationName(3), "aniIdle")) {
    // Idle is played without looping and started again each time it completes.
    npc->playAnimation("aniIdle", false, 3);
  }
}

void P001::moveOutNpc() {
  // Counted before the check, so the last visitor does not walk out: with three in the queue, the
  // third call makes npcServed 3 and goes straight to step 9.
  ++npcServed;
  if (checkIsFinished(3)) {
    changeStep(9);
    return;
  }
  ZKSkeletonAnimation* visitor = npc;
  if (!visitor) {
    // Opened with a returned record, this booth never built the visitor step 8 would send out.
    logLine("no visitor at the counter to send out");
    return;
  }
  visitor->stopAllAnimation();
  visitor->setToSetupPose();
  visitor->playAnimation("aniWalk", true, 0);
  // Read once, so both legs shrink from the same start: a visitor at scale 1 goes to 0.8 and then
  // 0.6.
  const float scale = visitor->getScaleX();
  const bool allCreated = checkIsFinished(2);
  visitor->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(2.0f, inParentOf(visitor, worldOf(part("endPoint")))),
                            engine::ScaleTo::create(2.0f, scale - 0.2f)),
      engine::Spawn::create(engine::MoveTo::create(1.5f, inParentOf(visitor, worldOf(part("outPoint1")))),
                            engine::ScaleTo::create(1.5f, scale - 0.4f)),
      engine::CallFunc::create([visitor] { visitor->setLocalZOrder(0); }),
      engine::MoveTo::create(1.25f, inParentOf(visitor, worldOf(part("outPoint2")))),
      engine::CallFunc::create([this, visitor] {
        // moveInNpc uses the same walking sound. It is stopped here only when no visitor is left
        // to create, as otherwise it could be cut off under someone still walking in.
        if (checkIsFinished(2)) Common::sound.stop("P001:sfx_10");
        visitor->stopAllAnimation();
        // npc may already point to the next visitor by now, so it is cleared only if it is still
        // this one.
        if (npc == visitor) npc = nullptr;
      }),
      engine::RemoveSelf::create()));
  if (allCreated) Common::sound.play("P001:sfx_10");
}

// --- Board, bubble and tickets ------------------------------------------------------------------

void P001::moveInTicket(bool in) {
  Node* board = part("stub");
  ZKBase* base = baseOf(board);
  const Vec2 from = board->getPosition();
  if (in) {
    InteractiveAnimation::move(board, kTQAniTypeMoveBackOut, base->getSavedPosition(), 0, 0, Vec2(), 1, nullptr,
                               [this] { showBubble(); });
  } else {
    InteractiveAnimation::move(board, kTQAniTypeMoveBackIn, base->getSavedPosition() + Vec2(0, -300), 0, 0, Vec2(), 1);
  }
  // Must follow the move above, which reads its target from the saved position. With the board
  // parked at y -120 and its place at y 300, sliding in goes to 300 and saves -120 for the way
  // out.
  base->setSavedPosition(from);
  Common::sound.play("Common:sfx_03");
}

void P001::showBubble() {
  // Set up on the first visitor only; later visitors reuse the same skeleton and listener.
  if (!bubbleModel) {
    bubbleModel = part("bubbleModel");
    bubble = sceneJson->getSubSkeleton<ZKSkeletonAnimation>("bubble");
    bubble->setCompleteListener([this](int track, int) {
      // Only the opening animation runs on track 0. The idle loop on track 2 and the closing one
      // on track 1 must not start step 2 again.
      if (track != 0) return;
      changeStep(2);
      bubble->playAnimation("aniIdle", true, 2);
    });
  }
  std::mt19937 generator{std::random_device{}()};
  // The first three rides after the shuffle are the visitor's wishes; as rideList holds no
  // duplicates, the three differ.
  std::shuffle(rideList.begin(), rideList.end(), generator);
  ridesInFlight.clear();

  const std::string name = npc ? npc->getName() : std::string(kNpcNames[npcList[0]]);
  bubble->setPosition(inParentOf(bubble, worldOf(part(name + "_bubble"))));
  for (int i = 1; i <= 3; ++i) {
    auto* icon = dynamic_cast<ZKSprite*>(part(ZKUtils::stringAddInt("icon", i, 1)));
    const int ride = rideList[static_cast<size_t>(i - 1)];
    if (icon) icon->loadSpriteTexture(ZKUtils::stringAddInt("game/p001_ticket/tickets/playicon", ride, 2) + ".png",
                                      false, true);
    Node* node = part(ZKUtils::stringAddInt("icon", i, 1));
    node->setVisible(true);
    // The tag carries the ride number, and checkIsInBubble, playCorrectAni and gameTips find the
    // icon by it.
    node->setTag(ride);
    node->getChildByName("correct")->setVisible(false);
    // One binding per icon, however many visitors the bubble has shown.
    bubble->removeBindNode(node);
    bubble->bindNodeToBone(node, ZKUtils::stringAddInt("guadian", i, 2), Vec2(), false, 0, true, 0.8f);
  }
  bubble->playAnimation("aniStart", false, 0);
  Common::sound.play("Common:idea");
}

void P001::hideBubble() {
  if (!bubble) return;
  bubble->stopAllAnimation();
  bubble->playAnimation("aniEnd", false, 1);
  for (int i = 1; i <= 3; ++i) part(ZKUtils::stringAddInt("icon", i, 1))->setVisible(false);
}

// True if the visitor still waits for this ride. A ride whose ticket is still gliding over is
// refused, because its "correct" mark is not up yet and a second ticket would be counted too.
bool P001::checkIsInBubble(int ride) {
  if (std::find(ridesInFlight.begin(), ridesInFlight.end(), ride) != ridesInFlight.end()) return false;
  for (int i = 1; i <= 3; ++i) {
    Node* icon = part(ZKUtils::stringAddInt("icon", i, 1));
    if (icon->getTag() == ride && !icon->getChildByName("correct")->isVisible()) return true;
  }
  return false;
}

void P001::playCorrectAni(int ride) {
  for (int i = 1; i <= 3; ++i) {
    Node* icon = part(ZKUtils::stringAddInt("icon", i, 1));
    if (icon->getTag() != ride) continue;
    InteractiveAnimation::show(icon->getChildByName("correct"), kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr);
    PoppyUtils::playParticle(icon, "particles/correct01.plist", Vec2());
    return;
  }
}

// Clears a leftover move, scale or hint pulse from the stub and its two side pieces, so that the
// drag starts from a clean pose.
bool P001::onTouchStub(Node* node, ZKTouchEvent*) {
  node->stopAllActions();
  baseOf(node)->restoreSavedScale(0);
  const int number = numberAfter(node->getName(), 4);
  InteractiveAnimation::stopTip(node);
  for (const char* prefix : {"stuba", "stubb"})
    if (Node* side = part(ZKUtils::stringAddInt(prefix, number, 2))) InteractiveAnimation::stopTip(side);
  return true;
}

// Turns a drag on a stub into a torn ticket. The stub itself turns invisible and goes on as the
// dragged node, a clone takes its place on the board, and a copy of its "ticket" child follows it.
bool P001::onMoveStub(Node* node, ZKTouchEvent* event) {
  ZKBase* stub = baseOf(node);
  if (node->isVisible() && event->isDragOut(30, 50, 10)) {
    Common::sound.play("P001:sfx_02");
    // Hiding the stub also keeps this branch from running twice in one drag, and tells
    // onTouchEndStub that a tear has begun.
    node->setVisible(false);
    ZKBase* copy = stub->cloneToNode(node->getParent(), 150, false, false);
    Node* clone = copy ? copy->nodeInstance() : nullptr;
    // The clone is kept in the user data and the ticket in the user reference; onTouchEndStub
    // reads both and clears them.
    node->setUserData(clone);
    const Vec2 target = event->location + Vec2(-30, 30);
    const int number = numberAfter(node->getName(), 4);
    auto tearOff = [this, node, target, number] {
      ZKBase* stubBase = baseOf(node);
      ZKBase* ticketBase = baseOf(node->getChildByName("ticket"));
      ZKBase* copy = ticketBase ? ticketBase->cloneToNode(this, 150, false, false) : nullptr;
      if (!copy) return;
      Node* ticket = copy->nodeInstance();
      copy->setEnabled(true);
      ticket->setTag(number);
      ticket->setScale(0.9f * node->getScaleX());
      ticket->setVisible(true);
      copy->followNode(node);
      // The disabled state marks the tear as complete: from here the move handler returns true,
      // and the release handler accepts the ticket.
      stubBase->setEnabled(false);
      stubBase->setUserRef(ticket);
      node->runAction(engine::MoveTo::create(0.1f, target));
    };
    if (clone) {
      clone->setVisible(true);
      // The clone swells to 1.2 times and shrinks back, 0.05 seconds each, so the ticket comes off
      // about 0.1 seconds after the drag is recognised.
      clone->runAction(engine::Sequence::create(engine::ScaleBy::create(0.05f, 1.2f),
                                                engine::ScaleTo::create(0.05f, stub->getSavedScaleX(),
                                                                        stub->getSavedScaleY()),
                                                engine::CallFunc::create(tearOff)));
    }
  }
  // False until tearOff has disabled the stub, true for the rest of the drag.
  return !stub->isEnabled();
}

void P001::onTouchEndStub(Node* node, ZKTouchEvent*) {
  // Still visible means that no tear began, so there is nothing to judge or put back.
  if (node->isVisible()) return;
  ZKBase* stub = baseOf(node);
  Node* ticket = static_cast<Node*>(stub->getUserRef());
  if (!stub->isEnabled() && ticket) {
    // Holds the ticket alive while it is detached from the stub and given its last action.
    engine::RefPtr<Node> keep(ticket);
    const int ride = ticket->getTag();
    Node* box = part("npcBox");
    // Both must hold: the ride is still wanted and the ticket overlaps the visitor's box. A wanted
    // ride dropped elsewhere therefore counts as a miss as well.
    if (checkIsInBubble(ride) && worldRect(box).intersectsRect(worldRect(ticket))) {
      wrongCount = 0;
      ridesInFlight.push_back(ride);
      baseOf(ticket)->followNode(nullptr);
      InteractiveAnimation::move(ticket, kTQAniTypeMoveEasedMid, inParentOf(ticket, worldOf(box)), 0, 0, Vec2(), 1,
                                 nullptr, [this, ticket, ride] { handOverTicket(ticket, ride); });
    } else {
      baseOf(ticket)->followNode(nullptr);
      ticket->runAction(engine::Sequence::create(engine::FadeOut::create(0.2f), engine::RemoveSelf::create()));
      // Three misses in a row bring up the hint at once; an accepted ticket sets the count back to
      // 0.
      if (++wrongCount >= 3) {
        wrongCount = 0;
        jzUtils->setIsTips(true);
        jzUtils->startTips();
      }
    }
  }
  // Runs whatever became of the ticket: the clone goes and the stub returns to its saved pose,
  // visible and enabled, ready to be torn again.
  if (Node* clone = static_cast<Node*>(node->getUserData())) clone->removeFromParent();
  node->stopAllActions();
  stub->restoreSavedPosition(0);
  stub->restoreSavedScale(0);
  node->setVisible(true);
  stub->setEnabled(true);
  stub->setUserRef(nullptr);
  node->setUserData(nullptr);
}

// Called when an accepted ticket reaches the box. It sinks 150 units and vanishes, the ride is
// ticked off, and the third ticket ends this part of the round.
void P001::handOverTicket(Node* ticket, int ride) {
  Node* box = part("npcBox");
  PoppyUtils::layerChange(ticket, box->getParent(), 160);
  ticket->runAction(engine::Sequence::create(engine::EaseIn::create(engine::MoveBy::create(0.2f, Vec2(0, -150)), 3),
                                             engine::RemoveSelf::create()));
  // The ride stops being in flight here, and the "correct" mark shown next takes over in refusing
  // it.
  ridesInFlight.erase(std::remove(ridesInFlight.begin(), ridesInFlight.end(), ride), ridesInFlight.end());
  playCorrectAni(ride);
  if (++correctCount < 3) return;
  if (npc) {
    // Idle is stopped first so the cheer plays alone; the cheer's completion is what leads on to
    // step 4.
    npc->stopAnimation(3);
    npc->playAnimation("aniHappy", false, 0);
    Common::sound.play(JzUtils::getNpcSoundKey(npc->getName(), "happy"));
  }
  moveInTicket(false);
  jzUtils->setIsTips(false);
  jzUtils->resetUnHandleTime();
  Common::sound.play("Poppy:tone");
}

// --- Touch dispatch -----------------------------------------------------------------------------

bool P001::onTouchBegan(Node* node, ZKTouchEvent* event, touchType type) {
  if (jzUtils) {
    // Hints are held back while a finger is down; onTouchEnded allows them again and restarts the
    // waiting time.
    jzUtils->setIsTips(false);
    jzUtils->resetUnHandleTime();
  }
  switch (type) {
    case kTouchStub: return onTouchStub(node, event);
    case kTouchStamp: return onTouchStampInDialog(node, event);
    case kTouchMoney:
      InteractiveAnimation::stopTip(node);
      return onTouchMoney(node, event);
    default: return false;
  }
}

bool P001::onTouchMoved(Node* node, ZKTouchEvent* event, touchType type) {
  switch (type) {
    case kTouchStub: return onMoveStub(node, event);
    case kTouchStamp: return onMoveStampInDialog(node, event);
    case kTouchMoney: return true;
    default: return false;
  }
}

void P001::onTouchEnded(Node* node, ZKTouchEvent* event, touchType type) {
  if (jzUtils) {
    // Set before the dispatch, so a handler that sets the hints itself has the last word.
    jzUtils->setIsTips(true);
    jzUtils->resetUnHandleTime();
  }
  switch (type) {
    case kTouchStub: onTouchEndStub(node, event); break;
    case kTouchStamp: onTouchEndStampInDialog(node, event); break;
    case kTouchMoney: onTouchEndMoney(node, event); break;
    default: break;
  }
}

// --- Hints ---------------------------------------------------------------------------------------

void P001::gameTips() {
  if (!jzUtils || !playable) return;
  if (jzUtils->equal("stubHint")) {
    std::vector<Node*> open;
    for (int i = 1; i <= 3; ++i) {
      Node* icon = part(ZKUtils::stringAddInt("icon", i, 1));
      if (!icon->getChildByName("correct")->isVisible()) open.push_back(icon);
    }
    if (open.empty()) return;
    // A random choice among the rides not yet ticked off, so repeated hints do not dwell on one.
    const int ride = open[static_cast<size_t>(ZKUtils::randomInt(static_cast<int>(open.size())))]->getTag();
    Node* stub = part(ZKUtils::stringAddInt("stub", ride, 2));
    for (const char* prefix : {"stub", "stuba", "stubb"}) tipPulse(part(ZKUtils::stringAddInt(prefix, ride, 2)));
    jzUtils->playHandleTipsAni(worldOf(stub), worldOf(part("npcBox")), false, 0);
  } else if (jzUtils->equal("handleHint")) {
    jzUtils->playHandleTipsAni(worldOf(dialogPart("boardBg")), worldOf(dialogPart("handBox")), false, 0);
  } else if (jzUtils->equal("handleWithStampHint")) {
    if (!lastStamp) return;
    // The faint print is made once per stamp and kept in the stamp's user data; later hints only
    // fade it again.
    if (!lastStamp->getUserData()) {
      const int number = numberAfter(lastStamp->getName(), 9);
      auto* print = dynamic_cast<ZKSprite*>(dialogPart(ZKUtils::stringAddInt("printa", number, 1)));
      Node* hand = dialogPart("hand");
      ZKBase* copy = print ? print->clone(false, false) : nullptr;
      if (!copy) return;
      Node* hint = copy->nodeInstance();
      hint->setPosition(hand->convertToNodeSpace(worldOf(print)));
      hint->setVisible(true);
      hint->setOpacity(0);
      hand->addChild(hint, 160);
      lastStamp->setUserData(hint);
    }
    auto* hint = static_cast<Node*>(lastStamp->getUserData());
    // Fades up to 204 of 255, which is 80 percent, and back to nothing, one second each way.
    hint->runAction(engine::Sequence::create(engine::FadeTo::create(1.0f, 204), engine::FadeTo::create(1.0f, 0)));
  } else if (jzUtils->equal("moneyHint")) {
    std::vector<Node*> out;
    // Tag 0 marks a piece that is dealt with, the same rule checkIsFinished(1) uses.
    for (Node* piece : moneyList)
      if (piece->getTag() != 0) out.push_back(piece);
    if (out.empty()) return;
    Node* piece = out[static_cast<size_t>(ZKUtils::randomInt(static_cast<int>(out.size())))];
    InteractiveAnimation::stopTip(piece);
    tipPulse(piece);
  } else if (jzUtils->equal("touchMoneyHint")) {
    // Matches by part of the name, so kind 5 looks for "money5" and finds both "money5_1" and
    // "money5_2".
    const std::string key = "money" + std::to_string(heldMoneyKind);
    for (Node* child : part("money")->getChildren()) {
      if (child->getName().find(key) == std::string::npos) continue;
      InteractiveAnimation::stopTip(child);
      tipPulse(child);
    }
  }
}

// --- Finish ---------------------------------------------------------------------------------------

bool P001::checkIsFinished(int what) {
  switch (what) {
    case 1:
      return std::none_of(moneyList.begin(), moneyList.end(), [](Node* piece) { return piece->getTag() != 0; });
    case 2: return npcCreated >= static_cast<int>(npcList.size());
    case 3: return npcServed >= static_cast<int>(npcList.size());
    default: return true;
  }
}

void P001::onFinishedGame() {
  scheduleOnce(
      [this](float) {
        // Written only on this path, so leaving by the skip button does not set it.
        engine::UserDefault::getInstance()->setBoolForKey("IS_First_P001", false);
        // Three points per visitor served, so four visitors report 12, next to the money taken.
        finishGame(3, {{"p001_1", npcServed * 3}, {"p001_2", moneyTaken}}, {});
      },
      1.0f, "onFinishedGameSchedule2");
}
