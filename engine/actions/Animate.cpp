/*
 * Turns progress from 0 to 1 into frame changes on a sprite. setAnimation works out the duration
 * and the split time of each frame; startWithTarget keeps the original frame if asked and rewinds
 * the cursor _nextFrame; update then moves that cursor past the frames whose split time has come.
 * stop puts the kept frame back and drops its reference.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Animation.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
  if (!animation) {
    log(LogPriority::Error, "engine", "Animate: no animation");
    return nullptr;
  }
  auto* a = new Animate();
  a->initWithAnimation(animation);
  a->autorelease();
  return a;
}

Animate::~Animate() {
  if (_animation) _animation->release();
  if (_originalFrame) _originalFrame->release();
}

bool Animate::initWithAnimation(Animation* animation) {
  setAnimation(animation);
  return true;
}

void Animate::setAnimation(Animation* animation) {
  if (!animation) return;
  // Retained before the old one is released, so setting the animation already held cannot free it.
  animation->retain();
  if (_animation) _animation->release();
  _animation = animation;
  unsigned loops = std::max(1u, animation->getLoops());
  ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops));
  _splitTimes.clear();
  float total = animation->getTotalDelayUnits();
  float accumulated = 0;
  for (AnimationFrame* f : animation->getFrames()) {
    // Delay units 1, 2, 1 give split times 0, 0.25 and 0.75. A total of 0 puts all frames at 0
    // instead of dividing by it.
    _splitTimes.push_back(total > 0 ? accumulated / total : 0);
    accumulated += f->getDelayUnits();
  }
}

Animate* Animate::clone() const { return Animate::create(_animation->clone()); }

Animate* Animate::reverse() const {
  std::vector<AnimationFrame*> frames;
  for (auto it = _animation->getFrames().rbegin(); it != _animation->getFrames().rend(); ++it)
    frames.push_back((*it)->clone());
  Animation* reversed = Animation::create(frames, _animation->getDelayPerUnit(), _animation->getLoops());
  // Animation::create takes no restore flag, so it is carried over separately.
  reversed->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
  return Animate::create(reversed);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  auto* sprite = dynamic_cast<Sprite*>(target);
  if (!sprite) log(LogPriority::Warn, "engine", "Animate: the target is not a sprite");
  if (_originalFrame) _originalFrame->release();
  _originalFrame = nullptr;
  if (sprite && _animation->getRestoreOriginalFrame()) {
    _originalFrame = sprite->getSpriteFrame();
    if (_originalFrame) _originalFrame->retain();
  }
  _nextFrame = 0;
  _currentFrameIndex = -1;
  _executedLoops = 0;
}

void Animate::stop() {
  if (_originalFrame) {
    // The sprite is reached through _target, so this comes before the base class stop.
    if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_originalFrame);
    _originalFrame->release();
    _originalFrame = nullptr;
  }
  ActionInterval::stop();
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(_target);
  if (!sprite) return;
  // Progress 1 is not wrapped: fmod would turn it into 0 and the last frames would not be reached.
  if (t < 1.0f) {
    t *= static_cast<float>(std::max(1u, _animation->getLoops()));
    unsigned loop = static_cast<unsigned>(t);
    if (loop > _executedLoops) {
      _nextFrame = 0;
      ++_executedLoops;
    }
    // With 3 loops, progress 0.5 becomes 1.5: loop 1, at 0.5 within it.
    t = std::fmod(t, 1.0f);
  }
  const auto& frames = _animation->getFrames();
  for (int i = _nextFrame; i < static_cast<int>(frames.size()); ++i) {
    if (_splitTimes[i] > t) break;
    sprite->setSpriteFrame(frames[i]->getSpriteFrame());
    _currentFrameIndex = i;
    _nextFrame = i + 1;
  }
}

}  // namespace engine
