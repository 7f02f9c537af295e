/*
 * Keeps the current language as a number and a name, taken from the key-value store or, failing
 * that, from a system query supplied by the application. instance() creates the object and loads
 * both on first use, and setCurLanguage saves a new choice. Config tables are not notified: they
 * compare the name at their next lookup and rebuild then.
 */
#include "config/ConfigLanguageSetting.h"

#include "engine/base/UserDefault.h"

namespace {
const char* const kLanguageKey = "LanguageType";

// Lives outside the singleton, so a query that was set stays in place after release().
std::function<GameLanguage()>& systemLanguageQuery() {
  static std::function<GameLanguage()> query;
  return query;
}
}  // namespace

ConfigLanguageSetting* ConfigLanguageSetting::s_pInstance = nullptr;

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
  if (!s_pInstance) {
    s_pInstance = new ConfigLanguageSetting();
    s_pInstance->queryUsedLanguage();
  }
  return s_pInstance;
}

void ConfigLanguageSetting::release() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

void ConfigLanguageSetting::setSystemLanguageQuery(std::function<GameLanguage()> query) {
  systemLanguageQuery() = std::move(query);
}

GameLanguage ConfigLanguageSetting::queryUsedLanguage() {
  int stored = engine::UserDefault::getInstance()->getIntegerForKey(kLanguageKey, -1);
  GameLanguage language = static_cast<GameLanguage>(stored);
  // Only -1 leads to the system query; a stored 6 is kept and named "Default".
  if (stored == -1) {
    const auto& query = systemLanguageQuery();
    language = query ? query() : kGameLanguageEnglish;
  }
  _curLanguage = language;
  _curLanguageName = calcLanguageName(language);
  return language;
}

// Tables compare these names, so "Chinese" must keep its spelling. Numbers 6 and 99 both give
// "Default", and switching between them rebuilds nothing.
std::string ConfigLanguageSetting::calcLanguageName(GameLanguage language) {
  switch (language) {
    case kGameLanguageEnglish: return "English";
    case kGameLanguageChinese: return "Chinese";
    case kGameLanguageFrench: return "French";
    case kGameLanguageItalian: return "Italian";
    case kGameLanguageGerman: return "German";
    case kGameLanguageSpanish: return "Spanish";
    case kGameLanguageRussian: return "Russian";
    case kGameLanguageKorean: return "Korean";
    case kGameLanguageJapanese: return "Japanese";
    case kGameLanguageHungarian: return "Hungarian";
    case kGameLanguagePortuguese: return "Portuguese";
    case kGameLanguageArabic: return "Arabic";
    default: return "Default";
  }
}

void ConfigLanguageSetting::setCurLanguage(GameLanguage language) {
  auto* store = engine::UserDefault::getInstance();
  store->setIntegerForKey(kLanguageKey, language);
  store->flush();
  _curLanguage = language;
  _curLanguageName = calcLanguageName(language);
}
