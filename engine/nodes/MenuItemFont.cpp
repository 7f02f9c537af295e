/*
 * Makes text items by wrapping a system-font Label built from a shared name and size, which are
 * read at creation, so later changes leave existing items alone.
 */
#include "engine/nodes/MenuItemFont.h"

#include "engine/nodes/Label.h"

namespace engine {

namespace {
// A function-local static is built on first use, so it is ready even for calls made during static
// initialisation.
std::string& fontName() {
  static std::string name = "Marker Felt";
  return name;
}
int g_fontSize = 32;
}  // namespace

MenuItemFont* MenuItemFont::create(const std::string& text, const Callback& callback) {
  Label* label = Label::createWithSystemFont(text, fontName(), static_cast<float>(g_fontSize));
  if (!label) return nullptr;
  auto* m = new MenuItemFont();
  if (!m->initWithLabel(label, callback)) {
    delete m;
    return nullptr;
  }
  m->autorelease();
  return m;
}

void MenuItemFont::setFontName(const std::string& name) { fontName() = name; }

const std::string& MenuItemFont::getFontName() { return fontName(); }

// Zero or a negative size keeps the current one.
void MenuItemFont::setFontSize(int size) { g_fontSize = size > 0 ? size : g_fontSize; }

int MenuItemFont::getFontSize() { return g_fontSize; }

void MenuItemFont::resetDefaults() {
  fontName() = "Marker Felt";
  g_fontSize = 32;
}

}  // namespace engine
