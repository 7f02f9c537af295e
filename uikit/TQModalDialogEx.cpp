/*
 * Adds more animations, sounds and staggered buttons to the base dialog by overriding its two
 * animation hooks. The base show and close call doShowAnimation and doCloseAnimation, which stop
 * the content's running actions and play one sequence for the type; its last step reports through
 * onDialogShown or onDialogClosedDone, which type 10 calls directly. Types 1 and 2 are handed back
 * to the base animations. A close that slides the content away records its place in
 * positionBeforeClose, and the next show uses that up before it reads the position to end at.
 */
#include "uikit/TQModalDialogEx.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRateAction.h"
#include "engine/actions/EaseTweenAction.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"

using engine::Node;
using engine::Vec2;

namespace {

engine::ActionInterval* easeOut(engine::ActionInterval* action) { return engine::EaseOut::create(action, 1.0f); }
engine::ActionInterval* easeIn(engine::ActionInterval* action) { return engine::EaseIn::create(action, 1.0f); }
engine::ActionInterval* sineOut(engine::ActionInterval* action) { return engine::EaseSineOut::create(action); }
engine::ActionInterval* sineIn(engine::ActionInterval* action) { return engine::EaseSineIn::create(action); }

}  // namespace

TQModalDialogEx* TQModalDialogEx::create(ZKBase* content, bool removeOnClose) {
  auto* dialog = new TQModalDialogEx();
  if (!dialog->init(content, removeOnClose)) {
    delete dialog;
    return nullptr;
  }
  dialog->autorelease();
  return dialog;
}

bool TQModalDialogEx::init(ZKBase* hosted, bool remove) {
  if (!TQModalDialog::init(hosted, remove)) return false;
  buttonInterval = 0.2f;
  return true;
}

void TQModalDialogEx::onDialogShown() { TQModalDialog::onDialogShown(); }

void TQModalDialogEx::onDialogClosedDone() {
  // Comes after the close callback, which the base close calls before it starts the animation. The
  // copy lets the callback replace itself while it runs.
  if (closeDoneCallback) {
    DialogCallback callback = closeDoneCallback;
    callback(this);
  }
}

void TQModalDialogEx::doShowAnimation(int type) {
  sharedSoundPlayer().play("Common:popup");
  Node* node = getContentNode();
  node->stopAllActions();
  // A close that moved the content off the window left it there: a new show starts from home.
  if (positionBeforeClose) {
    node->setPosition(*positionBeforeClose);
    // Cleared once used, so that a position the caller sets before a later show is not
    // overwritten.
    positionBeforeClose.reset();
  }
  engine::RefPtr<TQModalDialogEx> self(this);
  auto shownStep = engine::CallFunc::create([self] { self->onDialogShown(); });
  const float sx = content->getSavedScaleX(), sy = content->getSavedScaleY();
  // Read after the restore above, because p is where the slides of types 6, 7 and 9 come to rest.
  const Vec2 p = node->getPosition();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Size size = node->getContentSize();

  switch (type) {
    case 1:
    case 2:
      playBaseShowAnimation(type, [self] { self->onDialogShown(); });
      break;
    case 3:
      // show has already started the mask's fade-in, so this value first counts for the next fade,
      // and it stays set for later ones.
      maskDuration = 0.3f;
      content->runActionFadeInSavedOpacity(0.3f);
      node->runAction(engine::Sequence::create(engine::Show::create(),
                                               easeOut(engine::ScaleTo::create(0.15f, sx * 1.1f, sy * 1.1f)),
                                               easeOut(engine::ScaleTo::create(0.15f, sx, sy)), shownStep));
      break;
    case 4:
      node->setScale(0);
      node->runAction(engine::Sequence::create(engine::Show::create(),
                                               easeOut(engine::ScaleTo::create(0.25f, sx * 1.1f, sy * 1.1f)),
                                               easeOut(engine::ScaleTo::create(0.25f, sx, sy)), shownStep));
      break;
    case 5:
      maskDuration = 0.2f;
      node->setScaleX(sx * 1.5f);
      node->setScaleY(sy * 1.5f);
      content->runActionFadeInSavedOpacity(0.2f);
      node->runAction(engine::Sequence::create(engine::Show::create(), easeOut(engine::ScaleTo::create(0.2f, sx, sy)),
                                               shownStep));
      break;
    case 6:
      // With a window 768 high and a content 400 high standing at y 384, the content starts at
      // 978, runs 50 past its place to 334 and comes back to 384.
      node->setPosition(Vec2(p.x, win.height + size.height / 2 + 10));
      node->setScaleX(sx);
      node->setScaleY(sy);
      node->runAction(engine::Sequence::create(engine::Show::create(),
                                               sineOut(engine::MoveTo::create(0.3f, Vec2(p.x, p.y - 50))),
                                               sineOut(engine::MoveBy::create(0.2f, Vec2(0, 50))), shownStep));
      break;
    case 7:
      // Type 6 mirrored: with the same sizes y goes from -210 up to 434 and back to 384.
      node->setPosition(Vec2(p.x, -(size.height / 2) - 10));
      node->setScaleX(sx);
      node->setScaleY(sy);
      node->runAction(engine::Sequence::create(engine::Show::create(),
                                               sineOut(engine::MoveTo::create(0.3f, Vec2(p.x, p.y + 50))),
                                               sineOut(engine::MoveBy::create(0.2f, Vec2(0, -50))), shownStep));
      break;
    case 8:
      maskDuration = 0.4f;
      // Mostly the width opens first, from 0.3 to 0.9 in 0.23 s while the height reaches just 0.2;
      // the last 0.17 s unfold the height.
      node->setScaleX(sx * 0.3f);
      node->setScaleY(sy * 0.05f);
      content->runActionFadeInSavedOpacity(0.4f);
      node->runAction(engine::Sequence::create(engine::Show::create(),
                                               sineIn(engine::ScaleTo::create(0.23f, sx * 0.9f, sy * 0.2f)),
                                               sineOut(engine::ScaleTo::create(0.17f, sx, sy)), shownStep));
      break;
    case 9:
      // In a window 1000 wide a content 600 wide starts at x 1300 and glides to its place without
      // overshoot.
      node->setPosition(Vec2(win.width + size.width / 2, p.y));
      node->setScaleX(sx);
      node->setScaleY(sy);
      node->runAction(engine::Sequence::create(engine::Show::create(), sineOut(engine::MoveTo::create(0.5f, p)),
                                               shownStep));
      break;
    case 10:
      node->setVisible(true);
      // Runs inside show itself, so the shown callback is called before show returns and before
      // the buttons are prepared.
      onDialogShown();
      break;
    // The content stays hidden, as show left it, and onDialogShown is not called; the sound and
    // the buttons' animation still run.
    default:
      break;
  }
  playButtonShowAni();
}

void TQModalDialogEx::doCloseAnimation(int type) {
  sharedSoundPlayer().play("Common:close");
  Node* node = getContentNode();
  // Cuts off a show that is still running, so its pending onDialogShown step is dropped; scaleHome
  // then undoes half-finished scaling for the types that call it.
  node->stopAllActions();
  engine::RefPtr<TQModalDialogEx> self(this);
  auto doneStep = engine::CallFunc::create([self] { self->onDialogClosedDone(); });
  const float sx = content->getSavedScaleX(), sy = content->getSavedScaleY();
  const Vec2 p = node->getPosition();
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  const engine::Size size = node->getContentSize();
  auto scaleHome = [&] {
    node->setScaleX(sx);
    node->setScaleY(sy);
  };

  // The sequences below end within 0.5 s, before the dialog hides itself at 0.6 s; a longer one
  // would vanish before its end.
  switch (type) {
    case 1:
    case 2:
      playBaseCloseAnimation(type, [self] { self->onDialogClosedDone(); });
      break;
    case 3:
      content->runActionFadeOut(0.3f);
      scaleHome();
      node->runAction(engine::Sequence::create(easeIn(engine::ScaleTo::create(0.15f, sx * 1.1f, sy * 1.1f)),
                                               easeIn(engine::ScaleTo::create(0.15f, sx, sy)), engine::Hide::create(),
                                               doneStep));
      break;
    case 4:
      scaleHome();
      node->runAction(engine::Sequence::create(easeIn(engine::ScaleTo::create(0.15f, sx * 1.1f, sy * 1.1f)),
                                               easeIn(engine::ScaleTo::create(0.15f, 0)), engine::Hide::create(),
                                               doneStep));
      break;
    case 5:
      content->runActionFadeOut(0.2f);
      scaleHome();
      node->runAction(engine::Sequence::create(easeIn(engine::ScaleTo::create(0.2f, sx * 1.5f, sy * 1.5f)),
                                               engine::Hide::create(), doneStep));
      break;
    case 6:
      scaleHome();
      // This close ends with the content off the window, and the next doShowAnimation puts it back
      // from here. The sequence has no Hide step: the dialog's own hide follows.
      positionBeforeClose = p;
      node->runAction(engine::Sequence::create(
          sineOut(engine::MoveBy::create(0.2f, Vec2(0, -50))),
          sineOut(engine::MoveTo::create(0.3f, Vec2(p.x, win.height + size.height / 2 + 10))), doneStep));
      break;
    case 7:
      scaleHome();
      positionBeforeClose = p;
      node->runAction(engine::Sequence::create(sineOut(engine::MoveBy::create(0.2f, Vec2(0, 50))),
                                               sineOut(engine::MoveTo::create(0.3f, Vec2(p.x, -(size.height / 2) - 10))),
                                               doneStep));
      break;
    case 8:
      content->runActionFadeOut(0.4f);
      scaleHome();
      node->runAction(engine::Sequence::create(sineIn(engine::ScaleTo::create(0.17f, sx * 0.9f, sy * 0.2f)),
                                               sineOut(engine::ScaleTo::create(0.23f, sx * 0.3f, sy * 0.05f)), doneStep));
      break;
    case 9:
      scaleHome();
      positionBeforeClose = p;
      node->runAction(
          engine::Sequence::create(sineOut(engine::MoveTo::create(0.5f, Vec2(-(size.width / 2), p.y))), doneStep));
      break;
    case 10:
      node->setVisible(false);
      // Called at once, before close returns, while the dialog itself stays visible until its hide
      // step so that the mask can fade.
      onDialogClosedDone();
      break;
    // Plays nothing and does not call onDialogClosedDone; the hiding and removal queued by
    // doCloseHide still take place.
    default:
      break;
  }
}

void TQModalDialogEx::playButtonShowAni() {
  auto* layout = dynamic_cast<ZKLayerJson*>(getContentNode());
  if (!layout) return;
  for (size_t i = 0; i < aniButtonNames.size(); ++i) {
    auto* sprite = layout->getSubSprite<ZKSprite>(aniButtonNames[i]);
    // A name without a sprite is passed over but still uses up its turn, because the delay is
    // counted from i.
    if (!sprite) continue;
    const float sx = sprite->getSavedScaleX(), sy = sprite->getSavedScaleY();
    sprite->setScale(0);
    // With an interval of 0.2 the first three buttons start at 0.2, 0.4 and 0.6 s, and the third
    // has settled at 0.9 s.
    sprite->runAction(engine::Sequence::create(engine::DelayTime::create(i * buttonInterval + 0.2f),
                                               easeOut(engine::ScaleTo::create(0.15f, sx * 1.1f, sy * 1.1f)),
                                               easeOut(engine::ScaleTo::create(0.15f, sx, sy))));
  }
}
