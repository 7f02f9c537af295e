/*
 * Turns button clicks and Android key releases into calls on one click callback. Both a tapped
 * button and the back key end in onMenuButtonClick, which settles the music state before the
 * callback runs, so the callback already sees the new mute setting. The back-key switch and the
 * two key times are static, so a key accepted by one toolbar holds off the others.
 */
#include "uikit/TQToolbar.h"

#include "engine/base/Ref.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerKeyboard.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtils.h"
#include "host/HostAction.h"

const char* const TQToolbar::kDefaultMusicOnImage = "button/music_def_on.png";
const char* const TQToolbar::kDefaultMusicOffImage = "button/music_def_off.png";

bool TQToolbar::s_backKeyEnabled = true;
int64_t TQToolbar::s_lastBackKeyTime = 0;
int64_t TQToolbar::s_lastMenuKeyTime = 0;

TQToolbar* TQToolbar::create(ClickCallback callback) {
  auto* toolbar = new TQToolbar();
  if (!toolbar->init(std::move(callback))) {
    // Not yet autoreleased at this point, so a failed init has to delete the object directly.
    delete toolbar;
    return nullptr;
  }
  toolbar->autorelease();
  return toolbar;
}

TQToolbar* TQToolbar::createBackKey(std::function<void()> backKey) {
  TQToolbar* toolbar = create(nullptr);
  if (toolbar) toolbar->setOnBackKey(std::move(backKey));
  return toolbar;
}

bool TQToolbar::init(ClickCallback callback) {
  if (!ZKLayer::init()) return false;
  auto* listener = engine::EventListenerKeyboard::create();
  // The listener dies with this layer, so the raw pointer never outlives it.
  listener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  clickCallback = std::move(callback);
  return true;
}

void TQToolbar::resetForTests() {
  s_backKeyEnabled = true;
  s_lastBackKeyTime = 0;
  s_lastMenuKeyTime = 0;
}

ZKButton* TQToolbar::addButton(const std::string& file, float x, float y, int tag, float scale, const char* suffix,
                               const char* tail, int zOrder, int touchPriority) {
  ZKButton* button = ZKButton::create(file);
  if (!button) return nullptr;
  button->setPosition(engine::Vec2(x, y));
  button->setScale(scale);
  button->setTag(tag);
  button->setSelectedSpriteSuffix(suffix, tail, false);
  button->setTouchSwallowsTouches(true);
  button->setTouchPriority(touchPriority);
  // Reached through the parent, so a button that outlives its toolbar calls nothing stale.
  button->setOnClick([](engine::Node* node, ZKTouchEvent* event) {
    if (auto* toolbar = dynamic_cast<TQToolbar*>(node->getParent())) toolbar->onMenuButtonClick(node, event);
  });
  addChild(button, zOrder);
  return button;
}

// A missing child and a child of another type both come back as null, so callers need a single
// check.
ZKButton* TQToolbar::getButtonByTag(int tag) const { return dynamic_cast<ZKButton*>(getChildByTag(tag)); }

void TQToolbar::onMenuButtonClick(engine::Node* node, ZKTouchEvent* event) {
  // The callback may remove this toolbar; the extra reference keeps it from being destroyed while
  // the method is still running.
  engine::RefPtr<TQToolbar> keepAlive(this);
  if (node && node->getTag() == kTagMusicButton) {
    // The music state alone decides for both: with music on and effects already muted, a click
    // mutes both.
    bool mute = !ZKUtils::getIsBGMusicMute();
    ZKUtils::setIsBGMusicMute(mute);
    ZKUtils::setIsEffectMute(mute);
    musicButtonStatus();
  }
  if (clickCallback) {
    ClickCallback callback = clickCallback;  // the callback may replace itself
    callback(node, event);
  }
}

void TQToolbar::setMusicButtonFile(const std::string& musicOn, const std::string& musicOff) {
  musicOnImage = musicOn;
  musicOffImage = musicOff;
}

void TQToolbar::musicButtonStatus() {
  ZKButton* button = getButtonByTag(kTagMusicButton);
  if (!button) return;
  std::string file;
  if (ZKUtils::getIsBGMusicMute()) {
    file = musicOffImage.empty() ? kDefaultMusicOffImage : musicOffImage;
  } else {
    file = musicOnImage.empty() ? kDefaultMusicOnImage : musicOnImage;
  }
  button->loadSpriteTexture(file, false, true);
}

void TQToolbar::onEnter() {
  ZKLayer::onEnter();
  // The mute setting is global and may have changed while this layer was off the scene, so the
  // picture is refreshed on each entry.
  musicButtonStatus();
}

void TQToolbar::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (!ZKUtils::isVisibleInParent(this)) return;
  if (key == engine::KeyCode::KEY_BACK) {
    onBackKey();
  } else if (key == engine::KeyCode::KEY_MENU) {
    onMenuKey();
  }
}

void TQToolbar::onBackKey() {
  ZKButton* button = getButtonByTag(kTagBackButton);
  if (!button) button = getButtonByTag(kTagBackButton2);
  if (!button) button = getButtonByTag(kTagCloseButton);
  // Returning before the time is stored leaves the key free for a toolbar further back.
  if (!s_backKeyEnabled || (!button && !backKeyFunction)) return;
  const int64_t now = ZKUtils::millisecond();
  // An exact 800 ms gap is still refused: after a key at 1000, one at 1800 is dropped and one at
  // 1801 acts.
  if (now - s_lastBackKeyTime <= kKeyInterval) return;
  s_lastBackKeyTime = now;

  engine::RefPtr<TQToolbar> keepAlive(this);
  // A disabled or hidden button is skipped, yet the key stays used up and the back-key function
  // still runs. When both apply, the button goes first, and keepAlive lets backKeyFunction be read
  // even if that click removed the toolbar.
  if (button && button->isEnabled() && (invisibleBackKey || ZKUtils::isVisibleInParent(button))) {
    onMenuButtonClick(button, nullptr);
  }
  if (backKeyFunction) {
    std::function<void()> backKey = backKeyFunction;  // it may replace itself or end this toolbar
    backKey();
  }
}

void TQToolbar::onMenuKey() {
  // The menu key has its own time, so it can act right after a back key.
  const int64_t now = ZKUtils::millisecond();
  if (now - s_lastMenuKeyTime <= kKeyInterval) return;
  s_lastMenuKeyTime = now;
  ZKUtils::callaction_void(HostAction::QuitRequest, "");
}
