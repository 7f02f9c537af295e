#include "game/toolkit/TipArrowSprite.h"

#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {
const float kDegreesToRadians = 0.017453292f;
}

TipArrowSprite* TipArrowSprite::create(const std::string& file, const Vec2& position, float rotation, float scale) {
  auto* arrow = new TipArrowSprite();
  if (!arrow->initWithFile(file, true)) {
    delete arrow;
    return nullptr;
  }
  arrow->autorelease();
  arrow->setVisible(false);
  arrow->setOpacity(0);
  arrow->updatePosition(position);
  arrow->updateRotation(rotation);
  arrow->updateScale(scale);
  return arrow;
}

TipArrowSprite* TipArrowSprite::create(ZKSprite* sprite) {
  if (!sprite) return nullptr;
  auto* arrow = new TipArrowSprite();
  if (!arrow->initWithFile(sprite->getSpriteFileName(), true)) {
    delete arrow;
    return nullptr;
  }
  arrow->autorelease();
  ZKBase::copyProperties(sprite, arrow, false);
  arrow->setVisible(false);
  arrow->setOpacity(0);
  arrow->saveCurrentPosition();
  arrow->saveCurrentRotation();
  arrow->saveCurrentScale();
  sprite->removeFromParent();
  return arrow;
}

TipArrowSprite::~TipArrowSprite() = default;

void TipArrowSprite::updatePosition(const Vec2& position) {
  setPosition(position);
  saveCurrentPosition();
}

void TipArrowSprite::updateRotation(float rotation) {
  setRotation(rotation);
  saveCurrentRotation();
}

void TipArrowSprite::updateScale(float scale) {
  setScale(scale);
  saveCurrentScale();
}

void TipArrowSprite::restoreRest() {
  setScale(getSavedScaleX(), getSavedScaleY());
  setPosition(getSavedPosition());
  setRotation(getSavedRotation());
}

void TipArrowSprite::playTipAni(TQAniTypeArrow type, bool repeat, float delay, float interval,
                                std::function<void()> callback) {
  stopAllActions();
  restoreRest();
  const float a = getRotation() * kDegreesToRadians;
  // For an arrow drawn pointing right: the way back from where it points.
  const Vec2 d(-std::cos(a), std::sin(a));
  const float saved = getSavedScale();
  ActionInterval* body = nullptr;
  switch (type) {
    case kTQAniTypeArrowNudge:
      body = Sequence::create(Show::create(), FadeIn::create(0.15f),
                              Repeat::create(Sequence::create(MoveBy::create(0.2f, d * 10), MoveBy::create(0.2f, d * -10)), 3),
                              FadeOut::create(0.15f), Hide::create());
      break;
    case kTQAniTypeArrowPulse:
      setRotation(0);
      body = Sequence::create(
          Show::create(), FadeIn::create(0.15f),
          Repeat::create(Sequence::create(ScaleTo::create(0.2f, saved * 1.1f), ScaleTo::create(0.2f, saved)), 3),
          FadeOut::create(0.15f), Hide::create(), CallFunc::create(callback ? callback : [] {}));
      break;
    case kTQAniTypeArrowSlide:
      body = Repeat::create(
          Sequence::create(Show::create(),
                           Spawn::create(MoveBy::create(1, d * 50),
                                         Sequence::create(FadeIn::create(0.15f), DelayTime::create(0.7f),
                                                          FadeOut::create(0.15f))),
                           MoveBy::create(0, d * -50), Hide::create(), DelayTime::create(0.5f)),
          3);
      break;
    case kTQAniTypeArrowTurn:
    case kTQAniTypeArrowLongTurn: {
      const bool longTurn = type == kTQAniTypeArrowLongTurn;
      const float angle = (longTurn ? 270.0f : 45.0f) * (isFlippedX() ? -1.0f : 1.0f);
      const float turn = longTurn ? 3.0f : 1.0f, fade = longTurn ? 0.2f : 0.15f, hold = longTurn ? 2.6f : 0.7f;
      body = Repeat::create(
          Sequence::create(Show::create(),
                           Spawn::create(RotateBy::create(turn, angle),
                                         Sequence::create(FadeIn::create(fade), DelayTime::create(hold),
                                                          FadeOut::create(fade))),
                           RotateBy::create(0, -angle), Hide::create(), DelayTime::create(0.5f)),
          3);
      break;
    }
    default:
      return;
  }
  body->setTag(kTipActionTag);
  Action* play = body;
  if (repeat) play = RepeatForever::create(Sequence::create(body, DelayTime::create(interval)));
  if (delay != 0 && !firstTimeNotWait) {
    RefPtr<Action> kept(play);
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, kept] { runAction(kept.get()); })));
  } else {
    runAction(play);
  }
}

void TipArrowSprite::playTipAniRapeat(TQAniTypeArrow type, float delay) { playTipAni(type, true, delay, 3, nullptr); }

void TipArrowSprite::playTipAniRapeatNotDelay(TQAniTypeArrow type, float delay, std::function<void()> callback) {
  playTipAni(type, true, delay, 0, std::move(callback));
}

void TipArrowSprite::stopTipAni() {
  stopAllActions();
  restoreRest();
  setVisible(false);
  setOpacity(0);
}

bool TipArrowSprite::isPlayTipAni() const { return getActionByTag(kTipActionTag) != nullptr; }

void TipArrowSprite::onEnter() {
  ZKSprite::onEnter();
  saveCurrentProperties();
}
