/*
 * Fills the achievement table, pairing each counter id with its display index, goal and reward.
 * For example, p001_1 has index 4, which leads to the text "p033:achieve04", and goal 15, which
 * makes it read "Sold 15 tickets."
 */
#include "config/P033AchieveTemplate.h"

namespace {
struct Row {
  const char* id;
  int index;
  int target;
  int reward;
};

// "P011_2" is written with a capital P: it is stored and compared as written.
const Row kRows[] = {
    {"clear02", 2, 1, 20},
    {"clear03", 3, 1, 2},
    {"p001_1", 4, 15, 3},
    {"p001_2", 5, 500, 5},
    {"p002_1", 6, 15, 4},
    {"p002_2", 7, 20, 3},
    {"p002_3", 8, 50, 3},
    {"p003_1", 9, 5, 5},
    {"p003_2", 10, 20, 10},
    {"p003_3", 11, 500, 5},
    {"p004_1", 12, 20, 5},
    {"p004_2", 13, 30, 5},
    {"p005_1", 14, 30, 5},
    {"p006_1", 15, 5000, 5},
    {"p006_2", 16, 40000, 8},
    {"p006_3", 17, 35, 10},
    {"p007_1", 18, 45, 10},
    {"p008_1", 19, 10, 3},
    {"p008_2", 20, 10, 3},
    {"p008_3", 21, 10, 3},
    {"p008_4", 22, 10, 3},
    {"p008_5", 23, 10, 3},
    {"p009_1", 24, 20, 5},
    {"p010_1", 25, 1, 10},
    {"p010_2", 26, 10, 10},
    {"p011_1", 27, 20, 5},
    {"P011_2", 28, 1, 10},
    {"p012_1", 29, 15, 5},
    {"p012_2", 30, 15, 5},
    {"p013_1", 31, 30, 5},
    {"p014_1", 32, 5, 5},
    {"p014_2", 33, 10, 5},
    {"p015_1", 34, 10, 5},
};
}  // namespace

// The map orders rows by id, not by this list: "P011_2" comes first because capitals sort before
// lower-case letters. Code that needs display order has to sort by index.
void P033AchieveTemplate::InitData() {
  using Table = ConfigDataTemplate<P033AchieveTemplate>;
  if (!Table::beginBuild()) return;
  for (const auto& row : kRows)
    Table::addRow(row.id, new P033AchieveTemplate{row.id, row.index, row.target, row.reward});
}
