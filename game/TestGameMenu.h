#pragma once
// TestGameMenu: a developer's menu listing every scene number by its game name in four
// columns; a number with a registered scene switches to it, the others do nothing. Shown in a
// modal dialog that removes itself when closed. Main thread only.
#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"
#include "game/GameNumber.h"

class TestGameMenu : public ZKLayer {
 public:
  static constexpr int kFirstNumber = 1;
  static constexpr int kLastNumber = 28;

  // Autoreleased; null when the layer cannot be initialised.
  static TestGameMenu* create();
  // Opens the menu over the running scene; null without a running scene.
  static TestGameMenu* show();

  bool init() override;
  void onMenuItemClick(engine::Ref* sender, GameNumber number);
  void onMenuItemBackClick(engine::Ref* sender);

 protected:
  TestGameMenu() = default;
};
