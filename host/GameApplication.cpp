/*
 * Runs the application's life cycle: launch, going to the background and coming back. Launch is a
 * fixed sequence in which each stage prepares the next: the view and its resolution, the scale
 * factors taken from them, the language and its search path, then the first scene, and last the
 * host services and sounds. The two later hooks share a time stamp and a flag, from which the
 * return decides whether the player was away long enough for a new session.
 */
#include "host/GameApplication.h"

#include <string>
#include <utility>

#include "config/ConfigLanguageSetting.h"
#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "engine/scene/Scene.h"
#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"

namespace {

const char* const kTag = "ZKUtils";
constexpr float kDesignWidth = 1363.0f;
constexpr float kDesignHeight = 768.0f;

// The engine's system language as the game numbers it.
GameLanguage systemLanguage() {
  const engine::Application* app = engine::Application::getInstance();
  // Without an application object the language is taken as English.
  switch (app ? app->getCurrentLanguage() : engine::LanguageType::ENGLISH) {
    case engine::LanguageType::ENGLISH: return kGameLanguageEnglish;
    case engine::LanguageType::CHINESE: return kGameLanguageChinese;
    case engine::LanguageType::FRENCH: return kGameLanguageFrench;
    case engine::LanguageType::ITALIAN: return kGameLanguageItalian;
    case engine::LanguageType::GERMAN: return kGameLanguageGerman;
    case engine::LanguageType::SPANISH: return kGameLanguageSpanish;
    case engine::LanguageType::RUSSIAN: return kGameLanguageRussian;
    case engine::LanguageType::KOREAN: return kGameLanguageKorean;
    case engine::LanguageType::JAPANESE: return kGameLanguageJapanese;
    case engine::LanguageType::PORTUGUESE: return kGameLanguagePortuguese;
    case engine::LanguageType::ARABIC: return kGameLanguageArabic;
    // Dutch leaves the switch and gets the default language.
    case engine::LanguageType::DUTCH: break;
  }
  return kGameLanguageDefault;
}

// The more-games dialog's reports, as posted by the host bridge (a plain text).
void onMoreGameEvent(engine::EventCustom* event) {
  const char* what = static_cast<const char*>(event->getUserData());
  // A std::string must not be built from null, so a report without text ends here. A text matching
  // none of the three words plays nothing.
  if (!what) return;
  const std::string text = what;
  if (text == "show") sharedSoundPlayer().play("Common:popup");
  else if (text == "close") sharedSoundPlayer().play("Common:close");
  else if (text == "selected") sharedSoundPlayer().play("Common:button");
}

}  // namespace

GameApplication::GameApplication(GameHooks hooks) : _hooks(std::move(hooks)) {}

GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() { engine::GLView::setGLContextAttrs(engine::GLContextAttrs{8, 8, 8, 8, 24, 8}); }

bool GameApplication::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  _backgroundTime = ZKUtils::millisecond();
  _inBackground = false;

  engine::GLView* view = director->getOpenGLView();
  // A view already set on the director is kept. Otherwise a headless GL view is tried first, and
  // the plain headless one only if that yields null.
  if (!view) {
    const engine::Size frame(kDesignWidth, kDesignHeight);
    view = engine::HeadlessGLView::create(frame, "Vessa Game");
    if (!view) view = engine::HeadlessView::create(frame, "Vessa Game");
    director->setOpenGLView(view);
  }
  director->setProjection(engine::Director::Projection::_2D);

  // Asked while no design resolution exists, so the window size is still the screen's.
  const bool wide = _hooks.isWideScreenDevice && _hooks.isWideScreenDevice();
  view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                wide ? engine::ResolutionPolicy::FIXED_HEIGHT : engine::ResolutionPolicy::NO_BORDER);
  engine::Size visible = director->getVisibleSize();
  // With FIXED_HEIGHT the visible width follows the screen's shape, so the factors below are taken
  // from the plain design size instead.
  if (wide) visible = engine::Size(kDesignWidth, kDesignHeight);
  const engine::Size frame = view->getFrameSize();
  if (frame.width > 0 && frame.height > 0) {
    // Design units per frame pixel: a 2726 x 1536 frame showing 1363 x 768 gives 0.5 both ways.
    // The test above prevents a division by zero and then leaves both factors as they were.
    TO_SCALE_WIDTH = visible.width / frame.width;
    TO_SCALE_HEIGHT = visible.height / frame.height;
  }

  ConfigLanguageSetting::setSystemLanguageQuery(systemLanguage);
  ConfigLanguageSetting* language = ConfigLanguageSetting::instance();
  language->setCurLanguage(kGameLanguageChinese);
  // The language is read back, so the folder is added only if the setting took effect.
  if (language->getCurLanguage() == kGameLanguageChinese) engine::FileUtils::getInstance()->addSearchPath("zh-cn/", true);

  const std::string store = ZKUtils::getPlatformStoreName();
  if (store == "China_Telecom" || store == "review") ZKUtils::setAdsDisabled(true);

  director->setDisplayStats(false);
  director->setAnimationInterval(1.0 / 60.0);

  // Called once resolution, scale factors and search path are set, so a scene that measures or
  // loads while being created finds them ready. The common sounds are not loaded yet at this
  // point.
  engine::Scene* first = _hooks.createFirstScene ? _hooks.createFirstScene() : nullptr;
  if (!first) {
    engine::log(engine::LogPriority::Debug, kTag, "%s: %s", "applicationDidFinishLaunching",
                "no first scene from the game: running a placeholder");
    first = engine::Scene::create();
  }
  director->runWithScene(first);

  ZKUtils::start();
  ZKUtils::randomize();
  _sessionTimer.sessionStart();
  if (_hooks.loadCommonEffect) _hooks.loadCommonEffect();
  ZKUtils::setMoreGameEventCallbackEnabled();
  director->getEventDispatcher()->addCustomEventListener("tqMoreGameEvent", onMoreGameEvent);

  engine::log(engine::LogPriority::Debug, kTag, "%s: %s", "applicationDidFinishLaunching", "-- APP TARGET Google --");
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  ZKUtils::pauseSound3x();
  _backgroundTime = ZKUtils::millisecond();
  _inBackground = true;
}

void GameApplication::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  ZKUtils::resumeSound();
  // Copied before the flag is cleared, because the test below needs the old value.
  const bool wasAway = _inBackground;
  _inBackground = false;
  // Exactly 30000 ms counts as a long absence, 29999 does not. Without the flag, a foreground with
  // no background before it would be measured from launch.
  if (wasAway && ZKUtils::millisecond() - _backgroundTime >= kLongAbsenceMillis) {
    ZKUtils::showChartboostOnAppResume(true, false, 1);
    _sessionTimer.sessionResume();
    ZKUtils::onAppResume(true);
    // Leaves here so that onAppResume runs once per return, with either true or false.
    return;
  }
  engine::log(engine::LogPriority::Debug, kTag, "%s: %s %d", "applicationWillEnterForeground",
              "session resume less than:", static_cast<int>(kLongAbsenceMillis));
  ZKUtils::onAppResume(false);
}
