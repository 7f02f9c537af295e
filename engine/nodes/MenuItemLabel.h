#pragma once
// A menu item that shows a label (any node; a Label's text can be changed through setString).
// While selected it zooms to 1.2 times its scale; disabled it shows the disabled colour.
#include <string>

#include "engine/base/Types.h"
#include "engine/nodes/MenuItem.h"

namespace engine {

class MenuItemLabel : public MenuItem {
 public:
  static constexpr int kZoomActionTag = 0xc0c05002;

  // Autoreleased; null for a null label (with a log line).
  static MenuItemLabel* create(Node* label, const Callback& callback);
  static MenuItemLabel* create(Node* label);
  bool initWithLabel(Node* label, const Callback& callback);

  // The label is a child; the item takes its size.
  void setLabel(Node* label);
  Node* getLabel() const { return _label; }
  // Changes the text of a Label label and takes its new size.
  void setString(const std::string& text);
  std::string getString() const;
  void setDisabledColor(const Color3B& color) { _disabledColor = color; }
  const Color3B& getDisabledColor() const { return _disabledColor; }

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  MenuItemLabel() = default;

 private:
  Node* _label = nullptr;  // borrowed: a child
  Color3B _colorBackup = Color3B::WHITE;
  Color3B _disabledColor = Color3B(126, 126, 126);
  float _originalScale = 1;
};

}  // namespace engine
