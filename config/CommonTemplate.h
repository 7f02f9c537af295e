#pragma once
// Per-store product settings keyed "<store>:<setting>" ("Google:THIS_APP_ID").
// One row set for "Chinese", one for every other language; only the mail texts differ.
#include <string>

#include "config/ConfigDataTemplate.h"

struct CommonTemplate {
  std::string key;
  std::string value;

  // Builds the rows of the current language when they are stale.
  static void InitData();
};
