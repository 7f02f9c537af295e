#pragma once
// The hub's road network: each point and the points one may walk to from it (one-way links).
#include <string>

#include "config/ConfigDataTemplate.h"

struct RoadPathTemplate {
  std::string node;
  std::string neighbours;  // names joined by ","; empty for the two end points

  // Builds the rows on first use and after a change of the language name.
  static void InitData();
};
