/*
 * Ties a retained sprite frame to its delay units and user info; create and clone share one path,
 * so a copy takes its own reference.
 */
#include "engine/actions/AnimationFrame.h"

#include "engine/nodes/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
  if (!spriteFrame) return nullptr;
  auto* f = new AnimationFrame();
  f->setSpriteFrame(spriteFrame);
  f->_delayUnits = delayUnits;
  f->_userInfo = userInfo;
  f->autorelease();
  return f;
}

AnimationFrame::~AnimationFrame() {
  if (_spriteFrame) _spriteFrame->release();
}

AnimationFrame* AnimationFrame::clone() const { return create(_spriteFrame, _delayUnits, _userInfo); }

void AnimationFrame::setSpriteFrame(SpriteFrame* frame) {
  // Retain comes first so that setting the frame already held does not free it.
  if (frame) frame->retain();
  if (_spriteFrame) _spriteFrame->release();
  _spriteFrame = frame;
}

}  // namespace engine
