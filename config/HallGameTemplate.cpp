/*
 * Fills the table of hub games and their park side; keys sort as text, so "10" to "15" come
 * between "1" and "2" when the map is walked.
 */
#include "config/HallGameTemplate.h"

namespace {
struct Row {
  const char* id;
  int side;
};

const Row kRows[] = {
    {"1", 1},
    {"2", 2},
    {"3", 1},
    {"4", 2},
    {"5", 1},
    {"6", 2},
    {"7", 2},
    {"8", 2},
    {"9", 2},
    {"10", 2},
    {"11", 1},
    {"12", 1},
    {"13", 2},
    {"14", 1},
    {"15", 1},
};
}  // namespace

void HallGameTemplate::InitData() {
  using Table = ConfigDataTemplate<HallGameTemplate>;
  if (!Table::beginBuild()) return;
  for (const auto& row : kRows) Table::addRow(row.id, new HallGameTemplate{row.id, row.side});
}
