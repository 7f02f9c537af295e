/*
 * Builds and owns the frame list of an animation. Frames enter through append, which takes a
 * reference and adds their delay units to a running total, so the one-loop duration needs no walk
 * over the list. The destructor and setFrames give those references back.
 */
#include "engine/actions/Animation.h"

#include "engine/actions/AnimationFrame.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
  Animation* a = create();
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  a->_delayPerUnit = delayPerUnit;
  a->_loops = loops;
  return a;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops) {
  Animation* a = create();
  a->setFrames(frames);
  a->_delayPerUnit = delayPerUnit;
  a->_loops = loops;
  return a;
}

Animation::~Animation() {
  for (AnimationFrame* f : _frames) f->release();
}

Animation* Animation::clone() const {
  // create appends the same frame objects, so the copy holds its own references to them; the
  // restore flag is not among its parameters and follows by hand.
  Animation* a = create(_frames, _delayPerUnit, _loops);
  a->_restoreOriginalFrame = _restoreOriginalFrame;
  return a;
}

void Animation::append(AnimationFrame* frame) {
  if (!frame) return;
  frame->retain();
  _frames.push_back(frame);
  _totalDelayUnits += frame->getDelayUnits();
}

void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
  std::vector<AnimationFrame*> old;
  old.swap(_frames);
  _totalDelayUnits = 0;
  for (AnimationFrame* f : frames) append(f);
  // Released after the new frames are retained, so a frame present in both lists stays alive.
  for (AnimationFrame* f : old) f->release();
}

// A null sprite frame makes AnimationFrame::create return null, which append ignores.
void Animation::addSpriteFrame(SpriteFrame* frame) { append(AnimationFrame::create(frame, 1)); }

bool Animation::addSpriteFrameWithFile(const std::string& filename) {
  Texture2D* t = TextureCache::getInstance()->addImage(filename);
  if (!t) return false;
  addSpriteFrame(SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize())));
  return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
  addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

}  // namespace engine
