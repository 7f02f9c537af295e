/*
 * Keeps the process-wide application pointer, picks the language and runs the frame loop. The
 * launch must leave a view with the Director, because run fetches it right afterwards and fails
 * without one. Each pass then polls input before it steps the Director, so a frame sees the events
 * that came before it. The language functions share one code table, read in both directions.
 */
#include "engine/platform/Application.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* gInstance = nullptr;
std::optional<LanguageType> gLanguageOverride;

struct LanguageCode {
  const char* code;
  LanguageType type;
};
constexpr LanguageCode kCodes[] = {
    {"en", LanguageType::ENGLISH}, {"zh", LanguageType::CHINESE},  {"fr", LanguageType::FRENCH},
    {"it", LanguageType::ITALIAN}, {"de", LanguageType::GERMAN},   {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},   {"ru", LanguageType::RUSSIAN},  {"ko", LanguageType::KOREAN},
    {"ja", LanguageType::JAPANESE}, {"pt", LanguageType::PORTUGUESE}, {"ar", LanguageType::ARABIC},
};
}  // namespace

Application* Application::getInstance() { return gInstance; }

Application::Application() {
  if (gInstance) log(LogPriority::Warn, "Application", "a second application replaces the first");
  gInstance = this;
}

Application::~Application() {
  // A newer instance may have taken the pointer, and destroying the older one must not clear it.
  if (gInstance == this) gInstance = nullptr;
}

void Application::setLanguageOverride(std::optional<LanguageType> language) { gLanguageOverride = language; }

LanguageType Application::languageFromLocale(const std::string& locale) {
  // Two characters decide: "zh_CN.UTF-8" becomes "zh", while the plain locale "C" matches no entry
  // and gives ENGLISH.
  std::string code = locale.substr(0, 2);
  for (auto& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& entry : kCodes)
    if (code == entry.code) return entry.type;
  return LanguageType::ENGLISH;
}

LanguageType Application::getCurrentLanguage() const {
  if (gLanguageOverride) return *gLanguageOverride;
  const char* lang = std::getenv("LANG");
  return lang ? languageFromLocale(lang) : LanguageType::ENGLISH;
}

std::string Application::getCurrentLanguageCode() const {
  LanguageType type = getCurrentLanguage();
  for (const auto& entry : kCodes)
    if (entry.type == type) return entry.code;
  return "en";
}

int Application::run(int maxFrames) {
  initGLContextAttrs();
  if (!applicationDidFinishLaunching()) return 1;
  Director* director = Director::getInstance();
  RefPtr<GLView> view(director->getOpenGLView());
  if (!view) {
    log(LogPriority::Error, "Application", "no view after launching");
    return 1;
  }
  // A limit of 0 still launches, then returns 0 without running a frame.
  for (int frame = 0; maxFrames < 0 || frame < maxFrames; ++frame) {
    if (view->windowShouldClose() || director->isEnded()) break;
    view->pollEvents();
    const double interval = director->getAnimationInterval();
    // On the virtual clock the frame is given exactly one interval and nothing sleeps, so a run
    // goes as fast as its work allows.
    if (Clock::isVirtual()) {
      director->stepFrames(1, static_cast<float>(interval));
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    director->mainLoop();
    // The deadline counts from the start of the frame, so work time is not added to the wait: at
    // 1/60 s, 10 ms of work leaves about 6.7 ms of sleep, and a frame that overruns does not
    // sleep.
    std::this_thread::sleep_until(start + std::chrono::duration<double>(interval));
  }
  return 0;
}

}  // namespace engine
