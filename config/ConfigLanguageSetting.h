#pragma once
// The current language of the game's texts, persisted as "LanguageType" in the
// key-value store. Only the language's name decides which table rows are used.
// Main thread only.
#include <cstdint>
#include <functional>
#include <string>

// Numbered like the engine's system-language query. Any other number names "Default".
enum GameLanguage : int32_t {
  kGameLanguageEnglish = 0,
  kGameLanguageChinese = 1,
  kGameLanguageFrench = 2,
  kGameLanguageItalian = 3,
  kGameLanguageGerman = 4,
  kGameLanguageSpanish = 5,
  kGameLanguageDefault = 6,
  kGameLanguageRussian = 7,
  kGameLanguageKorean = 8,
  kGameLanguageJapanese = 9,
  kGameLanguageHungarian = 10,
  kGameLanguagePortuguese = 11,
  kGameLanguageArabic = 12,
};

class ConfigLanguageSetting {
 public:
  // The singleton (borrowed; lives until release). The first call reads the store.
  static ConfigLanguageSetting* instance();
  // Deletes the singleton; the next instance() reads the store again.
  static void release();

  // Where the system language comes from when the store holds none. Start-up wires it
  // to the application; until then the system language reads as English.
  static void setSystemLanguageQuery(std::function<GameLanguage()> query);

  // Reads "LanguageType" (default -1 = ask the system), sets number and name. Writes nothing.
  GameLanguage queryUsedLanguage();
  static std::string calcLanguageName(GameLanguage language);
  GameLanguage getCurLanguage() const { return _curLanguage; }
  std::string getCurLanguageName() const { return _curLanguageName; }
  // Stores the number under "LanguageType", flushes, then takes number and name.
  void setCurLanguage(GameLanguage language);

  static ConfigLanguageSetting* s_pInstance;

 private:
  ConfigLanguageSetting() = default;

  std::string _curLanguageName;
  GameLanguage _curLanguage = kGameLanguageEnglish;
};
