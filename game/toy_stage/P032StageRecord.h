#pragma once
// The stored arrangement of one toy stage: the text under "stageData%d" (stage 0 to 2), one
// entry per placed toy written as "%.2f,%.2f,%.2f,%.2f,%.2f,%d,%d,%d|" (x, y, scale x,
// scale y, rotation, toy id, shelf panel, z). Also the shelf's table of the 32 toy kinds.
//
// A damaged text is read as far as it is valid: reading stops, with one log line, at the
// first entry that lacks a field, holds a field that is not a whole finite number, names a
// toy kind that is not on the shelf or a panel outside 1 to 32. Main thread only (the store).
#include <string>
#include <vector>

class P032StageRecord {
 public:
  static constexpr int kStageCount = 3;
  static constexpr int kPanelCount = 32;

  struct Entry {
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    int toyId = 0;
    int panel = 0;
    int z = 0;
  };

  // The toy kind of shelf panel 1 to 32 (110 to 126, then 200 to 214); -1 outside that range.
  static int kindOfPanel(int panel);
  // The panel of a toy kind; -1 for an id that is not on the shelf.
  static int panelOfKind(int toyId);

  // "stageData%d".
  static std::string storeKey(int stage);
  static std::string format(const std::vector<Entry>& entries);
  // The valid leading entries of `text`; empty for an empty text.
  static std::vector<Entry> parse(const std::string& text);

  // The store under storeKey(stage); a stage outside 0 to 2 reads empty and writes nothing.
  static std::vector<Entry> load(int stage);
  static void save(int stage, const std::vector<Entry>& entries);
};
