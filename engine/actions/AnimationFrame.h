#pragma once
// One frame of a sprite-frame animation: the frame shown and how many delay units it lasts.
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
 public:
  // Autoreleased; the sprite frame is retained. Null for a null frame.
  static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo = ValueMap());
  ~AnimationFrame() override;
  // A copy sharing the sprite frame; autoreleased.
  AnimationFrame* clone() const;

  SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
  void setSpriteFrame(SpriteFrame* frame);
  float getDelayUnits() const { return _delayUnits; }
  void setDelayUnits(float units) { _delayUnits = units; }
  const ValueMap& getUserInfo() const { return _userInfo; }
  void setUserInfo(const ValueMap& info) { _userInfo = info; }

 private:
  AnimationFrame() = default;
  SpriteFrame* _spriteFrame = nullptr;  // retained
  float _delayUnits = 1;
  ValueMap _userInfo;
};

}  // namespace engine
