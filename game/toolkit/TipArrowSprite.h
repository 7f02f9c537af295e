#pragma once
// TipArrowSprite: a framework sprite that shows a pointing hint (an arrow or a hand) with
// the presets of TQAniTypeArrow. Every play starts from the arrow's resting place,
// rotation and scale (its saved values). Hidden and transparent while no hint plays.
// Main thread only.
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "framework/nodes/ZKSprite.h"

enum TQAniTypeArrow : int {
  kTQAniTypeArrowNudge = 0,
  kTQAniTypeArrowPulse = 1,
  kTQAniTypeArrowSlide = 2,
  kTQAniTypeArrowTurn = 3,
  kTQAniTypeArrowLongTurn = 4,
};

class TipArrowSprite : public ZKSprite {
 public:
  // Tag of the hint's action.
  static constexpr int kTipActionTag = 14623;

  // Autoreleased arrow of `file`, hidden, opacity 0, placed, rotated and scaled as given
  // (those become its resting values); null when the image cannot be loaded.
  static TipArrowSprite* create(const std::string& file, const engine::Vec2& position, float rotation, float scale);
  // Autoreleased arrow of `sprite`'s image with its node state (callbacks not copied),
  // hidden, opacity 0. `sprite` is removed from its parent (it may die in this call); the
  // caller adds the arrow. Null for a null sprite or an image that cannot be loaded.
  static TipArrowSprite* create(ZKSprite* sprite);
  ~TipArrowSprite() override;

  // Each sets the value and keeps it as the new resting value.
  void updatePosition(const engine::Vec2& position);
  void updateRotation(float rotation);
  void updateScale(float scale);

  // Stops the arrow, puts it back to rest and plays `type`; `repeat` plays it endlessly
  // with `interval` after each round; `delay` waits first unless firstTimeNotWait is set.
  // Only the pulse runs `callback` (at its end).
  void playTipAni(TQAniTypeArrow type, bool repeat, float delay, float interval, std::function<void()> callback);
  void playTipAniRapeat(TQAniTypeArrow type, float delay);
  void playTipAniRapeatNotDelay(TQAniTypeArrow type, float delay, std::function<void()> callback);
  // Stops every action of the arrow, puts it back to rest at once, hides it, opacity 0.
  void stopTipAni();
  // Whether the hint's tagged action runs on the arrow (a repeating play runs it inside
  // the repetition, so it does not count).
  bool isPlayTipAni() const;

  virtual bool getFirstTimeNotWait() const { return firstTimeNotWait; }
  virtual void setFirstTimeNotWait(bool on) { firstTimeNotWait = on; }

  // Saves every current property as the resting state.
  void onEnter() override;

 protected:
  TipArrowSprite() = default;
  void restoreRest();

  bool firstTimeNotWait = false;
};
