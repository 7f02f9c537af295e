#pragma once
// The toys that can lie in each slot of each claw-crane level, keyed "<level>:<slot>".
#include <string>

#include "config/ConfigDataTemplate.h"

struct P011CatchTemplate {
  std::string key;
  std::string prizes;  // toy numbers joined by ","

  // Builds the rows on first use and after a change of the language name.
  static void InitData();
};
