/*
 * Turns a stage's placed toys into one text and back, and keeps that text in the user defaults.
 * Saving formats the entries and stores them under the stage's key. Loading fetches the text,
 * splits it at the bars and passes each piece to a strict field reader, which also checks toy id
 * and panel against the two mapping functions.
 */
#include "game/toy_stage/P032StageRecord.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/base/UserDefault.h"
#include "framework/utils/ZKUtils.h"

namespace {

constexpr engine::OperationLog logLine("ZKUtils", "P032");

bool readFloat(const std::string& text, float* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  // The call sets errno but never clears it, hence the zero above. The end test refuses trailing
  // text such as "1.5x", and isfinite refuses "nan" and "inf", which strtof itself accepts.
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

bool readInt(const std::string& text, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // Where long has 64 bits, strtol accepts numbers an int cannot hold, so the range is tested
  // before the cast.
  if (errno != 0 || end != text.c_str() + text.size() || value < -2147483647L || value > 2147483647L) return false;
  *out = static_cast<int>(value);
  return true;
}

bool readEntry(const std::string& text, P032StageRecord::Entry* entry) {
  // Split by hand: empty fields must count, so that ",," is refused rather than skipped.
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (fields.size() != 8) return false;
  // A failure part way leaves the earlier fields already written, so the entry may be used only
  // when this returns true.
  return readFloat(fields[0], &entry->x) && readFloat(fields[1], &entry->y) && readFloat(fields[2], &entry->scaleX) &&
         readFloat(fields[3], &entry->scaleY) && readFloat(fields[4], &entry->rotation) &&
         readInt(fields[5], &entry->toyId) && readInt(fields[6], &entry->panel) && readInt(fields[7], &entry->z) &&
         P032StageRecord::panelOfKind(entry->toyId) != -1 && P032StageRecord::kindOfPanel(entry->panel) != -1;
}

}  // namespace

int P032StageRecord::kindOfPanel(int panel) {
  if (panel < 1 || panel > kPanelCount) return -1;
  // Panel 17 gives 126, panel 18 gives 200 and panel 32 gives 214.
  return panel <= 17 ? 109 + panel : 200 + (panel - 18);
}

// Must stay the exact inverse of kindOfPanel: 126 gives 17, 200 gives 18, and the gap from 127 to
// 199 gives -1.
int P032StageRecord::panelOfKind(int toyId) {
  if (toyId >= 110 && toyId <= 126) return toyId - 109;
  if (toyId >= 200 && toyId <= 214) return toyId - 200 + 18;
  return -1;
}

std::string P032StageRecord::storeKey(int stage) {
  char key[32];
  std::snprintf(key, sizeof key, "stageData%d", stage);
  return key;
}

std::string P032StageRecord::format(const std::vector<Entry>& entries) {
  std::string text;
  char line[160];
  for (const Entry& e : entries) {
    // Two decimals are kept, so a scale of 0.756 comes back as 0.76.
    std::snprintf(line, sizeof line, "%.2f,%.2f,%.2f,%.2f,%.2f,%d,%d,%d|", e.x, e.y, e.scaleX, e.scaleY, e.rotation,
                  e.toyId, e.panel, e.z);
    text += line;
  }
  return text;
}

std::vector<P032StageRecord::Entry> P032StageRecord::parse(const std::string& text) {
  std::vector<Entry> entries;
  if (text.empty()) return entries;
  std::vector<std::string> pieces;
  ZKUtils::split(text, "|", pieces);
  for (const std::string& piece : pieces) {
    Entry entry;
    if (!readEntry(piece, &entry)) {
      // The good entries so far plus one is the position of the bad one: after two good entries
      // the log names entry 3.
      logLine("stage record damaged at entry " + std::to_string(entries.size() + 1) + " \"" + piece +
              "\"; later entries ignored");
      break;
    }
    entries.push_back(entry);
  }
  return entries;
}

std::vector<P032StageRecord::Entry> P032StageRecord::load(int stage) {
  if (stage < 0 || stage >= kStageCount) return {};
  return parse(engine::UserDefault::getInstance()->getStringForKey(storeKey(stage), ""));
}

void P032StageRecord::save(int stage, const std::vector<Entry>& entries) {
  if (stage < 0 || stage >= kStageCount) return;
  engine::UserDefault::getInstance()->setStringForKey(storeKey(stage), format(entries));
}
