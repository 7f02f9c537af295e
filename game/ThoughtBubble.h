#pragma once
// ThoughtBubble: the little cloud above a character that shows what it wants (a ticket or a
// ride for a visitor, a piece of clothing for the heroine, the wishes of the ticket booth's
// and the lost-and-found game's characters). Loads the layout "game/json/bubble.json":
// skeleton "bubble" with the animations "aniStart"/"aniStartF" (appear), "aniIdle"/"aniIdleF"
// (idle), "aniEnd"/"aniEndF" (disappear) and "aniStart00", the slot "clickBox" (tap area)
// and the bone "icon" (carries the picture); placement nodes "bubble_right" and
// "bubble_left". A tap inside the click box is forwarded to the owner.
//
// Hidden -> show() appearing -> idle (looped) -> hide() disappearing -> hidden.
// Callbacks run inside the skeleton's update or touch dispatch. Main thread only.
#include <functional>
#include <string>

#include "framework/nodes/ZKLayer.h"

class ZKLayerJson;
class ZKSkeletonAnimation;
class ZKSprite;

class ThoughtBubble : public ZKLayer {
 public:
  using ShowCallback = std::function<void()>;
  using PromptCallback = std::function<void(engine::Node*, ZKTouchEvent*)>;

  // The simple form (the heroine, the ticket booth, lost and found). Autoreleased, hidden;
  // null (with a log line) when the layout or its skeleton cannot be loaded.
  static ThoughtBubble* create(float pictureScale);
  // The walking visitors' form: placed for its side, tap priority -999, "aniStart00" played.
  // The name has no further effect. Autoreleased; null as above.
  static ThoughtBubble* create(const std::string& name, float pictureScale, bool facingRight, bool flag);

  bool init() override;
  // The visitors' form; the flag has no effect.
  virtual bool initEx(bool flag);

  // The wish's picture; mirrored unless the bubble faces right.
  void setToughtContent(const std::string& file);
  // Each replaces the stored callback.
  void setShowCallback(ShowCallback callback) { showCallback = std::move(callback); }
  void setOnPromptTouchAble(PromptCallback callback) { promptCallback = std::move(callback); }
  // Whether the "F" variants of the animations play.
  void setFlipX(bool on) { flipped = on; }
  bool isFlipX() const { return flipped; }

  // Plays the appear animation once; the picture and the bubble become visible.
  void show();
  // Plays the disappear animation once; the picture hides at once, the bubble at its end.
  void hide();
  // Takes the placement of that side (position and scales) and mirrors the picture unless right.
  void changeDirection(bool facingRight);

  // Borrowed parts.
  ZKSkeletonAnimation* getSkeleton() const { return skeleton; }
  ZKSprite* getPicture() const { return picture; }
  ZKLayerJson* getLayout() const { return layout; }
  bool isFacingRight() const { return facingRight; }

 protected:
  explicit ThoughtBubble(float scale, bool right = false) : pictureScale(scale), facingRight(right) {}

  bool onClickBoxTouchAble(engine::Node* node, ZKTouchEvent* event);
  void onClickBox(engine::Node* node, ZKTouchEvent* event);
  void onAnimationComplete(int trackIndex);
  void placeForSide();

  ZKSprite* picture = nullptr;  // child of the layout
  float pictureScale = 1.0f;
  bool facingRight = false;
  ShowCallback showCallback;
  bool flipped = false;
  PromptCallback promptCallback;
  ZKSkeletonAnimation* skeleton = nullptr;  // child of the layout
  ZKLayerJson* layout = nullptr;            // child
};
