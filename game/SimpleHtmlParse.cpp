/*
 * Splits marked-up text into coloured runs in one pass from left to right, and shows such runs in
 * a label. The label gets the run texts joined into one string first; its letters are then
 * coloured one by one in the same order, so letter indices follow the joined text.
 */
#include "game/SimpleHtmlParse.h"

#include <cstdlib>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

// Red sits in the highest of the three bytes: 0xFF8000 gives (255, 128, 0). Bits above the lowest
// 24 are ignored.
engine::Color3B SimpleHtmlParse::int2ccc3(unsigned long rgb) {
  return engine::Color3B(uint8_t((rgb >> 16) & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t(rgb & 0xFF));
}

std::vector<FormatString> SimpleHtmlParse::parseString(const std::string& text) {
  std::vector<FormatString> runs;
  const engine::Color3B white(255, 255, 255);
  size_t pos = 0;
  bool plainOpen = false;  // the last run is plain text that the next plain piece continues
  // Joins neighbouring plain pieces into one white run: "a<b" arrives as "a", "<" and "b" and ends
  // as a single run.
  auto appendPlain = [&](const std::string& piece) {
    if (piece.empty()) return;
    if (plainOpen)
      runs.back().text += piece;
    else
      runs.push_back({white, piece});
    plainOpen = true;
  };
  while (pos < text.size()) {
    size_t lt = text.find('<', pos);
    if (lt != pos) {
      size_t end = lt == std::string::npos ? text.size() : lt;
      appendPlain(text.substr(pos, end - pos));
      pos = end;
      continue;
    }
    if (pos + 1 < text.size() && text[pos + 1] == '/') {
      plainOpen = false;
      pos += 2;
      continue;
    }
    if (text.compare(pos + 1, 5, "color") != 0) {
      appendPlain("<");
      pos += 1;
      continue;
    }
    size_t eq = text.find('=', pos);
    size_t gt = eq == std::string::npos ? std::string::npos : text.find('>', eq);
    if (eq == std::string::npos || gt == std::string::npos) {
      // No "=" or ">": the rest is plain text.
      appendPlain(text.substr(pos));
      break;
    }
    // The digits are read as hexadecimal up to the first character that is none; without a digit
    // the result is 0, which is black.
    unsigned long rgb = std::strtoul(text.substr(eq + 1, gt - eq - 1).c_str(), nullptr, 16);
    // The run ends at the first closing tag, so colours do not nest and an inner tag stays in the
    // run's text. An unclosed run reaches to the end of the text.
    size_t close = text.find("</color>", gt + 1);
    size_t textEnd = close == std::string::npos ? text.size() : close;
    runs.push_back({int2ccc3(rgb), text.substr(gt + 1, textEnd - gt - 1)});
    plainOpen = false;
    pos = close == std::string::npos ? text.size() : close + 8;
  }
  return runs;
}

void SimpleHtmlParse::formatLabelWithColor(engine::Label* label, const std::string& text) {
  if (label == nullptr) return;
  std::vector<FormatString> runs = parseString(text);
  label->removeAllChildren();
  std::string whole;
  for (const FormatString& run : runs) whole += run.text;
  label->setString(whole);
  int index = 0;
  for (const FormatString& run : runs) {
    for (size_t i = 0; i < run.text.size(); ++i, ++index) {
      // The index runs on across runs: after "ab", the run "cd" colours letters 2 and 3. It also
      // advances past a letter without a sprite, so later colours stay aligned.
      if (engine::Sprite* letter = label->getLetter(index)) letter->setColor(run.color);
    }
  }
}
