#pragma once
// The sound-key table: every sound key ("Poppy:tone") with its files and play rules.
// One row set for every language.
#include <string>

#include "config/ConfigDataTemplate.h"

struct SoundTemplate {
  std::string key;
  std::string files;  // paths joined by ":"; empty plays nothing
  std::string mode;   // "Order", "NoRepetitionRandom", anything else random
  float duration = 0.0f;  // > 0: stopped after this many seconds
  float delay = 0.0f;     // > 0: start waits this many seconds
  bool loop = false;
  std::string group;  // keys joined by ","; while one of them sounds this key does not start
  float volume = 1.0f;

  // Builds the rows on first use and after a change of the language name.
  static void InitData();
};

// True when `key` has a row (case-sensitive). Builds the table when needed, adds no row.
bool hasSoundKey(const std::string& key);
