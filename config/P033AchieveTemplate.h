#pragma once
// The park's achievements: display order, goal and reward, keyed by achievement id.
#include <string>

#include "config/ConfigDataTemplate.h"

struct P033AchieveTemplate {
  std::string id;   // also the store key of the achievement's counter
  int index = 0;    // display order 2..34; also the number of its text "p033:achieve%02d"
  int target = 0;   // counter value that reaches it
  int reward = 0;   // hearts collected for it

  // Builds the rows on first use and after a change of the language name.
  static void InitData();
};
