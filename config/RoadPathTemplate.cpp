/*
 * Fills the table of walking links between the hub's points. Each row lists where one may go from
 * a point, and the reader splits that list at the commas. Front and back streets are joined
 * through front_toBack and back_start, which name each other.
 */
#include "config/RoadPathTemplate.h"

namespace {
struct Row {
  const char* node;
  const char* neighbours;
};

// A link works only in the direction written: front_start leads through front_game01_3,
// front_game01_2 and front_game01 to front_game03_1, which does not list front_game01, so that
// stretch cannot be walked back. Every neighbour named here has a row of its own, even the two end
// points, so looking one up never gives null. Renaming a point means changing its row and each
// list that names it.
const Row kRows[] = {
    {"front_start", "front_game01_3"},
    {"front_game01", "front_game03_1"},
    {"front_game01_2", "front_game01"},
    {"front_game01_3", "front_game01_2"},
    {"front_game03", "front_game03_1"},
    {"front_game03_1", "front_game03,front_point01"},
    {"front_game05", "front_game05_1"},
    {"front_game05_1", "front_point01,front_point02,front_game05"},
    {"front_game11", "front_game11_1"},
    {"front_game11_1", "front_point01,front_point02,front_game12_1,front_game11"},
    {"front_game12", "front_game12_1"},
    {"front_game12_1", "front_game11_1,front_game15_1,front_game12"},
    {"front_game14", "front_game14_1"},
    {"front_game14_1", "front_game15_1,front_end,front_game14"},
    {"front_game15", "front_game15_1"},
    {"front_game15_1", "front_game14_1,front_game12_1,front_game15"},
    {"front_point01", "front_game03_1,front_game05_1,front_point02,front_game11_1"},
    {"front_point02", "front_game05_1,front_point01,front_game11_1,front_toBack"},
    {"front_toBack", "front_toBack_1,back_start"},
    {"front_toBack_1", "front_point02"},
    {"front_end", ""},
    {"back_start", "front_toBack,back_game08_1,back_game09_1"},
    {"back_game02", "back_game02_1"},
    {"back_game02_1", "back_game10_1,back_game02"},
    {"back_game04", "back_game04_1"},
    {"back_game04_1", "back_game10_1,back_game08_1,back_game04"},
    {"back_game06", "back_game06_1"},
    {"back_game06_1", "back_game09_1,back_game13_1,back_game06"},
    {"back_game08", "back_game08_1"},
    {"back_game08_1", "back_start,back_game04_1,back_game09_1,back_end,back_game08"},
    {"back_game09", "back_game09_1"},
    {"back_game09_1", "back_game08_1,back_game06_1,back_end,back_game09"},
    {"back_game10", "back_game10_1"},
    {"back_game10_1", "back_game08_1,back_game02_1,back_game04_1,back_game10"},
    {"back_game13", "back_game13_1"},
    {"back_game13_1", "back_end,back_game06_1,back_game13"},
    {"back_end", ""},
};
}  // namespace

void RoadPathTemplate::InitData() {
  using Table = ConfigDataTemplate<RoadPathTemplate>;
  if (!Table::beginBuild()) return;
  for (const auto& row : kRows) Table::addRow(row.node, new RoadPathTemplate{row.node, row.neighbours});
}
