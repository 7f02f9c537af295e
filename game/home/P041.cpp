/*
 * Runs the home scene: it builds the layout and toolbar, plays the entrance and leads on to the
 * hub. init puts things in their starting state, with the start button hidden and the toolbar
 * buttons lowered. onEnterTransitionDidFinish starts the animations, and playBottomAni raises the
 * toolbar buttons shortly after. The logo's completion callback drives the rest, revealing the
 * start button after its first animation and releasing particles after its second. The store name
 * decides which parts are visible.
 */
#include "game/home/P041.h"

#include <cstdint>
#include <string>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "engine/base/Log.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/SceneFiles.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "sound/SoundTemplate.h"
#include "uikit/TQToolbar.h"

using engine::Node;
using engine::Vec2;

namespace {

// Product links: the parents' page and a search of the maker's apps in the store.
const char* const kParentsPageLink = "https://www.example.com/parents";
const char* const kStoreSearchLink = "market://search?q=pub:Example";

// A namespace-scope object, so the factory and the preload function are handed over under this
// game number during static initialisation, before any scene is requested.
PLoader s_loader(kGameNumberP041, P041::createSceneNode, P041::asyncLoadSceneResource);

std::string appId() {
  // A missing config row gives an empty id, not a null access.
  const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem("Google:THIS_APP_ID");
  return row ? row->value : std::string();
}

// The store name is tested first, then the channel: "Huawei_InTouch" hides the button whatever the
// channel, while another store hides it only on "OPPO" or "XIAOMI".
bool storeShowsInfoButton() {
  const std::string store = ZKUtils::getPlatformStoreName();
  if (store == "Huawei_InTouch" || store == "China_Telecom" || store == "review") return false;
  const std::string channel = ZKUtils::getVessaChannel();
  return channel != "OPPO" && channel != "XIAOMI";
}

ZKSkeletonAnimation* skeleton(ZKLayerJson* layout, const std::string& name) {
  return layout ? layout->getSubSkeleton<ZKSkeletonAnimation>(name) : nullptr;
}

// Null is accepted, so a skeleton absent from the layout simply does not play.
void play(ZKSkeletonAnimation* node, const char* animation, bool loop, int track = 0) {
  if (node) node->playAnimation(animation, loop, track);
}

}  // namespace

Node* P041::createSceneNode(void* data) { return createInitialised<P041>(data); }

void P041::asyncLoadSceneResource() {
  // Loads the same file that init asks for.
  ZKLayerJsonPreload::getInstance()->asyncPreload(SceneFiles::kHomeLayout, nullptr, nullptr);
}

// --- Building ---

bool P041::init() {
  if (!PBase::init()) return false;
  initSceneJson(SceneFiles::kHomeLayout);
  if (!sceneJson) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "P041", "the home layout could not be loaded");
    return false;
  }
  initToolbar();

  const std::string store = ZKUtils::getPlatformStoreName();
  if (ZKSkeletonAnimation* parents = skeleton(sceneJson, "parents")) {
    // Shifted by the visible origin and saved again, so the saved position includes the shift:
    // (100, 50) with an origin of (0, 30) becomes (100, 80).
    parents->setPosition(parents->getSavedPosition() + visibleOrigin);
    parents->saveCurrentPosition();
    parents->setOnClick([this](Node*, ZKTouchEvent* event) { onParentsClick(event); });
    if (store == "China_Telecom" || store == "review") parents->setVisible(false);
  }
  if (ZKSprite* start = sceneJson->getSubSprite<ZKSprite>("start")) {
    // Stays hidden until onLogoComplete pops it in after the logo's first animation.
    start->setVisible(false);
    start->setOnClick([this](Node*, ZKTouchEvent*) { onStartClick(); });
  }
  if (ZKSkeletonAnimation* logo = skeleton(sceneJson, "logo"))
    logo->setCompleteListener([this](int trackIndex, int) { onLogoComplete(trackIndex); });

  // Needs the buttons made by initToolbar, and lowers them before the scene is shown.
  restoreToolBarPosition();
  return true;
}

void P041::initSceneJson(const std::string& file) {
  // The base call sets sceneJson, so the notice can only be looked up afterwards.
  PBase::initSceneJson(file);
  if (!sceneJson) return;
  if (Node* notice = sceneJson->getSubNode("HealthNotice")) notice->setVisible(ZKUtils::getPlatformStoreName() == "review");
}

void P041::initToolbar() {
  toolbar = TQToolbar::create([this](Node* node, ZKTouchEvent* event) { onToolbarClick(node, event); });
  if (!toolbar) return;
  if (storeShowsInfoButton()) {
    if (ZKButton* info = toolbar->addButton("button/uiButton014.png", visibleOrigin.x + 20, visibleOrigin.y + 20,
                                            kInfoButtonTag, 1, nullptr, nullptr, 0, 0))
      info->setAnchorPoint(Vec2(0, 0));
  }
  const bool small = ZKUtils::isSmallScreen();
  const float right = visibleRect.getMaxX();
  // The button is anchored at its bottom right corner below, so these offsets run from the right
  // edge of the visible area to the button's right side: with an edge at 1136, x is 976 on a small
  // screen and 1021 otherwise.
  const Vec2 musicAt = small ? Vec2(right - 160, visibleOrigin.y + 20) : Vec2(right - 115, visibleOrigin.y + 25);
  if (ZKButton* music = toolbar->addButton("base/none.png", musicAt.x, musicAt.y, kMusicButtonTag, 1, nullptr, nullptr,
                                           0, 0))
    music->setAnchorPoint(Vec2(1, 0));
  toolbar->setMusicButtonFile("button/uiButton015.png", "button/uiButton016.png");
  addChild(toolbar, 10);
}

// Despite the name, this lowers the buttons. Each one's proper place is saved, then the button is
// put 100 below it: a button at y 20 waits at y -80 until playBottomAni brings it back.
void P041::restoreToolBarPosition() {
  if (!toolbar) return;
  for (int tag : {kInfoButtonTag, kMusicButtonTag}) {
    ZKButton* button = toolbar->getButtonByTag(tag);
    if (!button) continue;
    // Saved before the move; the other way round, the lowered place would become the one restored
    // later.
    button->saveCurrentProperties();
    button->setPosition(button->getSavedPosition() - Vec2(0, 100));
  }
}

// --- Shown ---

void P041::onEnterTransitionDidFinish() {
  PBase::onEnterTransitionDidFinish();
  Common::sound.play("Poppy:intro");
  if (const SoundTemplate* park = ConfigDataTemplate<SoundTemplate>::Tem("Common:park")) {
    const int id = Common::sound.play("Common:park", park->duration, park->delay, park->loop, park, 0.0f);
    ZKUtils::setEffectVolumeFadeTo(id, 0.5f, 1.0f, 0.0f, false, nullptr);
  }

  play(skeleton(sceneJson, "homepageBg"), "animation01", false);
  if (ZKSkeletonAnimation* people = skeleton(sceneJson, "people")) {
    people->playAnimation("animation01", false);
    people->addAnimation("aniIdle", true, 0, 0);
  }
  Common::sound.play("P041:sfx_02", 0, 0.2f, false, nullptr, 1);

  ZKSkeletonAnimation* logo = skeleton(sceneJson, "logo");
  for (int i = 1; i <= 2; ++i) {
    ZKSkeletonAnimation* ribbon = skeleton(sceneJson, "piaodai" + std::to_string(i));
    // Each ribbon is tied to the bone with its own number, "piaodai1" to "caidai1". This comes
    // before the logo starts, so the ribbons follow it from the beginning.
    if (logo && ribbon) logo->bindNodeToBone(ribbon, "caidai" + std::to_string(i), Vec2(0, 0), true, 0, true, 1);
  }
  play(logo, "animation01", false);
  Common::sound.play("P041:sfx_01", 0, 0.2f, false, nullptr, 1);

  play(skeleton(sceneJson, "front"), "animation01", false);
  if (ZKSkeletonAnimation* parents = skeleton(sceneJson, "parents")) {
    parents->playAnimation("animation02", false);
    parents->addAnimation("aniIdle", true, 0, 0);
  }

  // Gives the entrance a head start of 0.3 s before the toolbar buttons slide up.
  sceneJson->runActionDelay(0.3f, [this] { playBottomAni(); });
}

void P041::playBottomAni() {
  if (toolbar) {
    for (int tag : {kInfoButtonTag, kMusicButtonTag})
      if (ZKButton* button = toolbar->getButtonByTag(tag)) button->restoreSavedPosition(0.2f);
  }
  ZKUtils::showMoreGameButton(-1, -1, 74, 74, appId(), kStoreSearchLink, ZKAlignmentCenter, 49);
}

// Moves the logo through its stages: when "animation01" ends, "animation02" starts on track 0 with
// the idle loop on track 1; when "animation02" ends, the particles fall.
void P041::onLogoComplete(int trackIndex) {
  // The idle loop on track 1 also reports completions. Without this check each round would look at
  // track 0's animation again and could repeat the particles.
  if (trackIndex != 0) return;
  ZKSkeletonAnimation* logo = skeleton(sceneJson, "logo");
  if (!logo) return;
  const std::string finished = logo->getAnimationName(0);
  if (finished == "animation01") {
    logo->playAnimation("animation02", false, 0);
    logo->playAnimation("aniIdle", true, 1);
    Common::sound.play("P041:sfx_03");
    for (const char* name : {"piaodai1", "piaodai2"}) {
      ZKSkeletonAnimation* ribbon = skeleton(sceneJson, name);
      if (!ribbon) continue;
      ribbon->playAnimation("animation02", false);
      PoppyUtils::playParticleInNode(ribbon, "particles/homeburst.plist", Vec2(0, 0));
    }
    if (Node* start = sceneJson->getSubNode("start"))
      InteractiveAnimation::show(start, kTQAniTypeShowPopIn, 0, 1, 0.3f, nullptr, nullptr);
  } else if (finished == "animation02") {
    for (const char* file : {"particles/finish01.plist", "particles/finish02.plist", "particles/finish03.plist"}) {
      // Placed at the middle of the top edge, one z step behind the logo.
      engine::ParticleSystemQuad* particles =
          ZKUtils::playParticle(file, sceneJson, logo->getLocalZOrder() - 1, true, false,
                                Vec2(winSize.width * 0.5f, winSize.height), 1, 0);
      // Spreads the starting points up to 1383 to either side of the centre and 10 up or down, so
      // the particles come from a wide band and not from one point.
      if (particles) particles->setPosVar(Vec2(1383, 10));
    }
  }
}

// --- Touches ---

void P041::onStartClick() {
  if (!ZKUtils::canClick("start", 500)) return;
  Common::sound.play("P041:sfx_04");
  if (ZKUtils::getPlatformStoreName() != "GOOGLE_PLAY") Common::showChartBoostOnPlayButton(true);
  // The pointer argument carries this scene's number itself, not an address, so the receiver must
  // cast it back and never dereference it.
  Loading::gotoScene(kGameNumberP031, reinterpret_cast<void*>(static_cast<intptr_t>(kGameNumberP041)));
}

void P041::onParentsClick(ZKTouchEvent* event) {
  if (!ZKUtils::canClick("parents", 500)) return;
  // A tap that lands on the node but outside the skeleton's "box" ends here, without sound or
  // dialog.
  if (!PoppyUtils::isClickInSkeleton(skeleton(sceneJson, "parents"), "box", event)) return;
  Common::sound.play("Common:button");
  ZKUtils::showForParentDialog(appId(), kParentsPageLink);
}

void P041::onToolbarClick(Node* node, ZKTouchEvent*) {
  // Only the info button is handled here; taps from other toolbar buttons are ignored.
  if (node && node->getTag() == kInfoButtonTag) showInfoDialog();
}

// --- Leaving ---

void P041::onExit() {
  PBase::onExit();
  // Undoes the showMoreGameButton call in playBottomAni, so the button does not stay on screen
  // over the next scene.
  ZKUtils::hideMoreGameButton();
}
