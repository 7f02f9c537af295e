/*
 * Moves the game from one scene to the next by way of a loading screen. gotoScene puts a Loading
 * layer on stage; the end of its fade-in schedules runLoadStep, which frees old resources and
 * calls the target's preload. Once no preload is pending, createAndShowNextScene builds the target
 * and showNextScene fades to it. Two counts of preloads work together: the ledger outlives the
 * layers, while pendingPreloads belongs to one layer and starts from the ledger's number.
 * s_isLoading and the back key change together wherever a switch begins or ends.
 */
#include "game/Loading.h"

#include <string>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/ErrorScene.h"
#include "game/PBase.h"
#include "game/PLoader.h"
#include "uikit/TQToolbar.h"

using engine::Director;

bool Loading::s_isLoading = false;

namespace {

const float kFadeSeconds = 0.8f;
const float kLoadStepDelay = 0.1f;
// Measured from loadStart, so the 0.1 s delay, the preload and the creation of the target all
// count towards this second.
const int64_t kMinimumLoadMs = 1000;
// The scene whose creation failed last, until one is created (-1): two failures in a row
// with nowhere left to go end on the error screen instead of fading between them for ever.
int s_lastFailedScene = -1;
const int kSideBarZ = 9999999;

constexpr engine::OperationLog logLine("ZKUtils");

// Every preload request started and not yet completed, whoever started it, counted from
// the first switch on. A loading step starts its own count from this number, so that the
// completion of an older request is never taken for one of the target's.
struct PreloadLedger {
  int inFlight = 0;
  engine::RefPtr<engine::EventListenerCustom> startListener;
  engine::RefPtr<engine::EventListenerCustom> completeListener;

  // Returns without touching the count while both listeners are registered. If either is gone,
  // events may have been missed, so the count starts again from zero.
  void ensureListening() {
    // A dispatcher that was emptied (tests reset the Director) dropped both listeners.
    if (startListener && startListener->isRegistered() && completeListener && completeListener->isRegistered())
      return;
    // Clears a pair of which only one is left; a surviving listener next to its replacement would
    // count each event twice.
    forget();
    engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    startListener = dispatcher->addCustomEventListener(ZKLayerJsonPreload::kStartEvent,
                                                       [this](engine::EventCustom*) { ++inFlight; });
    completeListener = dispatcher->addCustomEventListener(ZKLayerJsonPreload::kCompleteEvent,
                                                          [this](engine::EventCustom*) {
      // A completion of a request started before the count began has no start to cancel.
      if (inFlight > 0) --inFlight;
    });
  }

  void forget() {
    engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (startListener && startListener->isRegistered()) dispatcher->removeEventListener(startListener.get());
    if (completeListener && completeListener->isRegistered()) dispatcher->removeEventListener(completeListener.get());
    startListener = nullptr;
    completeListener = nullptr;
    inFlight = 0;
  }
};

// The one instance lives until the program ends, so the `this` held by its listeners stays valid
// across scene changes.
PreloadLedger& ledger() {
  static PreloadLedger instance;
  return instance;
}

}  // namespace

// --- Switching ---

Loading* Loading::gotoScene(GameNumber number, void* data) {
  if (s_isLoading) return nullptr;
  if (!PLoader::getLoader(number)) {
    logLine("gotoScene", "no scene registered under " + std::to_string(static_cast<int>(number)) +
                             ", going to the hub instead");
    // The hub cannot stand in for itself. This return comes before any state has changed, so a
    // later request starts afresh.
    if (number == kGameNumberP031 || !PLoader::getLoader(kGameNumberP031)) return nullptr;
    number = kGameNumberP031;
    // The data was meant for the create function of the number asked for; the hub must not receive
    // it.
    data = nullptr;
  }
  // Done before the fade, so requests started while it runs are already in the count when the
  // loading step reads it.
  ledger().ensureListening();

  Loading* layer = Loading::create(number, data);
  if (!layer) return nullptr;
  // Raised only after the layer exists; after a failed create the flag is still down and the next
  // request gets through.
  s_isLoading = true;
  TQToolbar::setBackKeyEnabled(false);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(layer);
  Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
  return layer;
}

Loading::Loading() = default;
Loading::~Loading() = default;

Loading* Loading::create(GameNumber number, void* data) {
  Loading* layer = new Loading();
  if (layer->initWithTarget(number, data)) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

const char* Loading::getLayoutFile(int number) {
  if ((number >= 1 && number <= 11) || number == 14 || (number >= 20 && number <= 23))
    return "game/json/p044_loading_01.json";
  if (number == 12 || number == 13 || (number >= 15 && number <= 19)) return "game/json/p044_loading_02.json";
  if (number >= 24 && number <= 28) return "game/json/p044_loading_03.json";
  return nullptr;
}

// Asks getLayoutFile first, so both functions accept the same numbers: 23 gives "aniIdle", 28
// gives "animation" and 29 gives null.
const char* Loading::getLayoutAnimation(int number) {
  if (!getLayoutFile(number)) return nullptr;
  return number >= 24 ? "animation" : "aniIdle";
}

void Loading::addSideBars(engine::Node* parent, float width, float height) {
  if (!parent || width <= 0) return;
  const float right = Director::getInstance()->getWinSize().width - width;
  for (float x : {0.0f, right}) {
    ZKLayer* bar = ZKLayer::create();
    if (!bar) continue;
    bar->setContentSize(engine::Size(width, height));
    bar->setClickAble(true);
    bar->noClickMoveEffect();
    bar->setTouchSwallowsTouches(true);
    bar->addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), width, height), kSideBarZ);
    bar->setPosition(engine::Vec2(x, 0));
    parent->addChild(bar, kSideBarZ);
  }
}

// The last failed scene is forgotten too; otherwise a failure in one test could send the next one
// to the error screen.
void Loading::resetForTests() {
  s_isLoading = false;
  s_lastFailedScene = -1;
  TQToolbar::setBackKeyEnabled(true);
  ledger().forget();
}

// --- Creation ---

bool Loading::initWithTarget(GameNumber number, void* data) {
  if (!ZKLayer::init()) return false;
  target = static_cast<int>(number);
  sceneData = data;
  // Zero means that the loading step has not begun; onEnterTransitionDidFinish tests for it.
  loadStart = 0;

  // Nothing below the loading screen can be touched.
  const engine::Size win = Director::getInstance()->getWinSize();
  setClickAble(true);
  noClickMoveEffect();
  setTouchSwallowsTouches(true);
  setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);

  // A layout that is absent or fails to load does not stop the switch: init still succeeds and the
  // layer just stays without a picture.
  if (const char* file = getLayoutFile(target)) {
    layout = ZKLayerJson::create(file);
    if (layout) {
      layout->ignoreAnchorPointForPosition(false);
      // Centred across the window, with its lower edge on the window's lower edge.
      layout->setAnchorPoint(engine::Vec2(0.5f, 0));
      layout->setPosition(engine::Vec2(win.width / 2, 0));
      if (auto* skeleton = layout->getSubSkeleton("loading")) skeleton->playAnimation(getLayoutAnimation(target), true, 0);
      if (engine::Node* notice = layout->getSubNode("HealthNotice"))
        notice->setVisible(ZKUtils::getPlatformStoreName() == "review");
      addChild(layout, 1);
    }
  } else {
    logLine("Loading", "no loading layout for " + std::to_string(target));
  }

  // A 1663-wide window leaves 300 units beside the 1363-wide game area, so each bar is 150 wide
  // and the right one starts at 1513.
  if (Common::isWideScreenDevice()) addSideBars(this, (win.width - 1363) / 2, win.height);
  return true;
}

// --- The loading step ---

void Loading::onEnterTransitionDidFinish() {
  ZKLayer::onEnterTransitionDidFinish();
  // loadStart also serves as the mark that this ran; a second call must not schedule a second
  // loading step.
  if (loadStart != 0) return;
  loadStart = ZKUtils::millisecond();
  runAction(engine::Sequence::create(engine::DelayTime::create(kLoadStepDelay),
                                     engine::CallFunc::create([this] { runLoadStep(); }), nullptr));
  showInterstitialOnWayToHall();
}

// Releasing comes before loading, because a purge after the preload could throw out data just
// fetched for the target. When there is nothing to wait for, the target has already been created
// by the time the sounds are stopped here; a PBase scene starts its music later, when its fade has
// finished.
void Loading::runLoadStep() {
  releaseOldResources();
  loadNextSceneResources();
  Common::loadCommonEffect();
  ZKUtils::stopAllEffect();
  ZKUtils::stopBackgroundMusic();
}

void Loading::showInterstitialOnWayToHall() {
  if (ZKUtils::isAdsDisabled() || !Common::checkIsSetupMoreThanOneDay() || target != kGameNumberP031) return;
  engine::UserDefault* store = engine::UserDefault::getInstance();
  // PBase::onEnterTransitionDidFinish raises these counters. The first one above 2 shows the
  // interstitial and is reset, and the return limits a trip to one. With gameCount 3 and
  // modelCount 5 only gameCount drops to 0; modelCount stays 5 for a later trip.
  for (const char* key : {"gameCount", "modelCount"}) {
    if (store->getIntegerForKey(key, 0) > 2) {
      Common::showChartBoost(ZKChartboostLocationBackToHall, false, false);
      store->setIntegerForKey(key, 0);
      return;
    }
  }
}

void Loading::releaseOldResources() {
  ZKSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
  ZKUtils::releaseLastScreenShot();
  Director::getInstance()->purgeCachedData();
  Common::sound.releaseAll();
}

void Loading::loadNextSceneResources() {
  PLoader* entry = PLoader::getLoader(target);
  PLoader::AsyncLoadSceneSelector preload = entry ? entry->getAsyncLoadSceneSelector() : nullptr;
  if (preload) {
    ledger().ensureListening();
    // With two older requests in flight and three started by the preload, the count climbs from 2
    // to 5 and the target waits for the fifth completion.
    pendingPreloads = ledger().inFlight;
    engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    startListener = dispatcher->addCustomEventListener(ZKLayerJsonPreload::kStartEvent,
                                                       [this](engine::EventCustom*) { ++pendingPreloads; });
    completeListener = dispatcher->addCustomEventListener(ZKLayerJsonPreload::kCompleteEvent,
                                                          [this](engine::EventCustom*) {
      if (pendingPreloads <= 0) return;
      // A request may complete while preload() is still running. Without the flag, a first file
      // that starts and finishes at once would bring the count to zero and build the target before
      // the second file is requested.
      if (--pendingPreloads == 0 && !insidePreloadCall) createAndShowNextScene();
    });
    insidePreloadCall = true;
    preload();
    insidePreloadCall = false;
    if (pendingPreloads > 0) return;  // the last completion builds the target
  }
  // Reached when the target has no preload function or when the count is already zero after the
  // call.
  createAndShowNextScene();
}

void Loading::createAndShowNextScene() {
  if (nextSceneRequested) return;
  // The listeners stay registered until onExit, so a request started while the target is being
  // created could bring the count back to zero and lead here again.
  nextSceneRequested = true;
  PLoader* entry = PLoader::getLoader(target);
  PLoader::CreateSceneSelector createScene = entry ? entry->getCreateSceneSelector() : nullptr;
  engine::Node* node = createScene ? createScene(sceneData) : nullptr;
  if (!node) {
    // Nothing to show: give the switch up and go where the game can go on (the hub, or home
    // when the hub itself fails); when that failed just before, nothing can.
    engine::log(engine::LogPriority::Error, "ZKUtils", "%s: %s", "Loading",
                ("scene " + std::to_string(target) + " could not be created").c_str());
    // Must be lowered before the fallback, since gotoScene returns at once while the flag is up.
    s_isLoading = false;
    TQToolbar::setBackKeyEnabled(true);
    const int fallback = target == kGameNumberP031 ? kGameNumberP041 : kGameNumberP031;
    // Compared before s_lastFailedScene is overwritten. Say game 5 fails: the hub is tried. The
    // hub fails: P041 is tried. P041 fails: its fallback is the hub, which is the scene that
    // failed just before, so the error screen ends the chain.
    const bool fallbackFailed = s_lastFailedScene == fallback;
    s_lastFailedScene = target;
    if (fallbackFailed || !PLoader::getLoader(static_cast<GameNumber>(fallback))) {
      const std::string& file = PBase::lastFailedLayout();
      if (engine::Scene* error = ErrorScene::createScene(
              "The game cannot go on: " + (file.empty() ? "scene " + std::to_string(target) : file) +
              " could not be loaded."))
        Director::getInstance()->replaceScene(error);
      return;
    }
    gotoScene(static_cast<GameNumber>(fallback), nullptr);
    return;
  }
  s_lastFailedScene = -1;
  // Holds a reference through the wait below; an autoreleased node without a parent would be gone
  // before it is shown.
  nextScene = node;
  // If 400 ms have passed, the wait is 0.6 s; from 1000 ms on there is none.
  const int64_t elapsed = ZKUtils::millisecond() - loadStart;
  if (elapsed >= kMinimumLoadMs) {
    showNextScene();
    return;
  }
  runAction(engine::Sequence::create(
      engine::DelayTime::create(static_cast<float>(kMinimumLoadMs - elapsed) / 1000.0f),
      engine::CallFunc::create([this] { showNextScene(); }), nullptr));
}

void Loading::showNextScene() {
  if (!nextScene) return;
  s_isLoading = false;
  TQToolbar::setBackKeyEnabled(true);
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(nextScene.get());
  Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, scene));
  // The new scene holds the node as its child now; the empty pointer makes a second call return at
  // the top.
  nextScene = nullptr;
}

// --- Leaving ---

void Loading::onExit() {
  ZKLayer::onExit();
  // The listeners hold a bare `this`; left on the dispatcher they would call into a destroyed
  // layer.
  removePreloadListeners();
}

void Loading::removePreloadListeners() {
  engine::EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
  if (startListener && startListener->isRegistered()) dispatcher->removeEventListener(startListener.get());
  if (completeListener && completeListener->isRegistered()) dispatcher->removeEventListener(completeListener.get());
  startListener = nullptr;
  completeListener = nullptr;
}
