/*
 * Runs the park hub scene: two overlaid streets that scroll and zoom together, with rides,
 * visitors, a heroine, rubbish and a heads-up layer on them. Building loads the layout, caches the
 * street layers, restores the last view and then adds the content; sounds and visitor walks wait
 * until the entering transition has finished. A touch is first locked to one axis, then either
 * scrolls through setLayerPosition or zooms between streets, ending in changeFrontBackLayer. Both
 * paths compute from the positions and scales saved on the layers, so code that moves a street
 * must save it again before the next step. The flag frontShown decides which limits and parallax
 * ratios apply, and it changes only when a street change has finished.
 */
#include "game/hub/P031.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "config/ConfigLanguageSetting.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseTweenAction.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "framework/actions/ZKActionDelayTimeRandom.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/hub/HallModel.h"
#include "game/Loading.h"
#include "game/hub/P031Rides.h"
#include "game/achievements/P033.h"
#include "game/PLoader.h"
#include "game/Poppy.h"
#include "game/PoppyUtils.h"
#include "game/SceneFiles.h"
#include "game/ThoughtBubble.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/ParticleSystemQuadEx.h"

using engine::Node;
using engine::Vec2;

namespace {

// Read with a default of true, so a missing key means the first street change is still to be
// rewarded.
const char* const kFirstChangeKey = "isFirstChangeLayer";
const char* const kNewAchieveEvent = "getNewAchieveNotifi";

// The heads-up layer, the hearts and the achievements dialog share topLayer, so their order
// matters: the dialog (1001) covers the bar (999), while the hearts (1002) stay visible above the
// dialog.
const int kHudZ = 999;
const int kHeartLayerZ = 1002;
const int kAchievementsDialogZ = 1001;
const int kBannerZ = 2;
const int kPoppyBubbleZ = 1000;
const int kRideCount = 16;
const int kBalloonCount = 5;

// Street scales: the front street shown, and the back street shown.
const float kFrontScaleFrontShown = 1.0f;
const float kBackScaleFrontShown = 0.3f;
const float kFrontScaleBackShown = 1.6f;
const float kBackScaleBackShown = 1.0f;
// Parallax of the back street and the castle to the front street, and the reverse ratios.
const float kBackParallax = 0.2889f;
const float kCastleParallax = 0.25f;
const float kFrontParallaxBackShown = 1.44f;
// Turns the back street's scale into the mask's opacity: at scale 0.3 it gives 0.7 * 364.28, cut
// to 254, and at scale 1.0 it gives 0.
const float kDimPerScale = 364.28f;

PLoader s_loader(kGameNumberP031, P031::createSceneNode, P031::asyncLoadSceneResource);

constexpr engine::OperationLog logLine("ZKUtils", "P031");

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

void setX(Node* node, float x) {
  if (node) node->setPosition(Vec2(x, node->getPositionY()));
}

void saveLayer(ZKLayer* layer) {
  if (layer) layer->saveCurrentPosition();
}

// Counts from the saved position, not the current one: calling it twice without saving in between
// gives the same place, not twice the distance.
void moveFromSaved(ZKLayer* layer, float dx) {
  if (layer) layer->setPosition(layer->getSavedPosition() + Vec2(dx, 0));
}

void shiftX(ZKLayer* layer, float dx) {
  if (layer) setX(layer, layer->getPositionX() + dx);
}

}  // namespace

// The hub hands itself to its visitors as their HallHub; the visitors never include the hub.
HallModel* HallModel::create(PlayInfo& visitor, P031* hub, int queuePlace) {
  // The cast picks the HallHub overload. Without it the call would match this very function again
  // and recurse without end.
  return create(visitor, static_cast<HallHub*>(hub), queuePlace);
}

// --- Creation ---

Node* P031::createSceneNode(void* data) { return createInitialised<P031>(data); }

void P031::asyncLoadSceneResource() {
  ZKLayerJsonPreload::getInstance()->asyncPreload(SceneFiles::kHubLayout, nullptr, nullptr);
}

// The flag is set to false although the member is about to go: during this body the weak tokens
// have not expired yet, so a sound callback fired by the stops below is held back by the value
// alone.
P031::~P031() {
  *alive = false;
  // A hub that never finished building has no view worth keeping; one that left kept it then.
  if (built && !viewSaved) saveScreenPosition();
  // The listeners capture this, so they must leave the dispatcher before the hub is gone. The
  // pointers are still null when init failed early.
  for (auto* listener : {achieveListener.get(), popupOpenListener.get(), popupCloseListener.get()})
    if (listener) dispatcher()->removeEventListener(listener);
  stopPoppyVoiceRandom();
}

bool P031::init() {
  if (!PBase::init()) return false;

  poppyVoices = {"Poppy:main_02", "Poppy:main_04", "Poppy:main_05", "Poppy:main_06"};
  std::random_device device;
  std::mt19937 generator(device());
  // Shuffled once per hub. The voices are then played in this order round and round, so none
  // repeats before the other three have had their turn.
  std::shuffle(poppyVoices.begin(), poppyVoices.end(), generator);

  initSceneJson(SceneFiles::kHubLayout);
  // Later steps use sceneJson without testing it, so a missing layout has to end the building
  // here.
  if (!sceneJson) {
    logLine("the hub layout could not be loaded");
    return false;
  }
  // The order counts: initLayer caches frontLayer3, which initPoppy needs for the thought bubble,
  // and it saves the street positions from which a restored view is measured.
  initHudLayer();
  initLayer();
  initPoppy();

  GameManager* gm = GameManager::getInstance();
  // The first entry makes a new visitor plan and keeps the layout's own view; later entries
  // restore the kept view. This has to come before loadModel, which reads the plan.
  if (gm->getFirstIntoHall()) {
    gm->refreshGameInfoNew(kGameRefreshFirstEntry);
    gm->setFirstIntoHall(false);
  } else {
    loadSavedScreenPosition();
  }

  initHallSk();
  initRubbish();
  loadModel();
  showBubble();

  // An undrawn helper whose x position is animated to drive a fling; flingStep passes its movement
  // on to the streets. It sits in the scene so that its actions run.
  flingNode = Node::create();
  sceneJson->addChild(flingNode, -1);
  flingRunning = false;
  scheduleUpdate();

  using ListenerRef = engine::RefPtr<engine::EventListenerCustom>;
  achieveListener = ListenerRef(
      dispatcher()->addCustomEventListener(kNewAchieveEvent, [this](engine::EventCustom*) { onNewAchievement(); }));
  // Her voices pause while a popup is open and start again, after a fresh random pause, when it
  // closes.
  popupOpenListener = ListenerRef(
      dispatcher()->addCustomEventListener("popupOpenNotify", [this](engine::EventCustom*) { stopPoppyVoiceRandom(); }));
  popupCloseListener = ListenerRef(
      dispatcher()->addCustomEventListener("popupCloseNotify", [this](engine::EventCustom*) { playPoppyVoiceRandom(); }));
  // From here on the view is worth keeping; the destructor and the exit handler both test this
  // before they save it.
  built = true;
  return true;
}

void P031::initSceneJson(const std::string& file) {
  PBase::initSceneJson(file);
  if (!sceneJson) return;
  // The streets scroll beneath the side bars and are laid out from the bar's edge in window
  // units, so the hub's layout spans the window rather than its drawn area.
  sceneJson->setContentSize(winSize);
  sceneJson->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
  sceneJson->saveCurrentProperties();
  if (Node* notice = sceneJson->getSubNode("HealthNotice"))
    notice->setVisible(ZKUtils::getPlatformStoreName() == "review");
}

// --- Heads-up layer ---

void P031::initHudLayer() {
  hudLayout = ZKLayerJson::create(SceneFiles::kHubHeadsUp);
  if (!hudLayout) return;  // the layout reader logged why
  // Needed for the next two lines: with the anchor in force, the top left corner of the bar is
  // what gets placed at the visible area's top left.
  hudLayout->ignoreAnchorPointForPosition(false);
  hudLayout->setAnchorPoint(Vec2(0, 1));
  // At the visible area's left edge on every shape: the bar's edge on a wide screen, the cut
  // left edge on a narrower one (placing it at minus that edge put the counter off screen).
  hudLayout->setPosition(Vec2(visibleOrigin.x, visibleRect.getMaxY()));
  topLayer->addChild(hudLayout, kHudZ);
  // Hearts are moved out of the bar into topLayer, because a child could not rise above the dialog
  // while its parent stays beneath it.
  if (Node* hearts = hudLayout->getSubNode("heartLayer")) PoppyUtils::layerChange(hearts, topLayer, kHeartLayerZ);

  if (Node* horizontal = hudLayout->getSubNode("horizontal")) horizontal->setVisible(false);
  if (auto* num = hudLayout->getSubLabel("num")) num->setString(std::to_string(GameManager::getInstance()->getHeartNum()));
  if (auto* heart = hudLayout->getSubSkeleton("heart")) heart->playAnimation("aniIdle", true);

  GameManager* gm = GameManager::getInstance();
  if (ZKButton* achieve = hudLayout->getSubButton("achieve")) {
    achieve->setClickAniType(ZKButton::ClickAniSquash);
    achieve->noClickMoveEffect();
    achieve->setOnClick([this](Node*, ZKTouchEvent*) { openAchievements(); });
  }
  showNewMarker(hudLayout->getSubNode("achieveNew"), gm->isLevelUp());
  if (ZKButton* toys = hudLayout->getSubButton("toyStore")) {
    toys->setClickAniType(ZKButton::ClickAniSquash);
    toys->noClickMoveEffect();
    toys->setOnClick([](Node*, ZKTouchEvent*) {
      Common::sound.play("Common:button");
      Loading::gotoScene(kGameNumberP032, nullptr);
    });
  }
  showNewMarker(hudLayout->getSubNode("toyNew"), gm->isGetNewToy());

  if (ZKBase* read = hudLayout->getSubBase("read")) {
    read->setOnClick([](Node*, ZKTouchEvent*) {
      Common::sound.play("Common:button");
      ZKUtils::openPoppyStory(nullptr);
    });
    const std::string store = ZKUtils::getPlatformStoreName();
    const std::string channel = ZKUtils::getVessaChannel();
    // One match is enough to hide the entry: the English language, one of the listed stores or one
    // of the listed channels.
    const bool hidden = ConfigLanguageSetting::instance()->getCurLanguage() == kGameLanguageEnglish ||
                        store == "360" || store == "China_Telecom" || store == "review" || channel == "XIAOMI" ||
                        channel == "OPPO" || channel == "VIVO" || channel == "HUAWEI_GAME";
    if (hidden) read->nodeInstance()->setVisible(false);
  }
  if (ZKBase* vertical = hudLayout->getSubBase("vertical"))
    vertical->setOnClick([this](Node* node, ZKTouchEvent* event) { onVerticalClick(node, event); });
}

void P031::showNewMarker(Node* marker, bool shown) {
  if (!marker) return;
  // The pulse is stopped before the marker is hidden, so that no animation goes on running on an
  // invisible node.
  if (!shown) {
    InteractiveAnimation::stopTip(marker);
    marker->setVisible(false);
    return;
  }
  marker->setVisible(true);
  InteractiveAnimation::tip(marker, kTQAniTypeTipPulse, 5, 0, true, 5, 1, nullptr, nullptr);
}

void P031::onNewAchievement() {
  Node* marker = hudLayout ? hudLayout->getSubNode("achieveNew") : nullptr;
  if (marker) {
    // A marker already pulsing keeps pulsing while there is news to see.
    const bool news = GameManager::getInstance()->isLevelUp();
    if (news && !marker->isVisible()) showNewMarker(marker, true);
    else if (!news) showNewMarker(marker, false);
  }
  showAchieveDialog();
}

// Reached from the heads-up button and from the banner. Opening the dialog counts as having seen
// the news, so the marker goes off first.
void P031::openAchievements() {
  if (hudLayout)
    if (Node* marker = hudLayout->getSubNode("achieveNew")) showNewMarker(marker, false);
  if (P033* dialog = P033::create()) dialog->show(topLayer, kAchievementsDialogZ, this);
}

// --- Street layers ---

void P031::initLayer() {
  layerSky = sceneJson->getSubLayer("LayerSky");
  layerCastle = sceneJson->getSubLayer("LayerCastle");
  layerFront = sceneJson->getSubLayer("LayerFront");
  layerBack = sceneJson->getSubLayer("LayerBack");
  frontLayer1 = sceneJson->getSubNode("frontLayer1");
  frontLayer2 = sceneJson->getSubNode("frontLayer2");
  frontLayer3 = sceneJson->getSubNode("frontLayer3");
  bgmask = sceneJson->getSubSprite("bgmask");
  for (ZKLayer* layer : {layerSky, layerCastle}) saveLayer(layer);

  if (layerFront) {
    layerFront->ignoreAnchorPointForPosition(false);
    setX(layerFront, visibleOrigin.x);
    ZKUtils::setNodeAnchorPoint(layerFront, Vec2(0, 0));
    layerFront->saveCurrentPosition();
    layerFront->saveCurrentScale();
    // The x at which the front street's right end is reached, the negative of the upper limit in
    // setLayerPosition. With a street 3000 wide, a window of 1366 and an origin of 0 it is -1634.
    frontFarEnd = -(layerFront->getContentSize().width - winSize.width + visibleOrigin.x);
  } else {
    logLine("the hub layout has no LayerFront");
  }
  if (layerBack) {
    layerBack->ignoreAnchorPointForPosition(false);
    setX(layerBack, visibleOrigin.x * 0.3f + 426.0f);
    layerBack->saveCurrentPosition();
    layerBack->saveCurrentScale();
  } else {
    logLine("the hub layout has no LayerBack");
  }
  // For the back street the far end is its left end, so the two streets join there: dragging on
  // past the front's right end leads to the back, and dragging back past this end leads to the
  // front.
  backFarEnd = visibleOrigin.x - kBackLeftMargin;

  sceneJson->setOnTouchAble([this](Node* node, ZKTouchEvent* event) { return onScreenTouchAble(node, event); });
  sceneJson->setOnWillMoveTo([this](Node* node, ZKTouchEvent* event) { return onScreenWillMoveTo(node, event); });
  sceneJson->setOnTouchEnded([this](Node* node, ZKTouchEvent* event) { onScreenTouchEnd(node, event); });
  sceneJson->noClickMoveEffect();
  sceneJson->setTouchSwallowsTouches(false);
  sceneJson->setTouchPriority(0);
}

// The layer's own x that lies at the window's left edge. An unscaled street placed at -500 gives
// 500, so the value grows as the street moves left.
float P031::screenLeftIn(Node* layer) const {
  return layer ? layer->convertToNodeSpace(Vec2(0, 0)).x : 0.0f;
}

void P031::saveAllLayerPositions() {
  for (ZKLayer* layer : {layerSky, layerCastle, layerBack, layerFront}) saveLayer(layer);
}

// Scrolls by one step dx, measured from the last saved positions, and saves the result, so callers
// pass steps and not totals. The shown street moves by dx itself; the other street and the castle
// follow in proportion. With the front shown, a dx of -100 moves the back by -28.89 and the castle
// by -25.
void P031::setLayerPosition(float dx, bool front) {
  if (!layerFront || !layerBack) return;
  const float w = winSize.width;
  const float ox = visibleOrigin.x;
  if (front) {
    moveFromSaved(layerFront, dx);
    moveFromSaved(layerBack, dx * kBackParallax);
    moveFromSaved(layerCastle, dx * kCastleParallax);

    const float e = screenLeftIn(layerFront);
    // The touch's starting point widens the limits: a street that was already beyond an end when
    // the touch began is not pulled back with a jump, but it cannot go further out either.
    const float hi = std::max(frontReference.x, layerFront->getContentSize().width - w + ox);
    const float lo = std::min(frontReference.x, -ox);
    // The overshoot past a limit, taken back from the three layers in their ratios. With a limit
    // of 1634 and the street moved to -1700, e is 1700 and c is 66: the front returns to -1634 and
    // the back gets 66 * 0.2889, about 19.
    const float c = e >= hi ? e - hi : (e <= lo ? e - lo : 0.0f);
    shiftX(layerFront, c);
    shiftX(layerBack, c * kBackParallax);
    shiftX(layerCastle, c * kCastleParallax);

    // The hidden street's limits are its full-scale ends seen through a scale of 0.3 about the
    // window's centre: w/2 + 0.3 * (x - w/2), with x = ox here and x = w - width - ox below. For a
    // window of 1000 and an origin of 0, upper is 350.
    const float upper = w * 0.5f * 0.7f + ox * 0.3f;
    if (layerBack->getPositionX() >= upper) {
      setX(layerBack, upper);
    } else {
      const float lower = -((layerBack->getContentSize().width - w * 0.5f) * 0.3f - w * 0.5f) - ox * 0.3f;
      if (layerBack->getPositionX() <= lower) setX(layerBack, lower);
    }
  } else {
    moveFromSaved(layerFront, dx * kFrontScaleBackShown);
    moveFromSaved(layerBack, dx);
    moveFromSaved(layerCastle, dx * kCastleParallax);

    const float e = screenLeftIn(layerBack);
    const float hi = std::max(backReference.x, layerBack->getContentSize().width - w + ox);
    const float lo = std::min(backReference.x, kBackLeftMargin - ox);
    const float c = e >= hi ? e - hi : (e <= lo ? e - lo : 0.0f);
    shiftX(layerFront, c * kFrontParallaxBackShown);
    shiftX(layerBack, c);
    shiftX(layerCastle, c * kCastleParallax);

    // The same derivation at the front's scale of 1.6: w/2 + 1.6 * (x - w/2), again for x = ox and
    // x = w - width - ox. A window of 1000 and an origin of 0 give -300.
    const float upper = -w * 0.6f * 0.5f + ox * 1.6f;
    if (layerFront->getPositionX() > upper) {
      setX(layerFront, upper);
    } else {
      const float lower = -((layerFront->getContentSize().width - w * 0.5f) * 1.6f - w * 0.5f) - ox * 1.6f;
      if (layerFront->getPositionX() < lower) setX(layerFront, lower);
    }
  }
  saveAllLayerPositions();
}

// Puts each street's anchor below the window's centre, so that the zoom which follows grows or
// shrinks around what the player is looking at. A centre falling at 1200 on a street 3000 wide
// gives an anchor x of 0.4. The positions are saved again, because a position means something only
// together with its anchor.
void P031::anchorStreetsAtCentre() {
  const Vec2 centre(winSize.width * 0.5f, winSize.height * 0.5f);
  if (layerBack && layerBack->getContentSize().width > 0) {
    const float x = layerBack->convertToNodeSpace(centre).x / layerBack->getContentSize().width;
    ZKUtils::setNodeAnchorPoint(layerBack, Vec2(x, 0.6f));
    layerBack->saveCurrentPosition();
  }
  if (layerFront && layerFront->getContentSize().width > 0) {
    const float x = layerFront->convertToNodeSpace(centre).x / layerFront->getContentSize().width;
    ZKUtils::setNodeAnchorPoint(layerFront, Vec2(x, 1.0f));
    layerFront->saveCurrentPosition();
  }
}

// Undoes the centre anchors once the zoom is over. The limits in setLayerPosition take a street's
// x as its left edge, which holds only with the anchor at the bottom left.
void P031::anchorStreetsAtBottomLeft() {
  for (ZKLayer* layer : {layerBack, layerFront}) {
    if (!layer) continue;
    ZKUtils::setNodeAnchorPoint(layer, Vec2(0, 0));
    layer->saveCurrentPosition();
  }
}

// Moves to the given street, which may be the one already shown: an unfinished vertical drag uses
// that to spring back. A call refused by the 500 ms guard returns without running done; with a
// street layer absent, done runs at once.
void P031::changeFrontBackLayer(bool toFront, bool animated, std::function<void()> done) {
  if (!ZKUtils::canClick("changeLayer", 500)) return;
  if (!layerFront || !layerBack) {
    if (done) done();
    return;
  }
  if (animated && toFront != frontShown) Common::sound.play("Common:movein");
  if (hudLayout)
    if (auto* vertical = hudLayout->getSubSprite("vertical"))
      vertical->loadSpriteTexture(toFront ? "game/UI/shortcut1.png" : "game/UI/shortcut2.png", false, true);

  anchorStreetsAtCentre();
  // Input stays off until the closing callback below turns it on again, so that no drag works on
  // streets whose anchors and scales are in motion.
  sceneJson->setEnabled(false);

  // Even the unanimated change takes a moment and ends in a later frame, so whatever depends on
  // the new scales belongs in done, not after the call.
  const float d = animated ? 0.8f : 0.02f;
  const float y = toFront ? kFrontShownY : kBackShownY;
  const float frontScale = toFront ? kFrontScaleFrontShown : kFrontScaleBackShown;
  std::weak_ptr<bool> token = alive;
  layerFront->runAction(engine::Sequence::create(
      engine::Spawn::create(engine::MoveTo::create(d, Vec2(layerFront->getSavedPosition().x, y)),
                            engine::ScaleTo::create(d, frontScale)),
      engine::DelayTime::create(animated ? 0.01f : 0.02f), engine::CallFunc::create([this, toFront, done, token] {
        // The rest uses this, so it stops when the hub has gone.
        if (token.expired()) return;
        // Anchors first, then the scale and the flag, then done: the callback may call
        // setLayerPosition, which needs the bottom left anchors and a saved position.
        anchorStreetsAtBottomLeft();
        layerFront->saveCurrentScale();
        sceneJson->setEnabled(true);
        frontShown = toFront;
        if (done) done();
      })));
  if (bgmask) bgmask->runActionFadeTo(d, toFront ? 255 : 0);
  ZKLayer* back = layerBack;
  // The callback touches only the layer that runs it, so unlike the front street's it needs no
  // token.
  layerBack->runAction(engine::Sequence::create(
      engine::ScaleTo::create(d, toFront ? kBackScaleFrontShown : kBackScaleBackShown),
      engine::CallFunc::create([back] { back->saveCurrentScale(); })));
}

void P031::saveScreenPosition() {
  if (!layerFront || !layerBack) return;
  // The shown street's bottom-left corner at its shown scale (1.0), found without moving its
  // anchor: the hub may leave while a switch or a vertical drag still scales the street, which
  // keeps its x, and moving the anchor then would shift it on screen during the fade out.
  ZKLayer* street = frontShown ? layerFront : layerBack;
  const Vec2 anchor = street->getAnchorPoint();
  const engine::Size size = street->getContentSize();
  GameManager* gm = GameManager::getInstance();
  gm->setIsHallInFront(frontShown);
  // The anchor's offset is taken off to get the corner: a street 3000 wide, anchored at 0.5 and
  // placed at 683, is kept as 683 - 1500 = -817.
  gm->setSavedHallPostion(street->getPosition() - Vec2(anchor.x * size.width, anchor.y * size.height));
}

void P031::loadSavedScreenPosition() {
  GameManager* gm = GameManager::getInstance();
  frontShown = gm->getIsHallInFront();
  const float savedX = gm->getSavedHallPostion().x;
  const bool front = frontShown;
  // The position is set in done because setLayerPosition works by steps, so the saved x has to
  // become a distance from the starting place. With an origin of 100 and a saved x of -700 the
  // front moves by -800, from 100 to -700. The back counts from backFarEnd in the same way.
  changeFrontBackLayer(frontShown, false, [this, savedX, front] {
    if (front) setLayerPosition(savedX - visibleOrigin.x, true);
    else setLayerPosition(savedX + kBackLeftMargin - visibleOrigin.x, false);
  });
}

// --- Touches on the streets ---

bool P031::onScreenTouchAble(Node*, ZKTouchEvent*) {
  // A new touch catches a gliding street: the fling ends where it is, before the starting points
  // are taken.
  if (flingRunning && flingNode) {
    flingNode->stopAllActions();
    flingRunning = false;
  }
  horizontalDrag = false;
  verticalDrag = false;
  backReference = layerBack ? layerBack->convertToNodeSpace(Vec2(0, 0)) : Vec2();
  frontReference = layerFront ? layerFront->convertToNodeSpace(Vec2(0, 0)) : Vec2();
  // Ends the following of a walking visitor, so that the finger and the visitor do not scroll the
  // same street.
  dispatcher()->dispatchCustomEvent(HallModel::kHallTouchEvent);
  // The streets come to rest exactly on their far ends (setLayerPosition's limits), within
  // rounding of the correction step.
  auto atEnd = [](float end, ZKLayer* layer) { return layer && std::fabs(layer->getSavedPosition().x - end) < 0.01f; };
  // Taken at the start of the touch on purpose: a drag that merely arrives at the far end stops
  // there, and it takes another drag from that end to change street.
  if (frontShown) {
    frontAtFarEnd = atEnd(frontFarEnd, layerFront);
    backAtFarEnd = false;
  } else {
    backAtFarEnd = atEnd(backFarEnd, layerBack);
    frontAtFarEnd = false;
  }
  return true;
}

bool P031::onScreenWillMoveTo(Node*, ZKTouchEvent* event) {
  if (!layerFront || !layerBack || !event) return false;
  // The axis is chosen once, up and down being tested first, and then kept until the touch ends,
  // so a slanting finger cannot scroll and zoom at the same time.
  if (!horizontalDrag && !verticalDrag) {
    if (event->isDragOutUpDown(30, 50, 10)) {
      verticalDrag = true;
      anchorStreetsAtCentre();
    } else if (event->isDragOut(30, 50, 10)) {
      if (frontAtFarEnd && event->isDragOutLeft(20, 50, 10)) {
        changeFrontBackLayer(false, true, nullptr);
        // The touch is over for the streets: horizontalDrag stays false, so letting go neither
        // scrolls nor flings while the change is running.
        sceneJson->cancelThisTouch(event->touch);
        return false;
      }
      if (backAtFarEnd && event->isDragOutRight(20, 50, 10)) {
        changeFrontBackLayer(true, true, nullptr);
        sceneJson->cancelThisTouch(event->touch);
        return false;
      }
      horizontalDrag = true;
    }
  }

  if (horizontalDrag) {
    // The step since the last move, not the whole offset, because setLayerPosition saves the new
    // place each time.
    setLayerPosition(event->stepOffsetWorld.x, frontShown);
  } else if (verticalDrag) {
    // Unlike scrolling, this uses the whole offset from the start of the touch. The saved
    // positions and scales stay as they were when the drag began, so they must not be saved here.
    const float dy = event->offsetFromStartWorld.y;
    const float dyp = event->offsetFromStart.y;
    layerFront->setPosition(layerFront->getSavedPosition() + Vec2(0, 2 * dy));
    // Dragging down enlarges both streets. Half of 768 downwards takes the front from 1.0 to 1.3,
    // and the back, at its rate of 0.7, from 0.3 to 0.65.
    layerFront->setScale(layerFront->getSavedScaleX() + (-dyp / 768.0f) * 0.6f);
    const float backRate = layerBack->getSavedScaleX() == 1.0f ? 0.3f : 0.7f;
    layerBack->setScale(layerBack->getSavedScaleX() + (-dyp / 768.0f) * backRate);

    const float y = layerFront->getPositionY();
    if (y > kFrontShownY) {
      layerFront->setPosition(Vec2(layerFront->getSavedPosition().x, winSize.height));
      layerFront->setScale(kFrontScaleFrontShown);
      layerBack->setScale(kBackScaleFrontShown);
    } else if (y < kBackShownY) {
      layerFront->setPosition(Vec2(layerFront->getSavedPosition().x, kBackShownY));
      layerFront->setScale(kFrontScaleBackShown);
      layerBack->setScale(kBackScaleBackShown);
    }
    // Clamped before the mask is set: with s between 0.3 and 1.0 the opacity lies between 0 and
    // 254 and fits its 8 bits.
    const float s = std::clamp(layerBack->getScaleX(), kBackScaleFrontShown, kBackScaleBackShown);
    layerBack->setScale(s);
    if (bgmask) bgmask->setOpacity(static_cast<uint8_t>(static_cast<int>((1.0f - s) * kDimPerScale)));

    // Far enough to settle it without waiting for the finger. These bounds lie beyond those in
    // onScreenTouchEnd, so ending here does change the street: with a height of 768 the front ends
    // below 576, where a release already counts below 672.
    const float now = layerFront->getPositionY();
    if ((frontShown && now < winSize.height * 0.75f) || (!frontShown && now > -winSize.height * 0.3125f))
      sceneJson->endThisTouch(event->touch);
  }
  return false;
}

// Given once, as the stored flag is cleared at the end. Only finished vertical drags ask for it;
// the shortcut button and the drag past a far end do not.
void P031::giveFirstSwitchReward() {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  if (!store->getBoolForKey(kFirstChangeKey, true)) return;
  GameManager::getInstance()->setAchievement({{"clear03", 1}});
  dispatcher()->dispatchCustomEvent(kNewAchieveEvent);
  store->setBoolForKey(kFirstChangeKey, false);
}

void P031::onScreenTouchEnd(Node*, ZKTouchEvent* event) {
  if (!layerFront || !layerBack || !event) return;
  if (verticalDrag) {
    verticalDrag = false;
    const float y = layerFront->getPositionY();
    if (!frontShown) {
      // Past this bound the release completes the change, otherwise the shown street springs back.
      // Both cases go through changeFrontBackLayer, since it also restores the bottom left anchors
      // that the drag replaced.
      if (y > -winSize.height * 0.375f) {
        changeFrontBackLayer(true, true, nullptr);
        giveFirstSwitchReward();
      } else {
        changeFrontBackLayer(false, true, nullptr);
      }
    } else {
      if (y < winSize.height * 0.875f) {
        changeFrontBackLayer(false, true, nullptr);
        giveFirstSwitchReward();
      } else {
        changeFrontBackLayer(true, true, nullptr);
      }
    }
    return;
  }
  if (!horizontalDrag) return;
  horizontalDrag = false;
  saveAllLayerPositions();
  const int64_t ms = event->elapsedMs;
  const float dx = event->offsetFromStartWorld.x;
  // Only a quick, clear flick glides on: 1 to 299 ms and more than 30 units. The lower bound also
  // keeps the division below from dividing by zero.
  if (flingRunning || ms < 1 || ms > 299 || std::fabs(dx) <= 30 || !flingNode) return;
  // Whole-number division, so speed comes in steps: a flick of 100 units in 60 ms gives 3 and
  // glides 300 further, 150 ms gives 1, and above 200 ms it is 0.
  const int q = static_cast<int>(200 / ms);
  flingNode->stopAllActions();
  flingNode->setPosition(Vec2(0, 0));
  flingLastPosition = Vec2(0, 0);
  flingRunning = true;
  flingNode->runAction(engine::Sequence::create(
      engine::EaseSineOut::create(engine::MoveTo::create(0.3f, Vec2(static_cast<float>(q) * dx, 0))),
      engine::CallFunc::create([this] {
        // The move's last step lands in the same frame: take it before the fling ends.
        flingStep();
        flingRunning = false;
      })));
}

// Turns the helper node's absolute x into the step since the last call. It runs from update and
// once more when the fling ends; a second call in the same frame finds a difference of 0 and moves
// nothing.
void P031::flingStep() {
  if (!flingRunning || !flingNode) return;
  const float dx = flingNode->getPositionX() - flingLastPosition.x;
  flingLastPosition = flingNode->getPosition();
  if (dx != 0) setLayerPosition(dx, frontShown);
}

void P031::update(float dt) {
  PBase::update(dt);
  flingStep();
}

void P031::onVerticalClick(Node*, ZKTouchEvent*) {
  // While a street change is running the scene is disabled, and a tap on the shortcut is ignored.
  if (!ZKUtils::canClick("verticalChange", 500) || !sceneJson->isEnabled()) return;
  changeFrontBackLayer(!frontShown, true, nullptr);
  dispatcher()->dispatchCustomEvent(HallModel::kHallTouchEvent);
}

// --- Heroine ---

void P031::initPoppy() {
  Node* place = sceneJson->getSubNode("poppy");
  Node* layer = sceneJson->getSubNode("poppyLayer");
  poppy = Poppy::create(kGameNumberP031);
  if (poppy && layer) {
    if (place) PoppyUtils::copyBaseProperty(place, poppy);
    layer->addChild(poppy);
  } else {
    if (!layer) logLine("the hub layout has no poppyLayer");
    // Without a layer she has no parent to keep her, so the pointer is dropped; the uses below
    // test it.
    poppy = nullptr;
  }
  if (ZKBase* touch = sceneJson->getSubBase("poppyTouch"))
    touch->setOnClick([this](Node* node, ZKTouchEvent* event) { onPoppyClick(node, event); });

  if (poppy && GameManager::getInstance()->isPoppyThoughtShow()) {
    poppy->loadThoughtBubble();
    if (ThoughtBubble* bubble = poppy->getThoughtBubble()) {
      bubble->setOnPromptTouchAble([this](Node* node, ZKTouchEvent* event) { onPoppyClick(node, event); });
      if (frontLayer3) PoppyUtils::layerChange(bubble, frontLayer3, kPoppyBubbleZ);
    }
  }
}

// Serves both her touch area and her thought bubble. The touch area's enabled flag makes it work
// once: it is switched off below, and later taps return here.
void P031::onPoppyClick(Node*, ZKTouchEvent*) {
  ZKBase* touch = sceneJson->getSubBase("poppyTouch");
  if (touch && !touch->isEnabled()) return;
  GameManager::getInstance()->setPoppyThoughtHide();
  if (poppy && poppy->getSkeleton())
    poppy->getSkeleton()->playAnimation(ZKUtils::stringAddInt("aniHappy", ZKUtils::randomInt(2) + 1, 2), false);
  Common::sound.play("Poppy:happy");

  if (Node* layer = sceneJson->getSubNode("poppyLayer")) {
    const int first = ZKUtils::randomInt(4) + 1;
    // Draws two different numbers from 1 to 4 without a loop: the second comes from 1 to 3 and
    // skips over the first. With a first of 2, draws of 1, 2 and 3 become 1, 3 and 4.
    int second = ZKUtils::randomInt(3) + 1;
    if (second >= first) ++second;
    for (int n : {first, second}) {
      char file[40];
      std::snprintf(file, sizeof file, "particles/dressUp%02d.plist", n);
      if (ParticleSystemQuadEx* particles = PoppyUtils::playParticle(layer, file, Vec2(0, 60)))
        particles->setLocalZOrder(layer->getLocalZOrder() + 1);
    }
  }
  // Input goes off for the 1.5 s before the scene changes, so that no other tap can start a second
  // change meanwhile.
  sceneJson->setEnabled(false);
  if (touch) touch->setEnabled(false);
  sceneJson->runActionDelay(1.5f, [] {
    ZKUtils::stopBackgroundMusic();
    Loading::gotoScene(kGameNumberP016, nullptr);
  });
}

// One link of an endless chain: a random pause, a voice, and at its end the next call. A pause
// still waiting is stopped first, so two chains cannot run side by side.
void P031::playPoppyVoiceRandom() {
  if (!sceneJson || poppyVoices.empty()) return;
  sceneJson->stopActionByTag(kPoppyVoiceActionTag);
  std::weak_ptr<bool> token = alive;
  auto* action = engine::Sequence::create(ZKActionDelayTimeRandom::create(5, 10), engine::CallFunc::create([this, token] {
    if (token.expired()) return;
    const int id = Common::sound.play(poppyVoices[static_cast<size_t>(poppyVoiceCount) % poppyVoices.size()]);
    // Kept so that stopPoppyVoiceRandom can take the finish callback off this sound.
    poppyVoiceAudioId = id;
    ++poppyVoiceCount;
    if (id < 0) {
      // Refused (another of her voices is sounding) or silent: try again after the next pause.
      playPoppyVoiceRandom();
      return;
    }
    engine::AudioEngine::setFinishCallback(id, [this, token](int, const std::string&) {
      if (!token.expired() && *token.lock()) playPoppyVoiceRandom();
    });
  }));
  action->setTag(kPoppyVoiceActionTag);
  sceneJson->runAction(action);
}

// The order matters: the waiting pause and the finish callback go before the voices are stopped,
// or stopping a voice could start the next link of the chain.
void P031::stopPoppyVoiceRandom() {
  if (sceneJson) sceneJson->stopActionByTag(kPoppyVoiceActionTag);
  if (poppyVoiceAudioId >= 0) engine::AudioEngine::setFinishCallback(poppyVoiceAudioId, nullptr);
  for (const std::string& voice : poppyVoices) Common::sound.stop(voice);
  Common::sound.stop("Poppy:main_01");
}

// --- Rides, rubbish, visitors, balloons ---

void P031::initHallSk() {
  for (int n = 1; n <= kRideCount; ++n) {
    char name[8];
    std::snprintf(name, sizeof name, "p%03d", n);
    ZKSkeletonAnimation* ride = sceneJson->getSubSkeleton(name);
    if (!ride) continue;
    // The tag carries the ride's number from the node name, 7 for "p007", and onRideClick reads it
    // back.
    ride->setTag(n);
    ride->noClickMoveEffect();
    // The touch is left for the streets as well, so a drag that begins on a ride can still scroll.
    ride->setTouchSwallowsTouches(false);
    ride->playAnimation("aniIdle", true);
    ride->setOnClick([this](Node* node, ZKTouchEvent* event) { onRideClick(node, event); });
  }
}

void P031::onRideClick(Node* node, ZKTouchEvent* event) {
  auto* ride = dynamic_cast<ZKSkeletonAnimation*>(node);
  if (!ride) return;
  const int n = ride->getTag();
  const bool playingClick = ride->getPlayingAnimationName(1) == "aniClick";
  // The hit test is skipped while the click animation is still playing; acceptsTap gets both
  // results and decides.
  const bool inside = !playingClick && PoppyUtils::isClickInSkeleton(ride, "clickbox", event);
  if (!P031Rides::acceptsTap(n, frontShown, playingClick, inside)) return;
  Common::sound.play("Common:sfx_02");
  // Played on track 1, over the idle loop that keeps running on track 0. The test above looks for
  // it on the same track.
  ride->playAnimation("aniClick", false, 1);
  const int number = P031Rides::serveRide(n);
  // A number above 0 is the scene to open; otherwise the tap ends with the sound and the
  // animation.
  if (number > 0) {
    P031Rides::logPlan(n, number);
    Loading::gotoScene(number, nullptr);
  }
}

void P031::initRubbish() {
  // Both pieces are hidden first, so that at most one shows: a random one, and only while the
  // clearing game is on offer.
  for (int i = 1; i <= 2; ++i)
    if (Node* rubbish = sceneJson->getSubNode("p007_" + std::to_string(i))) rubbish->setVisible(false);
  if (!GameManager::getInstance()->isClearGameShow()) return;
  ZKBase* chosen = sceneJson->getSubBase("p007_" + std::to_string(ZKUtils::randomInt(2) + 1));
  if (!chosen) return;
  chosen->nodeInstance()->setVisible(true);
  chosen->setOnClick([this](Node* node, ZKTouchEvent* event) { onRubbishClick(node, event); });
}

void P031::onRubbishClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("rubbish", 500)) return;
  GameManager::getInstance()->currentPlayInfo.modelNo = -1;
  Loading::gotoScene(kGameNumberP007, nullptr);
}

void P031::loadModel() {
  GameManager* gm = GameManager::getInstance();
  // A copy, so that a status written to the GameManager's list while the visitors are being made
  // does not disturb this loop.
  const std::vector<PlayInfo> plan = gm->playInfoList;
  const float ticketDelay = P031Rides::ticketDelay(plan.size());
  int newCount = 0;
  int queueCount = 0;
  for (PlayInfo visitor : plan) {
    HallModel* model = nullptr;
    switch (visitor.status) {
      case kPlayInfoStatusNew: {
        model = HallModel::create(visitor, this, 0);
        if (!model) break;
        // Counted from 1 and only for visitors really created, so the starts stay evenly spaced:
        // moveToTicket sends places 1, 2 and 3 off after 0, 1 and 2 seconds.
        const int k = ++newCount;
        if (ticketDelay <= 0) {
          model->moveToTicket(k);
        } else {
          // The delay runs on the visitor itself, so the captured pointer is valid whenever the
          // action fires.
          model->runActionDelay(ticketDelay, [model, k] { model->moveToTicket(k); });
        }
        break;
      }
      case kPlayInfoStatusToTicket:
      case kPlayInfoStatusTicketDone:
        model = HallModel::create(visitor, this, ++queueCount);
        break;
      case kPlayInfoStatusWaiting:
      case kPlayInfoStatusHappy:
        model = HallModel::create(visitor, this, 0);
        break;
      default:
        break;  // gone: no node
    }
    if (model) visitors.push_back(model);
  }
}

void P031::showBubble() {
  float delay = 0;
  for (int i = 0; i < kBalloonCount; ++i) {
    // The delays add up, 0.2 or 0.3 s per balloon, so they start one after another and the fifth
    // after 1.0 to 1.5 s. That is well before the next round, 10 to 15 s later.
    delay += 0.2f + static_cast<float>(ZKUtils::randomInt(2)) / 10.0f;
    ZKSkeletonAnimation* balloon = sceneJson->getSubSkeleton("balloon_" + std::to_string(i));
    if (!balloon) continue;
    balloon->stopAllAnimation();
    balloon->runActionDelay(delay, [balloon] { balloon->playAnimation("animation", false); });
  }
  sceneJson->runAction(engine::Sequence::create(ZKActionDelayTimeRandom::create(10, 15),
                                                engine::CallFunc::create([this] { showBubble(); })));
}

// --- Shown ---

void P031::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  const int ambience = Common::sound.play("Common:Ambience", 0, 0, false, nullptr, 0.0f);
  if (ambience >= 0) ZKUtils::setEffectVolumeFadeTo(ambience, 0.5f, 1.0f, 0.0f, false, nullptr);
  showAchieveDialog();

  const int intro = Common::sound.play("Poppy:main_01");
  std::weak_ptr<bool> token = alive;
  // The greeting comes first and its end starts the random voices. If it could not be played there
  // will be no end to wait for, so the chain starts right away.
  if (intro >= 0) {
    engine::AudioEngine::setFinishCallback(intro, [this, token](int, const std::string&) {
      if (!token.expired() && *token.lock()) playPoppyVoiceRandom();
    });
  } else {
    playPoppyVoiceRandom();
  }
  // Walks begin only now, so the player does not miss their start behind the transition.
  for (HallModel* visitor : visitors) visitor->onHubShown();
}

void P031::onExitTransitionDidStart() {
  // Kept now, not when the hub is destroyed after the fade: a street switch still running (a
  // followed visitor's crossing) would end meanwhile and keep a street the player never left.
  if (built && !viewSaved) {
    saveScreenPosition();
    // Keeps the destructor from saving a second time, after the fade, when the streets may stand
    // differently.
    viewSaved = true;
  }
  // After the view is saved, so that a walking visitor does not go on scrolling the streets during
  // the fade out.
  for (HallModel* visitor : visitors) visitor->stopFollowing();
  PBase::onExitTransitionDidStart();
}

void P031::showAchieveDialog() {
  GameManager* gm = GameManager::getInstance();
  if (!gm->isShowLevelUpDialog()) return;
  ZKLayerJson* banner = ZKLayerJson::create(SceneFiles::kAchievementBanner);
  if (!banner) return;  // the layout reader logged why
  banner->ignoreAnchorPointForPosition(false);
  banner->setAnchorPoint(Vec2(0.5f, 0.5f));
  banner->setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));
  addChild(banner, kBannerZ);
  Common::sound.play("Common:getgift", 0, 0.5f, false, nullptr, 1);
  // Cleared only once the banner exists: if its layout fails to load, the next call tries again.
  gm->setNeedShowLevelUpDialog(false);

  ZKSkeletonAnimation* achieve = banner->getSubSkeleton("achieve");
  if (!achieve) return;
  achieve->playAnimation("anidown", false);
  achieve->addAnimation("aniIdle", true, 0, 0);
  // The idle animation loops and completes again and again, so this flag lets only the first
  // completion on track 0, the end of the drop, start the exit. It is shared because the listener
  // may be copied.
  auto leaving = std::make_shared<bool>(false);
  achieve->setCompleteListener([banner, leaving](int track, int) {
    if (track != 0 || *leaving) return;
    *leaving = true;
    banner->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                               engine::MoveBy::create(1.5f, Vec2(0, 700)),
                                               engine::RemoveSelf::create()));
  });
  achieve->noClickMoveEffect();
  achieve->setOnClick([this](Node*, ZKTouchEvent*) { onAchieveBannerClick(); });
}

void P031::onAchieveBannerClick() {
  if (!ZKUtils::canClick("achieve", 500)) return;
  openAchievements();
}
