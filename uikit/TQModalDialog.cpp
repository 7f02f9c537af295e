/*
 * Runs a dialog's life as timed actions on three nodes: the dialog, its mask and the hosted
 * content. show enables the content, fits the mask to the window and starts both animations; close
 * disables the content, calls the close callback, then queues hiding and removal by time, not by
 * the end of the animation. The content's enabled flag decides whether a close may start, and its
 * saved scale is the size the animations work from. The back key and clicks outside, where
 * switched on, meet in invokeOrClose.
 */
#include "uikit/TQModalDialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseTweenAction.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "framework/utils/ZKUtils.h"
#include "uikit/TQToolbar.h"

using engine::Node;

namespace {

// Depth first, the node itself included.
Node* findTagged(Node* node, int tag) {
  if (!node) return nullptr;
  if (node->getTag() == tag) return node;
  for (Node* child : node->getChildren()) {
    if (Node* found = findTagged(child, tag)) return found;
  }
  return nullptr;
}

engine::CallFunc* callLater(std::function<void()> done) {
  return engine::CallFunc::create([done] {
    if (done) done();
  });
}

}  // namespace

TQModalDialog* TQModalDialog::create(ZKBase* content, bool removeOnClose) {
  auto* dialog = new TQModalDialog();
  if (!dialog->init(content, removeOnClose)) {
    delete dialog;
    return nullptr;
  }
  dialog->autorelease();
  return dialog;
}

bool TQModalDialog::init(ZKBase* hosted, bool remove) {
  if (!hosted || !hosted->nodeInstance()) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "TQModalDialog", "no content");
    return false;
  }
  if (!ZKLayer::init()) return false;
  maskOpacity = 150;
  maskDuration = 0.5f;
  removeOnClose = remove;
  backKeyToolbar = nullptr;
  closeCallback = nullptr;
  shownCallback = nullptr;
  shown = false;
  setVisible(false);

  // The dialog itself takes every touch on the window that its content does not.
  setClickAble(true);
  noClickMoveEffect();
  setTouchSwallowsTouches(true);
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);

  mask = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
  mask->setOpacity(0);
  addChild(mask, kMaskZOrder);

  content = hosted;
  Node* node = hosted->nodeInstance();
  // Leaving the old parent may drop the last reference to the node; this one holds it until
  // addChild has taken it over.
  engine::RefPtr<Node> keep(node);
  if (node->getParent()) node->removeFromParentAndCleanup(false);
  content->saveCurrentScale();
  content->saveCurrentPosition();
  content->saveCurrentRotation();
  content->setClickAble(true);
  content->noClickMoveEffect();
  content->setTouchSwallowsTouches(true);
  // Saved as enabled but disabled for now: show restores the saved value, and until then close
  // returns false.
  content->setSavedEnabled(true);
  content->setEnabled(false, true);
  addChild(node, kContentZOrder);

  setKeyEscapeClose(true);
  return true;
}

Node* TQModalDialog::getContentNode() const { return content ? content->nodeInstance() : nullptr; }

// --- Callbacks and switches ---

void TQModalDialog::doEventClosed() {
  if (closeCallback) {
    // Called through a copy, so that the callback may replace or clear closeCallback without
    // destroying the function that is running.
    DialogCallback callback = closeCallback;
    callback(this);
  }
}

void TQModalDialog::onDialogShown() {
  // Set before the callback, so that isShown is already true inside it while the dialog is
  // visible.
  shown = true;
  if (shownCallback) {
    DialogCallback callback = shownCallback;
    callback(this);
  }
}

void TQModalDialog::setOnClickOutside(TouchCallback callback) {
  setOnClick(std::move(callback));
  setClickAble(true);  // outside touches stay swallowed without a callback too
}

void TQModalDialog::setClickOutsideClose(bool on) {
  if (on) {
    // Shares the click slot with setOnClickOutside, so whichever of the two is called last wins.
    setOnClick([](Node* node, ZKTouchEvent*) {
      if (auto* dialog = dynamic_cast<TQModalDialog*>(node)) dialog->invokeOrClose();
    });
  } else {
    setOnClick(nullptr);
  }
  setClickAble(true);
}

void TQModalDialog::setKeyEscapeClose(bool on) {
  if (on) {
    if (backKeyToolbar) return;
    // The toolbar is this dialog's child, so the dialog outlives every call it makes.
    backKeyToolbar = TQToolbar::createBackKey([this] { invokeOrClose(); });
    if (backKeyToolbar) addChild(backKeyToolbar, kBackKeyZOrder);
  } else if (backKeyToolbar) {
    backKeyToolbar->removeFromParent();
    backKeyToolbar = nullptr;
  }
}

void TQModalDialog::invokeOrClose() {
  // The close callback or the button's click callback may remove the dialog; this reference keeps
  // it valid until the method returns.
  engine::RefPtr<TQModalDialog> keepAlive(this);
  Node* root = getContentNode();
  Node* found = findTagged(root, TQToolbar::kTagBackButton);
  // The second tag is searched for only when no node carries the first; a disabled or hidden back
  // button does not fall back to the close button.
  if (!found) found = findTagged(root, TQToolbar::kTagCloseButton);
  ZKBase* button = ZKBase::convertToZKBase(found);
  if (!button || !button->hasClickCallback()) {
    close(-1);
    return;
  }
  // A disabled or hidden button blocks the request: the dialog stays open rather than closing past
  // its own button.
  if (!button->isEnabled() || !ZKUtils::isVisibleInParent(found)) return;
  engine::RefPtr<Node> keepButton(found);
  button->doEventClick(found, nullptr);
}

// --- Touches ---

bool TQModalDialog::touchBegan(engine::Touch* touch, engine::Event* event) {
  if (!isVisible() || !isEnabled()) return false;
  Node* node = getContentNode();
  // Declining leaves the touch to the content. While the content is hidden its area counts as
  // outside, so the dialog handles touches there too.
  if (node && ZKUtils::isVisibleInParent(node) && content->containsTouchLocation(touch)) return false;
  return ZKBase::touchBegan(touch, event);
}

// --- Show and close ---

void TQModalDialog::show(int type) {
  // A closing dialog stays visible until its hide step, so a show 0.3 s after the close began has
  // no effect.
  if (isVisible()) return;
  showType = type;
  shown = false;
  Node* node = getContentNode();
  node->setVisible(false);
  content->setEnabled(content->getSavedEnabled(), true);
  setVisible(true);

  // The mask covers the whole window wherever the dialog stands.
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // The window rectangle is turned into the dialog's own coordinates: with the dialog's origin at
  // world (100, 50), unscaled, the mask goes to (-100, -50) at full window size. It is worked out
  // at show, not when the dialog moves later.
  engine::Rect area = getWorldToNodeAffineTransform().applyToRect(engine::Rect(0, 0, win.width, win.height));
  mask->setContentSize(area.size);
  mask->setPosition(area.origin);

  doShowMaskLayer();
  doShowAnimation(type);
}

bool TQModalDialog::close(int type) {
  if (!content || !content->isEnabled()) return false;
  engine::RefPtr<TQModalDialog> keepAlive(this);
  // Disabling comes first as the guard against a second close: a close called from within the
  // close callback returns false at the top.
  content->setEnabled(false, true);
  // Must come before doCloseHide, whose timed steps run on this same node and would be cancelled
  // with the rest.
  stopAllActions();
  doHideMaskLayer();
  doEventClosed();
  doCloseHide();
  doCloseAnimation(type == -1 ? showType : type);
  return true;
}

void TQModalDialog::doCloseHide() {
  runAction(engine::Sequence::create(engine::DelayTime::create(kHideDelay), engine::Hide::create()));
  if (removeOnClose) {
    runAction(engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create()));
  }
}

void TQModalDialog::doShowMaskLayer() {
  mask->stopAllActions();
  mask->runAction(engine::FadeTo::create(maskDuration, maskOpacity));
}

void TQModalDialog::doHideMaskLayer() {
  mask->stopAllActions();
  mask->runAction(engine::FadeTo::create(maskDuration, 0));
}

void TQModalDialog::doShowAnimation(int type) {
  // The captured reference keeps the dialog alive as long as the pending step exists. For a type
  // that plays nothing the step is dropped, and onDialogShown does not run.
  engine::RefPtr<TQModalDialog> self(this);
  playBaseShowAnimation(type, [self] { self->onDialogShown(); });
}

void TQModalDialog::doCloseAnimation(int type) { playBaseCloseAnimation(type, nullptr); }

bool TQModalDialog::playBaseShowAnimation(int type, std::function<void()> done) {
  if (type != 1 && type != 2) return false;
  Node* node = getContentNode();
  const float sx = content->getSavedScaleX(), sy = content->getSavedScaleY();
  node->stopAllActions();
  node->setScaleX(sx * 0.5f);
  node->setScaleY(sy * 0.5f);
  content->runActionFadeInSavedOpacity(0.3f);
  if (type == 1) {
    // For a saved scale of 2 the content goes from 1.0 to 2.4, 1.6 and 2.0, and `done` runs after
    // 0.4 s.
    node->runAction(engine::Sequence::create(engine::Show::create(), engine::ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f),
                                             engine::ScaleTo::create(0.1f, sx * 0.8f, sy * 0.8f),
                                             engine::ScaleTo::create(0.1f, sx, sy), callLater(std::move(done))));
  } else {
    node->runAction(engine::Sequence::create(engine::Show::create(),
                                             engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, sx, sy)),
                                             callLater(std::move(done))));
  }
  return true;
}

bool TQModalDialog::playBaseCloseAnimation(int type, std::function<void()> done) {
  if (type != 1 && type != 2) return false;
  Node* node = getContentNode();
  const float sx = content->getSavedScaleX(), sy = content->getSavedScaleY();
  // The scale is not reset here, so a close during the show animation shrinks from wherever that
  // had got to. Type 1 takes 0.4 s and type 2 takes 0.5 s, both within the dialog's hide delay.
  node->stopAllActions();
  if (type == 1) {
    content->runActionFadeOut(0.2f, 0.2f);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx * 1.3f, sy * 1.3f),
                                             engine::ScaleTo::create(0.2f, sx * 0.1f, sy * 0.1f), engine::Hide::create(),
                                             callLater(std::move(done))));
  } else {
    content->runActionFadeOut(0.2f, 0.3f);
    node->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.5f),
                              engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, sx * 0.5f, sy * 0.5f))),
        engine::Hide::create(), callLater(std::move(done))));
  }
  return true;
}

void TQModalDialog::onEnterTransitionDidFinish() { ZKLayer::onEnterTransitionDidFinish(); }
