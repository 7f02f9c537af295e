#pragma once
// ZKButton: the framework's button, an image view with an optional title label, a press
// animation, an idle animation and a click sound. Scales are relative to the button's
// saved x scale, which it saves when its scene's entering transition finishes. Each
// animation runs under its own action tag so a new one replaces or tests the running one.
// Main thread only.
#include <string>

#include "framework/nodes/ZKSpriteImageView.h"

namespace engine {
class Label;
}

class ZKButton : public ZKSpriteImageView {
 public:
  // 0 none; 1 a bounce after the click (clicks during it are ignored); 2 squash while held.
  enum ClickAniType { ClickAniNone = 0, ClickAniBounce = 1, ClickAniSquash = 2 };
  // 0 none; 1 a bounce every 5 s; 2 breathe; 3 wobble.
  enum NormalAniType { NormalAniNone = 0, NormalAniBounce = 1, NormalAniBreathe = 2, NormalAniWobble = 3 };

  static constexpr int kTagClickBounce = 6387;
  static constexpr int kTagNormalAni = 6388;
  static constexpr int kTagJump = 6389;
  static constexpr int kTagSquash = 6390;
  static constexpr int kTagReleaseBounce = 6391;

  // Autoreleased; null when the picture cannot be loaded.
  static ZKButton* create(const std::string& file);
  // Autoreleased; a button without picture.
  static ZKButton* create();

  // Class-wide defaults for buttons constructed afterwards.
  static void setDefaultClickAniType(ClickAniType type);
  static void setDefaultNormalAniType(NormalAniType type);
  static void setDefaultClickSoundName(const std::string& key);

  // Type 2 makes a running button movable: the squash needs every finger step.
  void setClickAniType(ClickAniType type);
  // Starts the new idle animation at once when the button runs.
  void setNormalAniType(NormalAniType type);
  virtual ClickAniType getClickAniType() const { return clickAniType; }
  virtual NormalAniType getNormalAniType() const { return normalAniType; }
  // Effect played on every click (through ZKUtils::playEffect); empty for none.
  virtual const std::string& getClickSoundName() const { return clickSoundName; }
  virtual void setClickSoundName(const std::string& key) { clickSoundName = key; }

  // Makes the title label when needed; shown only for a non-empty text (null reads as "").
  void setTitle(const char* text);
  // Only when there is no title label yet: a TrueType label of that font file.
  void setTitle(const std::string& text, const std::string& fontFile, float size, const engine::Color3B& color);
  // Only when there is no title label yet: a label in a system font.
  void setTitleSystemFont(const std::string& text, const std::string& fontName, float size,
                          const engine::Color3B& color);
  void setTitleFont(const std::string& fontFile);
  void setTitleFontSize(float size);
  void setTitleColor(const engine::Color3B& color);
  // Borrowed; null until a title is set.
  engine::Label* getTitleControl() const { return titleControl; }

  void playNormalAni();
  // False while a click bounce runs.
  bool playClickAniScale();
  void playJumpAni();

  // --- Hooks ---
  void doEventClick(engine::Node* node, ZKTouchEvent* event) override;
  bool doEventTouchAble(engine::Node* node, ZKTouchEvent* event) override;
  bool doEventWillMoveTo(engine::Node* node, ZKTouchEvent* event) override;
  void doEventTouchEnded(engine::Node* node, ZKTouchEvent* event) override;
  void onEnterTransitionDidFinish() override;

 protected:
  ZKButton();
  ~ZKButton() override;
  // An empty hidden label at the centre, in the protected node (z 1).
  void checkLabelControl();
  void placeTitle(engine::Label* label);
  void squash();

  engine::Label* titleControl = nullptr;  // owned by the protected node
  ClickAniType clickAniType;
  NormalAniType normalAniType;
  std::string clickSoundName;
  bool squashed = false;
};
