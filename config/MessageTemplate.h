#pragma once
// Texts shown to the player: one row set for "Chinese", one for every other language.
#include <string>

#include "config/ConfigDataTemplate.h"

struct MessageTemplate {
  std::string key;
  std::string text;  // UTF-8; a "%d" is filled by the reader with one integer

  // Builds the rows of the current language when they are stale.
  static void InitData();
};
