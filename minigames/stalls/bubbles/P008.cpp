/*
 * Runs a stall worked by blowing into the microphone: after an intro, the visitor blows at
 * pinwheels, soap bubbles, toys or balloons. Sound reports stamp lastSoundTime, blowTest turns the
 * stamps into blowFrames, and updateBlowLogic hands that count to the update method of the current
 * activity. Next picks the following step and hides the old activity; its layer slides out,
 * startNextGame shows the new one, and the end of its slide-in starts listening again. The
 * switching flag holds the updates back during all of this. Layout pieces that are missing are
 * logged or skipped, apart from the layout itself, without which init fails.
 */
#include "minigames/stalls/bubbles/P008.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"

using engine::Node;
using engine::Vec2;

namespace {

const char* const kLayoutFile = "game/json/p008_blow.json";
const int kHubGame = 8;
// Reports at most this far apart count as one blow; a longer silence ends it.
const int64_t kBlowGapMs = 100;
// Longer than kBlowGapMs, so the blow has already ended by the time the arrow hint comes back.
const int64_t kSilenceMs = 200;
const int kIntroBlowFrames = 2;
// At 60 updates a second this is about half a second of unbroken blowing.
const int kButtonBlowFrames = 31;
const int kStartBlowFrames = 6;  // bubbles and balloons

// A static object, so it is built before the game's main code runs and hands over both functions
// without any scene existing.
PLoader s_loader(kGameNumberP008, P008::createSceneNode, P008::asyncLoadSceneResource);

// The message goes in as an argument, not as the format, so a percent sign in a file or node name
// is printed as it is.
void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P008", message.c_str());
}

// The format must hold exactly one integer conversion. Text beyond 127 characters is cut off by
// snprintf rather than overrunning the buffer.
std::string numbered(const char* format, int n) {
  char text[128];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

void loadPicture(ZKSprite* sprite, const std::string& file) {
  if (sprite) sprite->loadSpriteTexture(file, false, true);
}

// Gives each number from 1 to n once, in random order. Counting starts at 1 because the results
// serve as activity cases and as numbers in file names; n of 0 gives an empty list.
std::vector<int> shuffledOneToN(int n) {
  std::vector<int> order;
  for (int i = 1; i <= n; ++i) order.push_back(i);
  std::shuffle(order.begin(), order.end(), ZKUtils::randomEngine());
  return order;
}

// True if the name fits the format for variant 1, 2 or 3, so a running animation is recognised
// without asking which variant is current.
bool isOneOf(const std::string& name, const char* format) {
  for (int v = 1; v <= 3; ++v)
    if (name == numbered(format, v)) return true;
  return false;
}

}  // namespace

// --- Creation ---

Node* P008::createSceneNode(void* data) { return createInitialised<P008>(data); }

void P008::asyncLoadSceneResource() { ZKLayerJsonPreload::getInstance()->asyncPreload(kLayoutFile, nullptr, nullptr); }

// The flag drops first, so a sound report that arrives while recording is being stopped already
// finds the scene gone. The effects are stopped by id because they are played by the audio side,
// not by the nodes.
P008::~P008() {
  *alive = false;
  stopCheckBlow();
  stopMillSound();
  if (hornSoundId >= 0) ZKUtils::stopEffect(hornSoundId);
  if (ballSoundId >= 0) ZKUtils::stopEffect(ballSoundId);
}

// The order matters: initArrows sets a skin on the intro, so the skeleton must be fetched before
// it, and showNextIcon needs the icon sprite, the activity order and the shuffled variants. Only a
// failed base or a missing layout makes init fail.
bool P008::init() {
  if (!PBase::init()) return false;
  initSceneJson(kLayoutFile);
  if (!sceneJson) {
    logLine("the stall's layout could not be loaded");
    return false;
  }
  initUI();
  introSkeleton = sceneJson->getSubSkeleton("intro");
  activityOrder = shuffledOneToN(4);
  initArrows();
  if (introSkeleton) {
    introSkeleton->setCompleteListener([this](int, int) { onIntroComplete(); });
    introSkeleton->setVisible(true);
  } else {
    logLine("the layout has no intro");
  }
  initOrderInfo();
  initMills();
  initBubbles();
  initToys();
  initBalloons();
  showNextIcon();
  schedule([this](float dt) { updateBlowLogic(dt); }, "updateBlowLogic");
  playArrowTip();
  return true;
}

void P008::initUI() {
  auto prepare = [this](const char* name, void (P008::*click)(Node*, ZKTouchEvent*)) {
    ZKButton* button = sceneJson->getSubButton(name);
    if (!button) {
      logLine(std::string("the layout has no button ") + name);
      return button;
    }
    button->setPosition(button->getPosition() - visibleOrigin);
    // Saved after the shift by visibleOrigin, since showUIButton later slides the button back to
    // this saved place.
    button->saveCurrentPosition();
    button->setOnClick([this, click](Node* node, ZKTouchEvent* event) { (this->*click)(node, event); });
    button->setVisible(false);
    return button;
  };
  nextButton = prepare("next", &P008::onNextGameClick);
  leaveButton = prepare("leave", &P008::onExitClick);
  nextIcon = sceneJson->getSubSprite("icon");
}

// Decides which arrow is arrowA and which is arrowB. iPad and iPhone assign them the opposite way
// round, and updateBlowLogic then shows one of the two by screen orientation.
void P008::initArrows() {
  ZKSprite* right = sceneJson->getSubSprite("arrowRight");
  ZKSprite* left = sceneJson->getSubSprite("arrowLeft");
  if (right) {
    right->setPosition(right->getPosition() - visibleOrigin);
    right->saveCurrentPosition();
  }
  if (left) {
    left->setPosition(left->getPosition() + visibleOrigin);
    left->saveCurrentPosition();
  }
  const std::string device = ZKUtils::getDeviceType();
  const char* skin = nullptr;
  if (ZKUtils::startWith(device, "iPad")) {
    arrowA = right;
    arrowB = left;
    skin = "ipad";
  } else if (ZKUtils::startWith(device, "iPhone")) {
    arrowA = left;
    arrowB = right;
    skin = "iphone";
  } else if (ZKUtils::startWith(device, "Android")) {
    // Only the intro skin is chosen here; with no arrows assigned, the tip methods have nothing to
    // animate.
    skin = "androidphone";
  }
  // One arrow without the other points nowhere useful.
  if (!arrowA || !arrowB) arrowA = arrowB = nullptr;
  for (ZKSprite* arrow : {arrowA, arrowB})
    if (arrow) arrow->setOpacity(0);
  if (skin && introSkeleton && !introSkeleton->setSkin(skin)) logLine(std::string("the intro has no skin ") + skin);
}

void P008::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  startCheckBlow();
  ZKUtils::stopBackgroundMusic();
}

// Both this and the end of the enter transition may start listening; the second call does nothing
// because listening is already set.
void P008::onGameRealStart() { startCheckBlow(); }

// --- Microphone ---

void P008::startCheckBlow() {
  // Keeps recording and the blowTest schedule paired: one start, one stop. Calling this during a
  // running blow therefore neither restarts the recorder nor resets the count.
  if (listening) return;
  listening = true;
  blowFrames = 0;
  std::weak_ptr<bool> living = alive;
  ZKUtils::talkingStartRecord(1.0f, 1.0f, 1.0f, true, 1.0f, 0, [this, living](int code, const std::string& name) {
    // The host keeps this answer after the scene has gone; a late report must find no one.
    auto flag = living.lock();
    if (flag && *flag) onTalkingCallback(code, name);
  });
  schedule([this](float dt) { blowTest(dt); }, "blowTest");
}

void P008::stopCheckBlow() {
  if (!listening) return;
  listening = false;
  blowFrames = 0;
  ZKUtils::talkingStopRecord();
  unschedule("blowTest");
}

// Only records the moment of the sound and leaves the counting to blowTest, so the strength of a
// blow depends on how long it lasts, not on how often reports arrive.
void P008::onTalkingCallback(int, const std::string& name) {
  if (name != "haveSound") return;
  lastSoundTime = ZKUtils::millisecond();
  stopArrowTip();
}

// Adds one per call while the last report is at most 100 ms old. Reports at 0 and 90 ms keep one
// blow going; with nothing after the report at 90 ms, the count falls to zero once 190 ms have
// passed.
void P008::blowTest(float) {
  if (listening && ZKUtils::millisecond() - lastSoundTime <= kBlowGapMs) ++blowFrames;
  else blowFrames = 0;
}

// --- Frame logic and order ---

void P008::updateBlowLogic(float dt) {
  if (arrowA && arrowB) {
    const std::string orientation = ZKUtils::getStatusBarOrientation();
    if (orientation == "4") {
      arrowA->setVisible(false);
      arrowB->setVisible(true);
    } else if (orientation == "3") {
      arrowA->setVisible(true);
      arrowB->setVisible(false);
    }
  }
  // While a layer slides or the intro plays out, blowing must not move anything or bring up the
  // buttons.
  if (!switching) {
    if (blowFrames >= kButtonBlowFrames && currentActivity != 0) {
      showUIButton();
      // Next is switched off by a click, so a long blow in the new activity pops it in again.
      // Waiting until the leave button has no running actions keeps this from cutting into the
      // first entrance of the two buttons.
      if (nextButton && leaveButton && !nextButton->isEnabled() && leaveButton->getNumberOfRunningActions() == 0) {
        nextButton->stopAllActions();
        InteractiveAnimation::show(nextButton, kTQAniTypeShowPopIn, 0, 1.0f, 0.3f, nullptr, nullptr);
        setNextButtonEnable(true);
      }
    }
    switch (currentActivity) {
      case 0:
        if (blowFrames == kIntroBlowFrames) {
          // The flag stays set until the first activity has slid in, so this step cannot run twice
          // while the intro is playing its animation.
          switching = true;
          setNextStep();
          stopCheckBlow();
          if (introSkeleton && !introSkeleton->playAnimation("aniIdle", false)) {
            logLine("the intro has no aniIdle");
            onIntroComplete();
          }
        }
        break;
      case 1: updateMillsStatus(dt); break;
      case 2: updateBubbleStatus(dt); break;
      case 3: updateToysStatus(dt); break;
      case 4: updateBalloonsStatus(dt); break;
      default: break;
    }
  }
  // Runs on every update during silence, also while switching; playArrowTip itself skips arrows
  // that are already animated.
  if (ZKUtils::millisecond() - lastSoundTime > kSilenceMs) {
    blowFrames = 0;
    playArrowTip();
  }
}

// The listener fires for whatever animation ends, so anything but aniIdle is ignored. The pointer
// is cleared before the next activity starts, and the delayed removal leaves the skeleton alive
// until its own callback has returned.
void P008::onIntroComplete() {
  if (introSkeleton && introSkeleton->getAnimationName() != "aniIdle") return;
  ZKSkeletonAnimation* intro = introSkeleton;
  introSkeleton = nullptr;  // it removes itself
  startNextGame();
  showNextIcon();
  if (intro) intro->runActionDelayRemoveSelf(0.1f);
}

void P008::showNextIcon() {
  // Wraps after the fourth activity, so index 3 is followed by 0 and the same shuffled order
  // repeats.
  orderIndex = (orderIndex + 1) % 4;
  nextActivity = activityOrder.empty() ? 1 : activityOrder[static_cast<size_t>(orderIndex)];
  std::string file;
  switch (nextActivity) {
    case 1: file = numbered("game/p008_blow/icon/mill%02d.png", millVariant()); break;
    case 2: file = numbered("game/p008_blow/icon/blower%02d.png", bubbleVariant()); break;
    case 3: file = numbered("game/p008_blow/icon/toy%02d.png", toyVariant()); break;
    default: file = numbered("game/p008_blow/icon/balloon%02d.png", balloonVariant()); break;
  }
  loadPicture(nextIcon, file);
}

// Shows the activity that currentActivity already names, so setNextStep must have run before; the
// icon moves on to the one after it.
void P008::startNextGame() {
  showNextIcon();
  showActivity(currentActivity);
}

// --- Buttons and hints ---

void P008::showUIButton() {
  // Called on each update of a long blow, so it must act only once: as soon as one of the buttons
  // is visible, it returns. Both start 200 units to the right of their saved places and slide in,
  // the leave button 0.3 seconds later.
  if (!nextButton || !leaveButton || nextButton->isVisible() || leaveButton->isVisible()) return;
  for (ZKButton* button : {nextButton, leaveButton}) {
    button->setPosition(button->getSavedPosition() + Vec2(200, 0));
    button->setVisible(true);
  }
  Common::sound.play("Common:movein01");
  InteractiveAnimation::move(nextButton, kTQAniTypeMoveBackOut, nextButton->getSavedPosition(), 0, 0, Vec2(), 1.0f);
  Common::sound.play("Common:movein01", 0, 0.3f, false, nullptr, 1.0f);
  InteractiveAnimation::move(leaveButton, kTQAniTypeMoveBackOut, leaveButton->getSavedPosition(), 0.3f, 0, Vec2(),
                             1.0f);
}

void P008::setNextButtonEnable(bool enabled) {
  if (nextButton) nextButton->setEnabled(enabled, true);
}

// The activity being left is remembered before setNextStep runs, because hideActivity is called
// only after the button's hide animation, when currentActivity may already name the next one. The
// two-second click guard and the disabled button keep one press from skipping further.
void P008::onNextGameClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("nextGame", 2000)) return;
  Common::sound.play("Common:button");
  const int leaving = currentActivity;
  switching = true;
  stopCheckBlow();
  setNextStep();
  setNextButtonEnable(false);
  InteractiveAnimation::hide(nextButton, kTQAniTypeHidePulse, 0, 1.0f, InteractiveAnimation::kNoPoint, false, nullptr,
                             [this, leaving] { hideActivity(leaving); });
}

// Counts the play and refreshes the game info only if modelNo is not -1; the game is marked as
// finished in either case.
void P008::onExitClick(Node*, ZKTouchEvent*) {
  if (!ZKUtils::canClick("exit", 500)) return;
  Common::sound.play("Common:button");
  stopCheckBlow();
  GameManager* gm = GameManager::getInstance();
  PlayInfo& visitor = gm->getPlayInfo(kHubGame);
  if (visitor.modelNo != -1) {
    ++visitor.playCount;
    gm->refreshGameInfoNew(kGameRefreshGameFinished);
  }
  gm->setFinishGame(kHubGame);
  Loading::gotoScene(kGameNumberP031, nullptr);
}

// Safe to call on every update: an arrow with running actions is left alone, so its glow does not
// start over.
void P008::playArrowTip() {
  for (ZKSprite* arrow : {arrowA, arrowB})
    if (arrow && arrow->getNumberOfRunningActions() == 0)
      InteractiveAnimation::tip(arrow, kTQAniTypeTipGlow, 2.0f, 0, true, 0, 1.0f, nullptr, nullptr);
}

void P008::stopArrowTip() {
  for (ZKSprite* arrow : {arrowA, arrowB})
    if (arrow) InteractiveAnimation::stopTip(arrow);
}

// --- Common pattern of the activities ---

int P008::getActivityCount(int activity) const {
  switch (activity) {
    case 1: return millCount;
    case 2: return bubbleCount;
    case 3: return toyCount;
    case 4: return balloonCount;
    default: return 0;
  }
}

ZKLayer* P008::layerOf(int activity) const {
  switch (activity) {
    case 1: return millLayer;
    case 2: return bubbleLayer;
    case 3: return toyLayer;
    case 4: return balloonLayer;
    default: return nullptr;
  }
}

void P008::showActivity(int activity) {
  switch (activity) {
    case 1: showMills(); break;
    case 2: showBubbles(); break;
    case 3: showToys(); break;
    case 4: showBalloons(); break;
    default: break;
  }
}

void P008::hideActivity(int activity) {
  switch (activity) {
    case 1: hideMills(); break;
    case 2: hideBubbles(); break;
    case 3: hideToys(); break;
    case 4: hideBalloons(); break;
    default: break;
  }
}

// Brings a layer to its saved position and then gives the activity back to the visitor. The
// arrived callback runs before listening starts, so the activity's ready flags are set before new
// blow frames count. Without a layer the same steps run at once, and the stall does not get stuck.
void P008::slideIn(ZKLayer* layer, std::function<void()> arrived) {
  auto done = [this, arrived = std::move(arrived)] {
    switching = false;
    if (arrived) arrived();
    startCheckBlow();
  };
  if (!layer) {
    done();
    return;
  }
  layer->setVisible(true);
  Common::sound.play("Common:movein01");
  InteractiveAnimation::moveWithEndFunc(layer, kTQAniTypeMoveEasedSlow, layer->getSavedPosition(), done);
}

// Moves a layer one screen height down from its saved position. The arrived callback tidies up the
// old activity before startNextGame builds the new one, which matters when both use the same
// fields.
void P008::slideOut(ZKLayer* layer, std::function<void()> arrived) {
  switching = true;
  auto done = [this, layer, arrived = std::move(arrived)] {
    if (arrived) arrived();
    if (layer) layer->setVisible(false);
    startNextGame();
  };
  if (!layer) {
    done();
    return;
  }
  InteractiveAnimation::moveWithEndFunc(layer, kTQAniTypeMoveEasedSlow,
                                        layer->getSavedPosition() - Vec2(0, winSize.height), done);
}

// Puts a new skeleton where the slot node stands, with the slot's properties, parent and draw
// order, so it slides along with the layer. The slot stays in the layout and can be used again on
// the next visit. Gives null on failure, which callers must check.
ZKSkeletonAnimation* P008::placeSkeleton(const std::string& path, Node* slot) {
  if (!slot || !slot->getParent()) {
    logLine("no place for " + path);
    return nullptr;
  }
  ZKSkeletonAnimation* skeleton = ZKSkeletonAnimation::createWithFile(path, 1);
  if (!skeleton) {
    logLine("the skeleton " + path + " could not be loaded");
    return nullptr;
  }
  PoppyUtils::copyBaseProperty(slot, skeleton);
  skeleton->setVisible(true);
  slot->getParent()->addChild(skeleton, slot->getLocalZOrder());
  return skeleton;
}

void P008::initOrderInfo() {
  millVariants = shuffledOneToN(3);
  toyVariants = shuffledOneToN(3);
  bubbleVariants = shuffledOneToN(3);
  balloonVariants = shuffledOneToN(3);
  millCount = toyCount = bubbleCount = balloonCount = 0;
}

namespace {

// The on-screen place is saved before the layer is moved down; slideIn and slideOut both measure
// from that saved position.
ZKLayer* belowScreen(ZKLayerJson* layout, const char* name, float height, bool visible) {
  ZKLayer* layer = layout->getSubLayer(name);
  if (!layer) {
    logLine(std::string("the layout has no layer ") + name);
    return nullptr;
  }
  layer->saveCurrentPosition();
  layer->setPosition(Vec2(layer->getPositionX(), -height));
  layer->setVisible(visible);
  return layer;
}

}  // namespace

// --- Pinwheels ---

void P008::initMills() {
  millLayer = belowScreen(sceneJson, "millLayer", winSize.height, true);
  mill = sceneJson->getSubSprite("mill");
}

void P008::showMills() {
  const int v = millVariant();
  loadPicture(mill, numbered("game/p008_blow/mill/mill%d1.png", v));
  loadPicture(sceneJson->getSubSprite("millStick"), numbered("game/p008_blow/mill/mill%d2.png", v));
  loadPicture(sceneJson->getSubSprite("mill2B"), numbered("game/p008_blow/mill/mill%dB.png", v));
  slideIn(millLayer, nullptr);
}

void P008::updateMillsStatus(float dt) {
  // The division is a whole-number one, so the push grows in steps of five frames. At 10 frames it
  // is 2 - 1.5, a gain of 0.5 per second; from 5 to 9 frames the mill loses 0.5 per second, and
  // below 5 it loses 1.5.
  millSpeed += (static_cast<float>(blowFrames / 5) - 1.5f) * dt;
  millSpeed = std::clamp(millSpeed, 0.0f, kMaxMillSpeed);
  // The speed is added once per update without dt, so it is a turn per update, not per second.
  if (mill) mill->setRotation(mill->getRotation() + millSpeed);
  if (millSpeed <= 0) {
    stopMillSound();
  } else {
    // A negative id means that no sound is held, so the effect is started once and afterwards only
    // its volume follows the speed.
    if (millSoundId < 0) millSoundId = Common::sound.play("P008:sfx_03");
    if (millSoundId >= 0 && ZKUtils::isEffectPlaying(millSoundId))
      engine::AudioEngine::setVolume(millSoundId, millSpeed / kMaxMillSpeed);
  }
}

void P008::stopMillSound() {
  if (millSoundId >= 0) ZKUtils::stopEffect(millSoundId);
  millSoundId = -1;
}

void P008::hideMills() {
  ++millCount;
  GameManager::getInstance()->setAchievement({{"p008_2", 1}});
  stopMillSound();
  // The speed is cleared only when the layer has left, so the next visit starts with a mill at
  // rest.
  slideOut(millLayer, [this] { millSpeed = 0; });
}

// --- Soap bubbles ---

void P008::initBubbles() {
  bubbleLayer = belowScreen(sceneJson, "bubbleLayer", winSize.height, false);
  blower = sceneJson->getSubSprite("blower");
}

void P008::showBubbles() {
  const int v = bubbleVariant();
  loadPicture(blower, numbered("game/p008_blow/bubbles/blower%02d.png", v));
  bubbleSlot = sceneJson->getSubNode(numbered("bubble%02d", v));
  bubble = placeSkeleton("game/skeleton/p008_blow/bubble/bubble01", bubbleSlot);
  if (bubble) {
    // The listeners capture this skeleton rather than the field, because released bubbles keep
    // firing events after the field points to their successor.
    ZKSkeletonAnimation* made = bubble;
    made->setCompleteListener([this, made](int, int) { onBubbleCompleteListener(made); });
    made->setEventListener([this, made](int, const engine::skeleton::Event& e) { onBubbleEventListener(made, e.intValue); });
    made->playAnimation(numbered("aniIdle%02d_01", v), false);
  }
  slideIn(bubbleLayer, [this] { bubbleReady = true; });
}

// Six blow frames start the growing; if the blow stops while aniIdle 02 plays, the bubble shrinks
// back. Once 03 has begun, neither branch applies and the bubble is released even without further
// blowing.
void P008::updateBubbleStatus(float) {
  const int v = bubbleVariant();
  if (blowFrames < kStartBlowFrames) {
    if (!bubbleReady && bubble && isOneOf(bubble->getAnimationName(), "aniIdle%02d_02")) {
      const std::string back = numbered("aniBack%02d", v);
      // The shrinking starts from the size the growing had reached.
      const std::string mirrored = std::to_string(10 - bubbleEventValue);
      // The event values mirror each other: a bubble that grew to event 7 starts shrinking at
      // event 3. A negative time means that there is no such event, and the shrinking then plays
      // from its beginning.
      const float at = bubble->getAnimationEventTime(back, "k", mirrored.c_str());
      engine::skeleton::TrackEntry* entry = bubble->playAnimation(back, false);
      if (entry && at >= 0) bubble->seekAnimation(entry, at);
    }
  } else if (bubbleReady && bubble) {
    bubble->playAnimation(numbered("aniIdle%02d_02", v), false);
    bubbleReady = false;
  }
}

void P008::onBubbleEventListener(ZKSkeletonAnimation* from, int value) {
  if (from == bubble) bubbleEventValue = value;
}

// Moves the bubble on from 02 to 03, and after 03 lets it fly and puts a clone on the ring. After
// a shrink it only becomes ready to be blown again.
void P008::onBubbleCompleteListener(ZKSkeletonAnimation* from) {
  // A floating bubble's loop ends every second; only the bubble on the ring may move on.
  if (!bubble || from != bubble) return;
  const int v = bubbleVariant();
  const std::string name = bubble->getAnimationName();
  if (isOneOf(name, "aniIdle%02d_02")) {
    bubble->playAnimation(numbered("aniIdle%02d_03", v), false);
  } else if (isOneOf(name, "aniIdle%02d_03")) {
    GameManager::getInstance()->setAchievement({{"p008_1", 1}});
    auto* copy = dynamic_cast<ZKSkeletonAnimation*>(bubble->clone(true, true));
    ZKSkeletonAnimation* flying = bubble;
    // The field changes over before the old bubble starts its loop, so the events of the flying
    // one no longer match and are ignored.
    bubble = copy;
    if (copy) {
      copy->setCompleteListener([this, copy](int, int) { onBubbleCompleteListener(copy); });
      copy->setEventListener([this, copy](int, const engine::skeleton::Event& e) { onBubbleEventListener(copy, e.intValue); });
    }
    flying->playAnimation("aniIdle", true);
    PoppyUtils::layerChange(flying, sceneJson, bubbleLayer ? bubbleLayer->getLocalZOrder() - 1 : 0);
    if (bubbleLayer) flying->setScale(bubbleLayer->getScaleX(), bubbleLayer->getScaleY());
    // A longer blow makes a faster flight: 12 frames give 6 seconds, 15 or more give 5.
    const float seconds = blowFrames <= 9 ? 7.0f : blowFrames <= 14 ? 6.0f : 5.0f;
    const Vec2 away(winSize.width, winSize.height - static_cast<float>(ZKUtils::randomInt(384)));
    flying->runAction(engine::Sequence::create(engine::MoveTo::create(seconds, away), engine::RemoveSelf::create()));
    bubbleReady = true;
    // The next bubble needs six new frames, so one long breath makes separate bubbles instead of
    // starting the next at once.
    blowFrames = 0;
    if (copy && bubbleSlot && bubbleSlot->getParent()) {
      bubbleSlot->getParent()->addChild(copy, bubbleSlot->getLocalZOrder());
      copy->playAnimation(numbered("aniIdle%02d_01", v), false);
    }
    // If Next has already moved on to another activity, the flag must stay set until that one has
    // slid in.
    if (currentActivity == 2) switching = false;
  } else if (isOneOf(name, "aniBack%02d")) {
    bubbleReady = true;
  }
}

void P008::hideBubbles() {
  ++bubbleCount;
  // Stopped before the slide so that no completion releases another bubble while the layer is
  // leaving.
  if (bubble) bubble->stopAllAnimation();
  slideOut(bubbleLayer, [this] {
    if (bubble) bubble->removeFromParent();
    bubble = nullptr;
  });
}

// --- Toys ---

void P008::initToys() {
  toyLayer = belowScreen(sceneJson, "toyLayer", winSize.height, false);
  ball = sceneJson->getSubSprite("ball");
  if (ball) ball->saveCurrentPosition();
  if (Node* ballLayer = sceneJson->getSubNode("ballLayer")) ballLayer->setVisible(false);
}

// Only the chosen toy is prepared. The horn starts its loop and is paused at once, so that blowing
// merely has to resume it; the ball goes back to its saved place with all speeds at zero.
void P008::showToys() {
  toyActive = false;
  switch (toyVariant()) {
    case 1:
      horn = placeSkeleton("game/skeleton/p008_blow/horn/horn", sceneJson->getSubNode("horn"));
      if (horn) {
        horn->playAnimation("aniIdle", true);
        horn->pauseAllAnimation();
      }
      break;
    case 2:
      whistle = placeSkeleton("game/skeleton/p008_blow/whistle/whistle", sceneJson->getSubNode("whistle"));
      if (whistle) whistle->setCompleteListener([this](int, int) { onWhistleComplete(); });
      break;
    default:
      if (ball) {
        ball->setPosition(ball->getSavedPosition());
        ball->setRotation(0);
      }
      if (Node* ballLayer = sceneJson->getSubNode("ballLayer")) ballLayer->setVisible(true);
      ballSpeedX = ballSpeedY = ballSpin = 0;
      break;
  }
  slideIn(toyLayer, [this] { toyActive = false; });
}

void P008::updateToysStatus(float dt) {
  switch (toyVariant()) {
    case 1: updateHorn(); break;
    case 2: updateWhistle(); break;
    default: updateBall(dt); break;
  }
}

// Blowing resumes the animation and the sound, silence fades them out. A new blow during the
// 0.3-second fade has to wait until hornFading is cleared, otherwise the pending pause would
// silence a horn that has just started.
void P008::updateHorn() {
  if (!horn) return;
  if (blowFrames >= 1) {
    if (!toyActive && !hornFading) {
      horn->resumeAllAnimation(1.0f);
      toyActive = true;
      // After a fade the effect is only paused, so it is resumed and faded up again; a new one is
      // started only if none is playing.
      if (hornSoundId >= 0 && ZKUtils::isEffectPaused(hornSoundId)) {
        ZKUtils::resumeEffect(hornSoundId);
        ZKUtils::setEffectVolumeFadeTo(hornSoundId, 0.2f, 1.0f, 0, false, nullptr);
      } else if (hornSoundId < 0 || !ZKUtils::isEffectPlaying(hornSoundId)) {
        hornSoundId = Common::sound.play("P008:sfx_02");
      }
    }
  } else if (!switching && !hornFading) {
    hornFading = true;
    toyActive = false;
    if (hornSoundId >= 0) ZKUtils::setEffectVolumeFadeTo(hornSoundId, 0.3f, 0.0f, 0, false, nullptr);
    std::weak_ptr<bool> living = alive;
    horn->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([this, living] {
      auto flag = living.lock();
      if (!flag || !*flag) return;
      if (horn) horn->pauseAllAnimation();
      if (hornSoundId >= 0) ZKUtils::pauseEffect(hornSoundId);
      hornFading = false;
    })));
  }
}

void P008::updateWhistle() {
  if (blowFrames > 0 && !toyActive && !switching && whistle) {
    whistle->playAnimation("aniIdle", false);
    Common::sound.play("P008:sfx_10");
    toyActive = true;
  }
}

// The blow is checked only when a round of the animation ends: if it still lasts, the animation
// repeats, otherwise toyActive is cleared and the next blow can start the whistle again.
void P008::onWhistleComplete() {
  if (!whistle || whistle->getAnimationName() != "aniIdle") return;
  if (blowFrames <= 0) {
    toyActive = false;
    Common::sound.stop("P008:sfx_10");
    Common::sound.stop("P008:sfx_07");
  } else {
    whistle->playAnimation("aniIdle", false);
  }
}

void P008::updateBall(float dt) {
  if (!ball) return;
  const Vec2 rest = ball->getSavedPosition();
  Vec2 at = ball->getPosition();
  // Sideways: blowing pushes the ball off its place, a spring pulls it back.
  const float d = at.x - rest.x;
  // The push weakens with distance and is gone beyond 20 units to the right. With a full blow of
  // 20 frames and the ball 10 units off, a is 1 and h is 0.5, so push and pull are both 0.5 and
  // cancel out.
  const float a = d / 10 > 2 ? 0.0f : 2 - d / 10;
  const float h = std::min(d / 20, 1.0f);
  const float blow = std::min(static_cast<float>(blowFrames) / 20, 1.0f);
  ballSpeedX += (0.5f * a * a * blow - 2 * h * h) * dt;
  at.x += ballSpeedX;
  if (at.x > rest.x + kBallSwing || at.x < rest.x - kBallSwing) {
    at.x = std::clamp(at.x, rest.x - kBallSwing, rest.x + kBallSwing);
    ballSpeedX = 0;
  }
  float lift = 0;
  if (blowFrames >= 1 && !switching) {
    const float height = std::fabs(at.y - rest.y) / 100;
    // Lift shrinks with the cube of the height in hundreds of units. At 15 frames it equals the
    // gravity of 10 where the cube is 5, about 171 units up; a blow of 10 frames or fewer cannot
    // hold the ball in the air.
    lift = std::max(std::min(static_cast<float>(blowFrames), 15.0f) - height * height * height, 0.0f);
    toyActive = true;
  } else {
    toyActive = false;
  }
  float gravity = -10;
  // On the ground gravity is off and the speed is cleared, so even a weak blow can start to lift
  // the ball.
  if (at.y <= rest.y) {
    ballSpeedY = 0;
    gravity = 0;
  }
  float change = (lift + gravity) * dt;
  // Air drag for a falling ball: without lift the fall levels off near 3.2 units per update, where
  // the squared speed equals the gravity of 10.
  if (ballSpeedY <= 0) change += ballSpeedY * ballSpeedY * dt;
  ballSpeedY += change;
  at.y += ballSpeedY;
  if (at.y <= rest.y) ballSpin = 0;
  else ballSpin = std::max(std::min(ballSpin + (std::min(static_cast<float>(blowFrames), 40.0f) - 1) * dt, 20.0f), 0.0f);
  ball->setRotation(ball->getRotation() + ballSpin);
  if (at.y < rest.y) at.y = rest.y;
  ball->setPosition(at);
  // The sound lasts as long as the ball is above its rest height, and resetting the id on landing
  // lets the next lift start it again.
  if (at.y > rest.y) {
    if (ballSoundId < 0) ballSoundId = Common::sound.play("P008:sfx_12");
  } else if (ballSoundId >= 0) {
    ZKUtils::stopEffect(ballSoundId);
    ballSoundId = -1;
  }
}

void P008::hideToys() {
  // Read before the count goes up, so the cleanup at the end of the slide deals with the toy that
  // is leaving.
  const int v = toyVariant();
  ++toyCount;
  slideOut(toyLayer, [this, v] {
    if (v == 1) {
      if (horn) horn->removeFromParent();
      horn = nullptr;
      // The horn may be removed in the middle of a fade, before its callback has run; a flag left
      // set would keep the next horn silent.
      hornFading = false;
      if (hornSoundId >= 0) ZKUtils::stopEffect(hornSoundId);
      hornSoundId = -1;
      GameManager::getInstance()->setAchievement({{"p008_5", 1}});
    } else if (v == 2) {
      if (whistle) whistle->removeFromParent();
      whistle = nullptr;
    } else {
      if (Node* ballLayer = sceneJson->getSubNode("ballLayer")) ballLayer->setVisible(false);
      ballSpeedY = ballSpin = 0;
      if (ball) ball->setPosition(ball->getSavedPosition());
      if (ballSoundId >= 0) ZKUtils::stopEffect(ballSoundId);
      ballSoundId = -1;
      GameManager::getInstance()->setAchievement({{"p008_4", 1}});
    }
  });
}

// --- Balloons ---

void P008::initBalloons() {
  balloonLayer = belowScreen(sceneJson, "balloonLayer", winSize.height, false);
  balloonSlot = sceneJson->getSubNode("balloon");
}

void P008::showBalloons() {
  const int v = balloonVariant();
  // Each variant is a skeleton file of its own, so the animation names below carry no number,
  // unlike those of the bubbles.
  balloon = placeSkeleton(numbered("game/skeleton/p008_blow/balloon/balloon%02d", v), balloonSlot);
  if (balloon) {
    ZKSkeletonAnimation* made = balloon;
    made->setCompleteListener([this, made](int, int) { onBalloonComplete(made); });
    made->setEventListener([this, made](int, const engine::skeleton::Event& e) { onBalloonEvent(made, e.intValue); });
    made->playAnimation("aniDefault", false);
  }
  slideIn(balloonLayer, [this] { balloonReady = true; });
}

void P008::updateBalloonsStatus(float) {
  if (blowFrames < kStartBlowFrames) {
    if (!balloonReady && balloon && balloon->getAnimationName() == "aniBlow") {
      // As with the bubbles, but mirrored around 16: inflating that stopped at event 10 deflates
      // from event 6.
      const std::string mirrored = std::to_string(16 - balloonEventValue);
      const float at = balloon->getAnimationEventTime("aniBack", "k", mirrored.c_str());
      engine::skeleton::TrackEntry* entry = balloon->playAnimation("aniBack", false);
      if (entry && at >= 0) balloon->seekAnimation(entry, at);
      Common::sound.stop("P008:sfx_08");
    }
  } else if (balloonReady && balloon) {
    balloon->playAnimation("aniBlow", false);
    Common::sound.play("P008:sfx_08");
    balloonReady = false;
  }
}

void P008::onBalloonEvent(ZKSkeletonAnimation* from, int value) {
  if (from == balloon) balloonEventValue = value;
}

// A full inflation leads to aniIdle, and the end of that lets the balloon fly off and takes the
// layer away without a press of Next. After deflating, the balloon can be blown up again.
void P008::onBalloonComplete(ZKSkeletonAnimation* from) {
  if (!balloon || from != balloon) return;
  const std::string name = balloon->getAnimationName();
  if (name == "aniBlow") {
    balloon->playAnimation("aniIdle", false);
  } else if (name == "aniIdle") {
    ZKSkeletonAnimation* flying = balloon;
    PoppyUtils::layerChange(flying, sceneJson, balloonLayer ? balloonLayer->getLocalZOrder() + 1 : 0);
    const Vec2 away(winSize.width / 2 + static_cast<float>(ZKUtils::randomInt(400)) - 200, 1.5f * winSize.height);
    flying->runAction(engine::Sequence::create(engine::MoveTo::create(5.0f, away), engine::RemoveSelf::create()));
    hideBalloons();
    GameManager::getInstance()->setAchievement({{"p008_3", 1}});
  } else if (name == "aniBack") {
    balloonReady = true;
  }
}

void P008::hideBalloons() {
  // A balloon that flew off while Next was hiding has already taken the layer away and moved
  // on; a second hide would start the next activity twice.
  if (!balloonLayer || !balloonLayer->isVisible()) {
    if (!balloonLayer) slideOut(nullptr, nullptr);
    return;
  }
  // Ends a slide still running on the layer before the new one is started.
  balloonLayer->stopAllActions();
  ++balloonCount;
  switching = true;
  InteractiveAnimation::moveWithEndFunc(
      balloonLayer, kTQAniTypeMoveEasedSlow, balloonLayer->getSavedPosition() - Vec2(0, winSize.height), [this] {
        // A flying balloon is on its own way out and removes itself.
        if (balloon && balloon->getNumberOfRunningActions() == 0) balloon->removeFromParent();
        balloon = nullptr;
        balloonLayer->setVisible(false);
        // After a balloon has flown off by itself the activity is still 4, so a new balloon slides
        // in; after Next the chosen activity starts instead.
        if (currentActivity == 4) showBalloons();
        else startNextGame();
      });
}
