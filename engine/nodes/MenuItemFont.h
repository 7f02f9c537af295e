#pragma once
// A text menu item in the system font; the font name and size for new items are shared by all.
#include <string>

#include "engine/nodes/MenuItemLabel.h"

namespace engine {

class MenuItemFont : public MenuItemLabel {
 public:
  // Autoreleased; null (with a log line) when no system font is installed.
  static MenuItemFont* create(const std::string& text, const Callback& callback = Callback());

  // For items made from now on (defaults: "Marker Felt", 32).
  static void setFontName(const std::string& name);
  static const std::string& getFontName();
  static void setFontSize(int size);
  static int getFontSize();
  // Tests: back to the defaults.
  static void resetDefaults();

 protected:
  MenuItemFont() = default;
};

}  // namespace engine
