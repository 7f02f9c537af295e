/*
 * Gives scenes their common frame: overlay layers, back button or popup menu, photo preview,
 * banner spacer, music, play counting and the end of a game. init sets up the frame, and
 * initSceneJson adds the scene's own layout beneath it. The game number picks the variant through
 * the tables at the top. Ads and music start once the entry fade has finished, and onExit hides
 * the ads. The layers' saved positions are the resting places for banner moves, and gameFinished
 * links finishGame with the back button.
 */
#include "game/PBase.h"

#include <cstdio>

#include "config/CommonTemplate.h"
#include "config/ConfigDataTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/GameManager.h"
#include "game/Loading.h"
#include "game/result/P034.h"
#include "game/PoppyUtils.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "game/toolkit/JzUtils.h"
#include "host/HostAction.h"
#include "uikit/TQModalDialog.h"
#include "uikit/TQPopupMenu.h"
#include "uikit/TQSnapshotLayer.h"
#include "uikit/TQToolbar.h"

using engine::Director;
using engine::Node;
using engine::Vec2;

namespace {

// Z orders among the scene's children. The layout sits at 1, the result dialog is shown one above
// the button layer at 1003, and the side bars of Loading::addSideBars lie far above them all.
const int kOverlayZ = 1000;
const int kButtonLayerZ = 1002;
const int kSnapshotZ = 9000;
const int kSpacerZ = 8000;
const float kBannerRefreshSeconds = 0.2f;

// Values left to this build: the maker's pages and ids handed to the host.
const char* const kMoreGamesLink = "https://example.com/apps/more-games";
const char* const kSocialAppId = "000000000000000";
const char* const kSocialPageChinese = "https://example.com/cn/social";
const char* const kSocialPage = "https://example.com/social";

constexpr engine::OperationLog logLine("ZKUtils");

// A missing row gives an empty string, so callers can join the result to other text without a
// check.
std::string commonRow(const char* key) {
  const CommonTemplate* row = ConfigDataTemplate<CommonTemplate>::Tem(key);
  return row ? row->value : std::string();
}

bool inList(int number, std::initializer_list<int> list) {
  for (int n : list)
    if (n == number) return true;
  return false;
}

// Both ends belong to the range.
bool inRange(int number, int first, int last) { return number >= first && number <= last; }

}  // namespace

// --- Tables ---

int PBase::groupGameNumber(int number) {
  // Numbers that share a group give the group's first number: 4 gives 3, 10 gives 8 and 17 gives
  // 15. A number outside the groups, such as 5, comes back unchanged. finishGame hands the result
  // to the result dialog.
  if (inRange(number, 1, 2)) return 1;
  if (inRange(number, 3, 4)) return 3;
  if (inRange(number, 6, 7)) return 6;
  if (inRange(number, 8, 10)) return 8;
  if (inRange(number, 15, 18)) return 15;
  return number;
}

// The keys have a numbering of their own, so the digits do not match the game number: 19 plays
// "BGM:P011". Null means that there is nothing to start.
const char* PBase::getMusicKey(int number) {
  switch (number) {
    case 1: case 2: return "BGM:P001";
    case 3: case 4: return "BGM:P002";
    case 5: return "BGM:P003";
    case 6: return "BGM:P004";
    case 8: case 9: return "BGM:P005";
    case 11: return "BGM:P006";
    case 12: return "BGM:P007";
    case 13: return "BGM:P008";
    case 14: return "BGM:P009";
    case 15: case 16: case 17: case 18: return "BGM:P010";
    case 19: return "BGM:P011";
    case 20: return "BGM:P012";
    case 21: return "BGM:P013";
    case 22: return "BGM:P014";
    case 23: return "BGM:P015";
    case 24: return "BGM:P016";
    case 25: case 26: case 27: return "BGM:P000";
    case 28: return "BGM:01";
    default: return nullptr;  // 7 and 10 have no music
  }
}

// Used twice, and both uses must agree: init picks the spacer by it and showGameAds the side on
// which ads are requested. Numbers not listed, such as 5, 14 or 24, have the banner at the top.
bool PBase::isBannerAtBottom(int number) {
  return inRange(number, 1, 4) || inRange(number, 6, 8) || inRange(number, 11, 13) || inRange(number, 15, 18) ||
         inList(number, {22, 23, 25, 27});
}

// Of the groups in groupGameNumber only the first number counts, so going from 15 on to 16 adds
// one play and not two. Loading::showInterstitialOnWayToHall reads and resets both counters.
const char* PBase::getPlayCounterKey(int number) {
  if (inList(number, {1, 3, 5, 6, 8, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23})) return "gameCount";
  if (number == 24) return "modelCount";
  return nullptr;
}

// --- Creation ---

// A scene built while another still runs (a direct replacement) gets a utility node of its
// own: the one handed out so far stays with the scenes before it.
PBase::PBase() { JzUtils::sceneCreated(); }
PBase::~PBase() = default;

bool PBase::init() {
  if (!ZKLayer::init()) return false;
  Director* director = Director::getInstance();
  const bool wide = Common::isWideScreenDevice();
  winSize = director->getWinSize();
  // On wide screens the game area is fixed at 1363 x 768 and centred; a 1663-wide window gives
  // visibleOrigin.x = 150 further down, which is also the width of each side bar.
  visibleSize = wide ? engine::Size(1363, 768) : director->getVisibleSize();
  visibleRect = engine::Rect(director->getVisibleOrigin(), visibleSize);

  topLayer = ZKLayer::create();
  bottomLayer = ZKLayer::create();
  buttonLayer = ZKLayer::create();
  for (ZKLayer* layer : {topLayer, bottomLayer, buttonLayer}) {
    layer->setPosition(Vec2(0, 0));
    // Saves (0, 0) as the resting place. The banner code works out its moves from this saved
    // position, so it has to be stored before the first move.
    layer->saveCurrentPosition();
  }
  addChild(topLayer, kOverlayZ);
  addChild(bottomLayer, kOverlayZ);
  addChild(buttonLayer, kButtonLayerZ);

  visibleOrigin = wide ? Vec2((winSize.width - visibleSize.width) * 0.5f, 0) : director->getVisibleOrigin();

  const int game = getGameNumber();
  // This scene gets only a back key that asks the host to quit. Menu, back button, preview and
  // spacer stay null here, which is why the methods using them check first.
  if (game == kGameNumberP041) {
    addChild(TQToolbar::createBackKey([] { ZKUtils::callaction_void(HostAction::QuitRequest, ""); }));
    return true;
  }
  // The hub has the popup menu in place of a back button, and no back key is created for it here.
  if (game == kGameNumberP031) initPopupMenu();
  else initBackButton();
  initSnapshot();
  if (isBannerAtBottom(game)) initAdsBannerBottom();
  else initAdsBanner();
  if (game == 8) initNextButton();
  return true;
}

namespace {
// Static, so the name is still there after the failed scene has been freed; Loading reads it for
// the text of the error screen.
std::string& failedLayout() {
  static std::string file;
  return file;
}
}  // namespace

const std::string& PBase::lastFailedLayout() { return failedLayout(); }

void PBase::initSceneJson(const std::string& file) {
  // The first layout loaded stays; a later call with another file changes nothing.
  if (sceneJson) return;
  sceneJson = ZKLayerJson::create(file);
  if (!sceneJson) {
    // The reader logged why; the scene cannot be built without it.
    engine::log(engine::LogPriority::Error, "ZKUtils", "%s: %s", "initSceneJson",
                ("the scene layout " + file + " could not be loaded").c_str());
    failedLayout() = file;
    return;
  }
  sceneJson->ignoreAnchorPointForPosition(false);
  sceneJson->setAnchorPoint(Vec2(0.5f, 0.5f));
  sceneJson->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
  addChild(sceneJson, 1);
  sceneJson->saveCurrentProperties();
  // The loading screen's bars go away with it, so each scene with a layout brings its own.
  if (Common::isWideScreenDevice()) Loading::addSideBars(this, visibleOrigin.x, winSize.height);
}

// --- Back button and back key ---

void PBase::initBackButton() {
  backButton = ZKButton::create("button/back.png");
  if (backButton) {
    const engine::Size size = backButton->getContentSize();
    backButton->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The anchor is the centre, so half the size is added to leave a gap of 10 units to the left
    // and top edges: an 80-wide button with the origin at 0 is placed at x = 50.
    backButton->setPosition(Vec2(visibleOrigin.x + size.width / 2 + 10, visibleRect.getMaxY() - 10 - size.height / 2));
    backButton->setTag(3103);
    backButton->setClickAniType(ZKButton::ClickAniSquash);
    backButton->noClickMoveEffect();
    backButton->setOnClick([this](Node*, ZKTouchEvent*) { backRequested(); });
    buttonLayer->addChild(backButton, 1000);
    backButton->saveCurrentProperties();
  }
  // Added even when the button's picture could not be loaded, so the key still leads out of the
  // scene.
  buttonLayer->addChild(TQToolbar::createBackKey([this] { backRequested(); }));
}

// Both the button and the key come through here, so the check below holds for either.
void PBase::backRequested() {
  // The result of a finished game is only left through the result dialog.
  if (gameFinished) return;
  onBackClick();
}

void PBase::onBackClick() {
  // Drops a second request that follows too soon, before any sound or refresh is triggered.
  if (!ZKUtils::canClick("back", 500)) return;
  Common::sound.finishAllTracked();
  ZKUtils::stopAllEffect();
  // Played after the other sounds have been stopped; the other way round the click itself would be
  // cut off.
  Common::sound.play("Common:button");
  const int game = getGameNumber();
  // The reason passed on depends on the number: 1 and 2 report a return from the ticket, 3 to 23 a
  // return from a game. Higher numbers refresh nothing. It happens before the switch, so the hub
  // is built after the refresh.
  if (inRange(game, 1, 2)) GameManager::getInstance()->refreshGameInfoNew(kGameRefreshBackFromTicket);
  else if (inRange(game, 3, 23)) GameManager::getInstance()->refreshGameInfoNew(kGameRefreshBackFromGame);
  Loading::gotoScene(kGameNumberP031, nullptr);
}

// --- Popup menu (hub) ---

void PBase::initPopupMenu() {
  if (popupMenu) return;
  // One handler serves the whole menu and tells the buttons apart by tag; a tag changed below must
  // be changed in onPopupMenuClick as well.
  popupMenu = TQPopupMenu::create([this](Node* node, ZKTouchEvent* event) { onPopupMenuClick(node, event); });
  if (!popupMenu) return;
  popupMenu->setAutoCloseMenu(true);
  // Accepts null, so a button that could not be created is passed over and the rest of the menu
  // still gets built.
  auto pressLook = [](ZKButton* button) {
    if (!button) return;
    button->setClickAniType(ZKButton::ClickAniSquash);
    button->noClickMoveEffect();
  };
  pressLook(popupMenu->setMainButton("button/menu.png", visibleOrigin.x + 60, visibleRect.getMaxY() - 60, 3101, 1,
                                     nullptr, nullptr, 100, 0));
  pressLook(popupMenu->addHorizontalButton("button/home.png", 3105, 1, nullptr, nullptr, 0));
  pressLook(popupMenu->addVerticalButton("button/music_on.png", 3102, 1, nullptr, nullptr, 0));
  pressLook(popupMenu->addVerticalButton("button/camera.png", 109, 1, nullptr, nullptr, 0));
  const std::string store = ZKUtils::getPlatformStoreName();
  // For these stores and this channel the menu is built without the rating button.
  const bool noRating = store == "Huawei_InTouch" || store == "Huawei_Store" || store == "China_Telecom" ||
                        store == "review" || ZKUtils::getVessaChannel() == "XIAOMI";
  if (!noRating) pressLook(popupMenu->addVerticalButton("button/rate.png", 111, 1, nullptr, nullptr, 0));
  if (ZKUtils::isMoreGameEnabled())
    pressLook(popupMenu->setVerticalMoreGameButton("button/moregame.png", 125, 1, nullptr, nullptr, 0, 0));
  popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
  popupMenu->saveCurrentPosition();
  // Placed in topLayer, so the menu moves down with it when a banner appears at the top.
  topLayer->addChild(popupMenu, 1000);
}

void PBase::onPopupMenuClick(Node* node, ZKTouchEvent*) {
  if (!node) return;
  switch (node->getTag()) {
    case 109:
      // The check keeps a quick second tap from starting another capture.
      if (ZKUtils::canClick("camera", 2000)) showSnapshot(nullptr);
      break;
    case 111:
      showInfoDialog();
      break;
    case 125:
      ZKUtils::showMoreGameDialog(commonRow("Google:THIS_APP_ID"), kMoreGamesLink);
      break;
    case 3101:
      Common::sound.play("Common:button");
      break;
    case 3103:
      Common::sound.play("Common:button");
      Loading::gotoScene(kGameNumberP031, nullptr);
      break;
    case 3105:
      Common::sound.play("Common:button");
      Loading::gotoScene(kGameNumberP041, nullptr);
      break;
    default:
      break;  // the music button switches itself
  }
}

// --- Photo preview ---

void PBase::initSnapshot() {
  if (snapshotLayer) return;
  snapshotLayer = TQSnapshotLayer::create([this](Node* node, ZKTouchEvent* event) { onSnapshotClick(node, event); });
  if (!snapshotLayer) return;
  // onSnapshotClick switches on the tags 3104, 104, 102 and 110 given here, so both places must be
  // kept in step.
  snapshotLayer->addButton("button/snapshot/close.png", 3104, 1, 0, 0, nullptr, nullptr, 0);
  snapshotLayer->addButton("button/snapshot/facebook.png", 104, TO_SCALE_HEIGHT * 0.8f, 0, 0, "_", "selected", 0);
  snapshotLayer->addButton("button/snapshot/email.png", 102, TO_SCALE_HEIGHT * 0.7f, 0, 0, "_", "selected", 0);
  snapshotLayer->addButton("button/snapshot/photos.png", 110, TO_SCALE_HEIGHT * 0.7f, 0, 0, "_", "selected", 0);
  addChild(snapshotLayer, kSnapshotZ);
}

// With null the scene itself is photographed. With a file, that picture is laid over the scene for
// the capture and its bounds are passed on as the area. Picture and icon are on stage only around
// the snapShow call.
void PBase::showSnapshot(const char* file) {
  onSnapshotBefore();
  Common::sound.play("Common:camera");
  engine::Rect area;
  engine::Sprite* picture = nullptr;
  if (file) {
    picture = engine::Sprite::create(file);
    if (picture && picture->getContentSize().width > 0) {
      // Fills the width of the visible area and keeps the proportions: a 2726-wide picture on 1363
      // units is scaled by 0.5.
      picture->setScale(visibleSize.width / picture->getContentSize().width);
      picture->setAnchorPoint(Vec2(0, 0));
      picture->setPosition(visibleOrigin);
      addChild(picture, kSnapshotZ);
      area = picture->getBoundingBox();
    }
  }
  // Added just for the capture, so the icon appears in the photo but not in the running scene.
  engine::Sprite* icon = engine::Sprite::create("appIcon.png");
  if (icon) {
    icon->setScale(TO_SCALE_HEIGHT);
    icon->setAnchorPoint(Vec2(1, 0));
    icon->setPosition(Vec2(visibleRect.getMaxX() - 20, visibleOrigin.y + 20));
    addChild(icon, kSnapshotZ);
  }
  if (snapshotLayer) snapshotLayer->snapShow(this, area, file == nullptr, true);
  if (icon) icon->removeFromParent();
  if (picture) {
    picture->removeFromParent();
    // Drops the cached texture as well; otherwise a file rewritten under the same name could come
    // back with its old content.
    engine::TextureCache::getInstance()->removeTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename(file));
  }
  onSnapshotAfter();
}

void PBase::onSnapshotClick(Node* node, ZKTouchEvent*) {
  if (!node) return;
  switch (node->getTag()) {
    case 102: {
      Common::sound.play("Common:button");
      const std::string pattern = commonRow("Google:EMAIL_SHARE");
      const std::string link = commonRow("Google:THIS_APP_STORE_URL_LONG");
      std::string text = pattern;
      const size_t at = pattern.find("%s");
      // Puts the store link in place of the first "%s": "Look: %s!" becomes "Look: " + link + "!".
      // A text without the placeholder is sent as it is, without the link.
      if (at != std::string::npos) text = pattern.substr(0, at) + link + pattern.substr(at + 2);
      const std::string path = ZKUtils::saveLastScreenShot(true, true);
      ZKUtils::callaction_void(HostAction::SendEMail, text + path);
      break;
    }
    case 104: {
      Common::sound.play("Common:button");
      const std::string path = ZKUtils::saveLastScreenShot(true, true);
      ZKUtils::sharePhoto(path, "", kSocialAppId);
      break;
    }
    case 110:
      if (!ZKUtils::canClick("photos", 2000)) break;
      Common::sound.play("Common:button");
      ZKUtils::saveLastScreenShotToSystemAlbum("PoppyJamboree", true, false);
      break;
    case 3104:
      Common::sound.play("Common:close");
      onSnapshotClosed();
      break;
    default:
      break;
  }
}

// What is hidden here stays hidden while the preview is open; the close button brings it back
// through onSnapshotClosed, not the end of showSnapshot. A new element hidden here needs its
// counterpart there.
void PBase::onSnapshotBefore() {
  if (popupMenu) popupMenu->setVisible(false);
  if (adsBannerSpacer) adsBannerSpacer->setVisible(false);
  topLayer->setVisible(false);
  ZKUtils::hideAds();
  refreshAdBanner(0);
}

void PBase::onSnapshotClosed() {
  if (popupMenu) popupMenu->setVisible(true);
  if (adsBannerSpacer) adsBannerSpacer->setVisible(true);
  topLayer->setVisible(true);
  // Asks for the ads again after onSnapshotBefore hid them; the repeating refresh then moves the
  // layers once the banner is visible.
  showGameAds();
  Common::showChartBoost(ZKChartboostLocationPhotoPreviewClosed, true, false);
}

// --- Info dialog ---

void PBase::showInfoDialog() {
  Common::sound.play("Common:popup");
  ZKLayerJson* layout = ZKLayerJson::create("infoDialog/infoDialog.json");
  if (!layout) return;
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(Vec2(0.5f, 0.5f));
  layout->setPosition(Vec2(winSize.width / 2, winSize.height / 2));
  const std::string channel = ZKUtils::getVessaChannel();
  if (Node* likeUs = layout->getSubNode("likeUs"))
    if (channel == "VIVO" || channel == "OPPO" || channel == "HUAWEI_GAME") likeUs->setVisible(false);
  if (Node* close = layout->getSubNode("close")) close->setTag(3103);
  for (const char* name : {"close", "likeUs", "contactUs", "rateUs"}) {
    // Each handler keeps its own copy of the name, by which onInfoDialogClick tells the four nodes
    // apart. A node renamed in the layout has to be renamed here and there.
    const std::string key = name;
    layout->setSubNodeOnClick(key, [this, key](Node*, ZKTouchEvent*) { onInfoDialogClick(key); }, 2, 0, true);
  }
  infoDialog = TQModalDialog::create(layout, true);
  // The dialog is added to the running scene and not to this layer, so it is a sibling of the game
  // scene and not one of its children.
  engine::Scene* scene = Director::getInstance()->getRunningScene();
  if (!infoDialog || !scene) return;
  scene->addChild(infoDialog);
  infoDialog->show(1);
}

void PBase::onInfoDialogClick(const std::string& name) {
  if (name == "close") {
    Common::sound.play("Common:close");
    if (infoDialog) infoDialog->close(-1);
    // Cleared so that another click on "close" finds no dialog to close a second time.
    infoDialog = nullptr;
    return;
  }
  Common::sound.play("Common:button");
  if (name == "likeUs") {
    const bool chinese = ConfigLanguageSetting::instance()->getCurLanguageName() == "Chinese";
    ZKUtils::openURL(chinese ? kSocialPageChinese : kSocialPage);
  } else if (name == "contactUs") {
    // The host supplies the app version, which is added to the end of the configured feedback
    // text.
    ZKUtils::callaction_void(HostAction::SendEMail, commonRow("Google:EMAIL_FEEDBACK") +
                                                        ZKUtils::callaction_retstr(HostAction::GetAppVersion, ""));
  } else if (name == "rateUs") {
    ZKUtils::promptForRating(nullptr, "If you like this game please rate it to keep free updates coming. Thanks!",
                             commonRow("Google:THIS_APP_STORE_URL"), false);
  }
}

// --- Banner spacer ---

void PBase::initAdsBanner() {
  // At most one spacer exists per scene, and none with ads disabled; the refresh methods return
  // early without one.
  if (adsBannerSpacer || ZKUtils::isAdsDisabled()) return;
  const float h = Common::getAdsSize().height;
  adsBannerSpacer = engine::LayerColor::create(engine::Color4B(110, 110, 110, 125), winSize.width, h);
  adsBannerSpacer->ignoreAnchorPointForPosition(false);
  adsBannerSpacer->setAnchorPoint(Vec2(0, 1));
  // Parked out of sight. The anchor is the top left corner, so with a height of 90 and a visible
  // top of 768 the spacer reaches from 773 to 863.
  adsBannerSpacer->setPosition(Vec2(0, visibleRect.getMaxY() + h + 5));
  addChild(adsBannerSpacer, kSpacerZ);
  isAdsBannerShown = false;
  // A duration of 0 puts things in place at once if an ad is already visible as the scene is
  // built.
  refreshAdBanner(0);
  // Polls for changes in the ad's visibility. The action runs on the scene, not on the spacer or
  // the layers, because the refresh stops all of their actions. A move takes as long as one
  // interval, so it is about done by the next poll.
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(kBannerRefreshSeconds),
      engine::CallFunc::create([this] { refreshAdBanner(kBannerRefreshSeconds); }), nullptr)));
}

void PBase::initAdsBannerBottom() {
  if (adsBannerSpacer || ZKUtils::isAdsDisabled()) return;
  const float h = Common::getAdsSize().height;
  adsBannerSpacer = engine::LayerColor::create(engine::Color4B(110, 110, 110, 125), winSize.width, h);
  adsBannerSpacer->ignoreAnchorPointForPosition(false);
  adsBannerSpacer->setAnchorPoint(Vec2(0, 0));
  // The mirror image of the top variant: anchored at the lower left corner, a spacer of height 90
  // waits between -95 and -5.
  adsBannerSpacer->setPosition(Vec2(0, -h - 5));
  addChild(adsBannerSpacer, kSpacerZ);
  isAdsBannerShown = false;
  refreshAdBannerBottom(0);
  runAction(engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(kBannerRefreshSeconds),
      engine::CallFunc::create([this] { refreshAdBannerBottom(kBannerRefreshSeconds); }), nullptr)));
}

// Acts only when the ad's visibility differs from isAdsBannerShown. Without that memory each poll
// would start the same move again. t is the length of the moves in seconds.
void PBase::refreshAdBanner(float t) {
  if (!adsBannerSpacer) return;
  // A last position of -1 is taken as an ad at the top edge; other values lead to the bottom
  // branch.
  const bool atTop = ZKUtils::getAdsLastPosY() == -1;
  const float h = adsBannerSpacer->getContentSize().height;
  const float top = visibleRect.getMaxY();
  const float bottom = visibleRect.getMinY();
  const bool visible = ZKUtils::isAdsReallyVisible();
  if (visible && !isAdsBannerShown) {
    isAdsBannerShown = true;
    // Ends moves still under way, so that an earlier one does not pull a node elsewhere while the
    // new one runs.
    for (Node* node : {static_cast<Node*>(adsBannerSpacer), static_cast<Node*>(topLayer),
                       static_cast<Node*>(buttonLayer), static_cast<Node*>(bottomLayer)})
      node->stopAllActions();
    if (atTop) {
      adsBannerSpacer->setPosition(Vec2(0, top + h + 5));
      adsBannerSpacer->runAction(engine::MoveTo::create(t, Vec2(0, top)));
      // Reckoned from the saved position and not from the current one, so repeated showing and
      // hiding cannot add up to a drift. With a height of 90 the top layer and the buttons go down
      // by 100.
      const Vec2 lowered = topLayer->getSavedPosition() - Vec2(0, h + 10);
      topLayer->runAction(engine::MoveTo::create(t, lowered));
      buttonLayer->runAction(engine::MoveTo::create(t, lowered));
    } else {
      // The anchor is still the top left corner: the spacer starts 5 units below the visible area
      // and rises until its lower edge meets the bottom.
      adsBannerSpacer->setPosition(Vec2(0, bottom - 5));
      adsBannerSpacer->runAction(engine::MoveTo::create(t, Vec2(0, bottom + h)));
      bottomLayer->runAction(engine::MoveTo::create(t, bottomLayer->getSavedPosition() + Vec2(0, h + 10)));
    }
  } else if (!visible && isAdsBannerShown) {
    isAdsBannerShown = false;
    adsBannerSpacer->runAction(engine::MoveTo::create(t, atTop ? Vec2(0, top + h + 5) : Vec2(0, bottom - 5)));
    // All three layers are sent home whichever side the ad was on; for a layer that was not moved
    // this changes nothing.
    topLayer->runAction(engine::MoveTo::create(t, topLayer->getSavedPosition()));
    buttonLayer->runAction(engine::MoveTo::create(t, buttonLayer->getSavedPosition()));
    bottomLayer->runAction(engine::MoveTo::create(t, bottomLayer->getSavedPosition()));
  }
}

// The bottom variant follows the same change-only rule, but only bottomLayer gives way, by the
// height plus 5; the top layer and the buttons stay where they are.
void PBase::refreshAdBannerBottom(float t) {
  if (!adsBannerSpacer) return;
  const float h = adsBannerSpacer->getContentSize().height;
  const bool visible = ZKUtils::isAdsReallyVisible();
  if (visible && !isAdsBannerShown) {
    isAdsBannerShown = true;
    adsBannerSpacer->stopAllActions();
    bottomLayer->stopAllActions();
    adsBannerSpacer->runAction(engine::MoveTo::create(t, Vec2(0, 0)));
    bottomLayer->runAction(engine::MoveTo::create(t, bottomLayer->getSavedPosition() + Vec2(0, h + 5)));
  } else if (!visible && isAdsBannerShown) {
    isAdsBannerShown = false;
    adsBannerSpacer->stopAllActions();
    bottomLayer->stopAllActions();
    adsBannerSpacer->runAction(engine::MoveTo::create(t, Vec2(0, -Common::getAdsSize().height - 5)));
    bottomLayer->runAction(engine::MoveTo::create(t, bottomLayer->getSavedPosition()));
  }
}

void PBase::showGameAds() {
  const int game = getGameNumber();
  if (game == kGameNumberP041) return;
  // showAds gets the opposite of the bottom test: true for scenes with the banner at the top.
  Common::showAds(!isBannerAtBottom(game));
}

// --- Shown ---

void PBase::onEnterTransitionDidFinish() {
  ZKLayer::onEnterTransitionDidFinish();
  showGameAds();
  playGameBgMusic();
  // Clears out what the scene before left in the caches, a moment after the fade. The function
  // holds nothing of this scene.
  runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::CallFunc::create([] {
    ZKSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    Director::getInstance()->purgeCachedData();
  }), nullptr));
  // A scene opened with data is not counted, nor is any play before the first day is over. A third
  // counted play raises the counter to 3, and the next trip to the hub shows the interstitial.
  if (Common::checkIsSetupMoreThanOneDay() && !sceneData) {
    if (const char* key = getPlayCounterKey(getGameNumber())) {
      engine::UserDefault* store = engine::UserDefault::getInstance();
      store->setIntegerForKey(key, store->getIntegerForKey(key, 0) + 1);
    }
  }
}

void PBase::playGameBgMusic() {
  const int game = getGameNumber();
  // These two stop the music outright. For other numbers without a key, whatever is playing is
  // left alone.
  if (game == 7 || game == 10) {
    ZKUtils::stopBackgroundMusic();
    return;
  }
  if (const char* key = getMusicKey(game)) Common::sound.playBackgroundMusic(key);
}

// --- End of a game ---

void PBase::playCheer(const Vec2& position) { PoppyUtils::playParticleInNode(this, "particles/cheer1.plist", position); }

// Closes the game in stages: cheers within the first second, finish music in place of the
// background music, then the result dialog after 2 s. gameFinished is set first, so back requests
// and further results are ignored meanwhile.
void PBase::finishGame(int stars, const std::map<std::string, int>& counters, const engine::ValueMap& extra) {
  if (gameFinished) {
    logLine("finishGame", "the game has finished already; the second result is dropped");
    return;
  }
  gameFinished = true;
  const int grouped = groupGameNumber(getGameNumber());

  playCheer(Vec2(900, 600));
  // Together with the burst above these cover four spots around the screen, and the last one lies
  // at the centre of the 1363 x 768 area.
  const std::pair<float, Vec2> later[] = {{0.2f, Vec2(900, 150)}, {0.4f, Vec2(450, 600)}, {0.8f, Vec2(450, 150)},
                                          {1.0f, Vec2(681, 384)}};
  for (const auto& [delay, position] : later) {
    // The lambda takes this copy, because the list is gone by the time the delayed bursts fire.
    const Vec2 at = position;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFunc::create([this, at] { playCheer(at); }), nullptr));
  }

  ZKUtils::pauseBackgroundMusic();
  const int finishId = Common::sound.play("BGM:finish");
  if (finishId >= 0) {
    // The callback holds nothing of the scene, so it can still resume the music after the player
    // has moved on.
    engine::AudioEngine::setFinishCallback(finishId, [](int, const std::string&) { ZKUtils::resumeBackgroundMusic(); });
  } else {
    ZKUtils::resumeBackgroundMusic();  // no finish music: nothing would ever resume the music
  }

  // Takes input away from the layout during the 2 s before the dialog, so the finished game cannot
  // be played on.
  if (sceneJson) sceneJson->setEnabled(false, true);
  ZKUtils::hideAds();

  // stars, counters and extra are copied into the action, since the caller's references need not
  // last that long.
  runAction(engine::Sequence::create(
      engine::DelayTime::create(2.0f), engine::CallFunc::create([this, stars, counters, grouped, extra] {
        P034* dialog = P034::create(stars, counters, static_cast<GameNumber>(grouped), extra);
        if (!dialog || !dialog->show(this, buttonLayer->getLocalZOrder() + 1)) {
          // Without the dialog the back button is the only way out again.
          logLine("finishGame", "the result dialog cannot be shown");
          gameFinished = false;
        }
      }),
      nullptr));
}

// --- Count-down ---

void PBase::countDownAction() {
  // Runs as a chain of calls whose state is the sprite's tag: no sprite shows 3, tag 3 shows 2,
  // tag 2 shows 1 and tag 1 shows "go". Each number schedules the next call itself.
  Node* parent = sceneJson ? static_cast<Node*>(sceneJson) : this;
  if (!countDownSprite) {
    countDownSprite = ZKSprite::create("game/p000_general/countDown/3.png");
    if (!countDownSprite) {
      // Without the picture the count is skipped, but the finish hook still runs, so a game
      // waiting for it can start.
      onCountDownActionFinish();
      return;
    }
    countDownSprite->setTag(3);
    // The parent may be the layout, which has its own anchor and position, so the window's centre
    // is converted into its coordinates.
    countDownSprite->setPosition(parent->convertToNodeSpace(Vec2(winSize.width / 2, winSize.height / 2)));
    parent->addChild(countDownSprite, 999);
    Common::sound.play("Common:countdown");
  } else {
    const int n = countDownSprite->getTag();
    if (n > 1) {
      countDownSprite->loadSpriteTexture(ZKUtils::stringAddInt("game/p000_general/countDown/", n - 1, 1) + ".png",
                                         false, true);
      countDownSprite->setTag(n - 1);
    } else {
      countDownSprite->loadSpriteTexture("game/p000_general/countDown/go.png", false, true);
      const float d = InteractiveAnimation::show(countDownSprite, kTQAniTypeShowShrinkIn, 0, 1.0f, 0.3f, nullptr, nullptr);
      countDownSprite->runAction(
          engine::Sequence::create(engine::DelayTime::create(d + 0.6f), engine::Hide::create(), nullptr));
      // Called as "go" appears, not after it has gone; the picture fades out of the way while the
      // game is already running.
      onCountDownActionFinish();
      return;
    }
  }
  // The wait is the animation's own length plus 0.6 s: if show returns 0.3, the next number comes
  // after 0.9 s.
  const float d = InteractiveAnimation::show(countDownSprite, kTQAniTypeShowShrinkIn, 0, 1.0f, 0.3f, nullptr, nullptr);
  countDownSprite->runAction(engine::Sequence::create(engine::DelayTime::create(d + 0.6f), engine::Hide::create(),
                                                      engine::CallFunc::create([this] { countDownAction(); }), nullptr));
}

// --- Next button (carousel decoration) ---

void PBase::initNextButton() {
  if (nextButton) return;
  nextButton = ZKButton::create("button/next.png");
  if (!nextButton) return;
  const engine::Size size = nextButton->getContentSize();
  // The anchor is also the point about which showNextButton swings the button. 0.3 of the height
  // lies above it, which is why the position subtracts that share to leave 10 units to the
  // window's top.
  nextButton->setAnchorPoint(Vec2(0.5f, 0.7f));
  nextButton->setPosition(Vec2(winSize.width - size.width / 2 - visibleOrigin.x - 10,
                               winSize.height - 0.3f * size.height - 10));
  nextButton->setOnClick([this](Node* node, ZKTouchEvent* event) { onNextButtonClick(node, event); });
  // Stays hidden until showNextButton; the position saved below is the base for both the entry and
  // the exit.
  nextButton->setVisible(false);
  nextButton->setClickAniType(ZKButton::ClickAniSquash);
  nextButton->noClickMoveEffect();
  buttonLayer->addChild(nextButton, 6);
  nextButton->saveCurrentPosition();
}

void PBase::showNextButton() {
  if (!nextButton) return;
  // Both must hold to count as shown: hideNextButton disables the button at once while it is still
  // visible, and a show request in that moment has to go through.
  if (nextButton->isVisible() && nextButton->isEnabled()) return;
  if (!ZKUtils::canClick("nextShow", 500)) return;
  nextButton->setEnabled(true, true);
  nextButton->stopAllActions();
  const Vec2 saved = nextButton->getSavedPosition();
  auto* swing = engine::Sequence::create(engine::RotateTo::create(0.2f, 10), engine::RotateTo::create(0.4f, -10),
                                         engine::RotateTo::create(0.2f, 0), nullptr);
  // Drops in from 300 above, overshoots by 10, settles and swings twice. That is 0.2 + 0.1 + 2 x
  // 0.8 = 1.9 s in all.
  nextButton->runAction(engine::Sequence::create(engine::Place::create(saved + Vec2(0, 300)), engine::Show::create(),
                                                 engine::MoveTo::create(0.2f, saved - Vec2(0, 10)),
                                                 engine::MoveTo::create(0.1f, saved), engine::Repeat::create(swing, 2),
                                                 nullptr));
}

void PBase::hideNextButton() {
  if (!nextButton) return;
  nextButton->stopAllActions();
  // Stopping the actions may catch the swing halfway, so the tilt is undone before the button
  // leaves.
  nextButton->setRotation(0);
  // Disabled before the slide and not after it, so a tap on the departing button has no effect.
  nextButton->setEnabled(false, true);
  nextButton->runAction(engine::Sequence::create(
      engine::MoveTo::create(0.2f, nextButton->getSavedPosition() + Vec2(0, 400)), engine::Hide::create(), nullptr));
}

void PBase::onNextButtonClick(Node*, ZKTouchEvent*) { Common::sound.play("Common:button"); }

// --- Leaving ---

void PBase::onExit() {
  ZKLayer::onExit();
  // Takes back what showGameAds asked for; the next game scene decides for itself when its own
  // fade has finished.
  ZKUtils::hideAds();
}
