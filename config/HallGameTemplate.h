#pragma once
// The side of the park on which each of the 15 hub games stands, keyed "1" to "15".
#include <string>

#include "config/ConfigDataTemplate.h"

struct HallGameTemplate {
  std::string id;  // hub game id in decimal, no leading zeros
  int side = 1;    // 1 front street, 2 back street

  // Builds the rows on first use and after a change of the language name.
  static void InitData();
};
