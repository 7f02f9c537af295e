#pragma once
// SimpleHtmlParse: reads a small colour markup, plain text with runs written
// <color=RRGGBB>text</color>, into coloured runs. A tag without its "=" or ">" is kept as
// plain text. Stateless.
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Label;
}  // namespace engine

struct FormatString {
  engine::Color3B color;
  std::string text;
};

class SimpleHtmlParse {
 public:
  static engine::Color3B int2ccc3(unsigned long rgb);
  static std::vector<FormatString> parseString(const std::string& text);
  // Shows the runs' texts in `label`, each letter in its run's colour. Letters are counted in
  // bytes, so the runs must hold single-byte characters. Does nothing for a null label.
  static void formatLabelWithColor(engine::Label* label, const std::string& text);
};
