#pragma once
// The application shell the platform drives: the game derives from it and
// answers the launch and the moves to and from the background. One instance per
// process (the constructor registers it). Main thread only.
#include <optional>
#include <string>

namespace engine {

enum class LanguageType {
  ENGLISH,
  CHINESE,
  FRENCH,
  ITALIAN,
  GERMAN,
  SPANISH,
  DUTCH,
  RUSSIAN,
  KOREAN,
  JAPANESE,
  PORTUGUESE,
  ARABIC,
};

class Application {
 public:
  // Borrowed; null before one is made.
  static Application* getInstance();

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Asks for the GL context's bits (GLView::setGLContextAttrs) before any view exists.
  virtual void initGLContextAttrs() {}
  // Sets up the view and the first scene. False ends the run.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // From LANG ("zh_CN.UTF-8" -> CHINESE); ENGLISH when unset or unknown; a test override wins.
  virtual LanguageType getCurrentLanguage() const;
  // Two-letter code of getCurrentLanguage ("en", "zh", ...).
  std::string getCurrentLanguageCode() const;
  // Tests: fixes the answer of getCurrentLanguage (nullopt: back to LANG).
  static void setLanguageOverride(std::optional<LanguageType> language);
  // Maps a locale name such as "zh_CN.UTF-8" to a language.
  static LanguageType languageFromLocale(const std::string& locale);

  // Launches, then runs frames until the view closes or the Director ends; `maxFrames` < 0 means
  // no limit. On the virtual clock each frame advances it by the animation interval; on the wall
  // clock frames are paced to it. Returns the process exit code.
  int run(int maxFrames = -1);
};

}  // namespace engine
