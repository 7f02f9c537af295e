/*
 * Gives an image view a centred title and animations for idling, clicking and being pressed. The
 * scale animations work from the saved scale, and each kind carries its own tag so that one can be
 * stopped before another starts. Bounce reacts to the finished click, while squash follows the
 * finger: doEventTouchAble flattens the button, doEventWillMoveTo springs it back or flattens it
 * again as the finger leaves or returns, and doEventTouchEnded plays the final spring and restarts
 * the idle loop.
 */
#include "framework/nodes/ZKButton.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/nodes/Label.h"
#include "framework/utils/ZKUtils.h"

using engine::FiniteTimeAction;
using engine::ScaleTo;
using engine::Sequence;

namespace {
ZKButton::ClickAniType gDefaultClickAniType = ZKButton::ClickAniNone;
ZKButton::NormalAniType gDefaultNormalAniType = ZKButton::NormalAniNone;
// A static inside the function is built on first use, so a button made or a default set during
// static initialisation finds a constructed string.
std::string& defaultClickSoundName() {
  static std::string name;
  return name;
}

engine::Action* tagged(engine::Action* action, int tag) {
  action->setTag(tag);
  return action;
}
}  // namespace

void ZKButton::setDefaultClickAniType(ClickAniType type) { gDefaultClickAniType = type; }
void ZKButton::setDefaultNormalAniType(NormalAniType type) { gDefaultNormalAniType = type; }
void ZKButton::setDefaultClickSoundName(const std::string& key) { defaultClickSoundName() = key; }

ZKButton::ZKButton()
    : clickAniType(gDefaultClickAniType), normalAniType(gDefaultNormalAniType), clickSoundName(defaultClickSoundName()) {
  keepContentSizeEnabled = true;
}

ZKButton::~ZKButton() = default;

ZKButton* ZKButton::create(const std::string& file) {
  auto* button = new ZKButton();
  if (!button->initWithFile(file, true)) {
    delete button;
    return nullptr;
  }
  button->autorelease();
  return button;
}

ZKButton* ZKButton::create() {
  auto* button = new ZKButton();
  if (!button->init()) {
    delete button;
    return nullptr;
  }
  button->autorelease();
  return button;
}

void ZKButton::setClickAniType(ClickAniType type) {
  clickAniType = type;
  // Before the button is running this is left to onEnterTransitionDidFinish, which makes the same
  // call.
  if (type == ClickAniSquash && isRunning()) setMoveAble(true);
}

void ZKButton::setNormalAniType(NormalAniType type) {
  normalAniType = type;
  if (isRunning()) playNormalAni();
}

void ZKButton::onEnterTransitionDidFinish() {
  ZKSpriteImageView::onEnterTransitionDidFinish();
  // playNormalAni reads the saved scale, so it has to be stored first.
  saveCurrentScale();
  playNormalAni();
  if (clickAniType == ClickAniSquash) setMoveAble(true);
}

// --- Title ---

void ZKButton::placeTitle(engine::Label* label) {
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  label->setPosition(engine::Vec2(_contentSize.width / 2, _contentSize.height / 2));
  getProtectedNode()->addChild(label, 1);
  titleControl = label;
}

// Makes an empty hidden label, so that a font can be chosen before there is any text; the
// one-argument setTitle shows it once the text is not empty.
void ZKButton::checkLabelControl() {
  if (titleControl) return;
  engine::Label* label = engine::Label::create();
  if (label == nullptr) return;
  label->setVisible(false);
  placeTitle(label);
}

void ZKButton::setTitle(const char* text) {
  checkLabelControl();
  if (titleControl == nullptr) return;
  std::string s = text ? text : "";
  titleControl->setString(s);
  titleControl->setVisible(!s.empty());
}

void ZKButton::setTitle(const std::string& text, const std::string& fontFile, float size,
                        const engine::Color3B& color) {
  // An existing title wins: the whole call is ignored, text included, and later text has to go
  // through the one-argument setTitle.
  if (titleControl) return;
  engine::Label* label = engine::Label::createWithTTF(text, fontFile, size);
  if (label == nullptr) return;
  label->setTextColor(engine::Color4B(color, 255));
  placeTitle(label);
}

void ZKButton::setTitleSystemFont(const std::string& text, const std::string& fontName, float size,
                                  const engine::Color3B& color) {
  if (titleControl) return;
  engine::Label* label = engine::Label::createWithSystemFont(text, fontName, size);
  if (label == nullptr) return;
  label->setTextColor(engine::Color4B(color, 255));
  placeTitle(label);
}

void ZKButton::setTitleFont(const std::string& fontFile) {
  checkLabelControl();
  if (titleControl == nullptr) return;
  engine::TTFConfig config = titleControl->getTTFConfig();
  config.fontFilePath = fontFile;
  titleControl->setTTFConfig(config);
}

void ZKButton::setTitleFontSize(float size) {
  // Unlike setTitleFont this makes no label, so a size given before there is a title is dropped.
  if (titleControl == nullptr) return;
  engine::TTFConfig config = titleControl->getTTFConfig();
  if (!config.fontFilePath.empty() && titleControl->getLabelType() == engine::Label::LabelType::TTF) {
    config.fontSize = size;
    titleControl->setTTFConfig(config);
  } else {
    titleControl->setSystemFontSize(size);
  }
}

void ZKButton::setTitleColor(const engine::Color3B& color) {
  if (titleControl) titleControl->setColor(color);
}

// --- Animations ---

void ZKButton::playNormalAni() {
  // Clearing the old loop first keeps two from fighting over the scale, and makes this call a
  // plain stop for NormalAniNone.
  stopActionByTag(kTagNormalAni);
  float s = getSavedScale();
  engine::ActionInterval* cycle = nullptr;
  switch (normalAniType) {
    case NormalAniBounce:
      // Waits 5 seconds, then swells three times in 0.6 seconds, less each time. With a saved
      // scale of 0.5 the peaks are 0.6, 0.575 and 0.55, with a return to 0.5 after each.
      cycle = Sequence::create({engine::DelayTime::create(5), ScaleTo::create(0.1f, 1.2f * s), ScaleTo::create(0.1f, s),
                                ScaleTo::create(0.1f, 1.15f * s), ScaleTo::create(0.1f, s),
                                ScaleTo::create(0.1f, 1.1f * s), ScaleTo::create(0.1f, s)});
      break;
    case NormalAniBreathe:
      cycle = Sequence::create({ScaleTo::create(1, 0.8f * s), ScaleTo::create(1, s)});
      break;
    case NormalAniWobble:
      cycle = Sequence::create({ScaleTo::create(1, 0.95f * s, s), ScaleTo::create(1, s, 0.95f * s)});
      break;
    case NormalAniNone:
    default:
      return;
  }
  runAction(tagged(engine::RepeatForever::create(cycle), kTagNormalAni));
}

bool ZKButton::playClickAniScale() {
  // The tag lives for the 0.6 seconds of the bounce, and the false tells doEventClick to drop a
  // click made meanwhile.
  if (getActionByTag(kTagClickBounce)) return false;
  stopActionByTag(kTagNormalAni);
  stopActionByTag(kTagJump);
  float s = getSavedScale();
  runAction(tagged(Sequence::create({ScaleTo::create(0.1f, 1.2f * s), ScaleTo::create(0.1f, s),
                                     ScaleTo::create(0.1f, 1.15f * s), ScaleTo::create(0.1f, s),
                                     ScaleTo::create(0.1f, 1.1f * s), ScaleTo::create(0.1f, s),
                                     engine::CallFunc::create([this] { playNormalAni(); })}),
                   kTagClickBounce));
  return true;
}

void ZKButton::playJumpAni() {
  stopActionByTag(kTagNormalAni);
  // The moves are relative and must add up to zero (5 - 5 - 5 + 5), or each repeat would shift the
  // button. Three hops of 1.2 seconds and a 3 second rest make a 6.6 second cycle.
  auto* hop = Sequence::create({engine::MoveBy::create(0.3f, engine::Vec2(0, 5)),
                                engine::MoveBy::create(0.3f, engine::Vec2(0, -5)),
                                engine::MoveBy::create(0.3f, engine::Vec2(0, -5)),
                                engine::MoveBy::create(0.3f, engine::Vec2(0, 5))});
  auto* cycle = Sequence::create({engine::Repeat::create(hop, 3), engine::DelayTime::create(3)});
  runAction(tagged(engine::RepeatForever::create(cycle), kTagJump));
}

void ZKButton::squash() {
  // The idle loop and the release bounce also drive the scale and would pull against the squash,
  // which holds its flattened shape until a touch hook ends it.
  stopActionByTag(kTagNormalAni);
  stopActionByTag(kTagReleaseBounce);
  squashed = true;
  float s = getSavedScale();
  runAction(tagged(ScaleTo::create(0.1f, 1.1f * s, 0.8f * s), kTagSquash));
}

// --- Hooks ---

void ZKButton::doEventClick(engine::Node* node, ZKTouchEvent* event) {
  // A refused bounce leaves before the sound and the base class, so a quick second click does
  // nothing. Other click types skip playClickAniScale and go straight on.
  if (clickAniType == ClickAniBounce && !playClickAniScale()) return;
  if (!clickSoundName.empty()) ZKUtils::playEffect(clickSoundName, false, 1.0f);
  ZKSpriteImageView::doEventClick(node, event);
}

bool ZKButton::doEventTouchAble(engine::Node* node, ZKTouchEvent* event) {
  if (clickAniType != ClickAniSquash) return ZKSpriteImageView::doEventTouchAble(node, event);
  squash();
  bool taken = ZKSpriteImageView::doEventTouchAble(node, event);
  if (!taken) {
    // Refused: no press follows, so the squash must not stay.
    stopActionByTag(kTagSquash);
    squashed = false;
    // Stopping the action leaves the scale wherever it had got to, so it is put back by hand
    // before the idle loop, which squash stopped, starts again.
    float s = getSavedScale();
    setScaleX(s);
    setScaleY(s);
    playNormalAni();
  }
  return taken;
}

bool ZKButton::doEventWillMoveTo(engine::Node* node, ZKTouchEvent* event) {
  // Only the squash makes a button movable, and then only to hear the finger: it never moves.
  if (clickAniType != ClickAniSquash) return ZKSpriteImageView::doEventWillMoveTo(node, event);
  bool inside = event && event->touch && containsTouchLocation(event->touch);
  // Acts only when the finger crosses the edge: squashed remembers the last side, so further moves
  // on the same side do not restart an animation.
  if (inside && !squashed) {
    squash();
  } else if (!inside && squashed) {
    squashed = false;
    stopActionByTag(kTagReleaseBounce);
    float s = getSavedScale();
    runAction(tagged(Sequence::create({ScaleTo::create(0.1f, 1.2f * s), ScaleTo::create(0.1f, s, s),
                                       ScaleTo::create(0.1f, 1.12f * s), ScaleTo::create(0.1f, s),
                                       ScaleTo::create(0.1f, 1.05f * s), ScaleTo::create(0.1f, s)}),
                     kTagReleaseBounce));
  }
  ZKSpriteImageView::doEventWillMoveTo(node, event);
  return false;
}

void ZKButton::doEventTouchEnded(engine::Node* node, ZKTouchEvent* event) {
  // A finger that has left the button has already cleared squashed and had its spring from
  // doEventWillMoveTo, so no second one is played.
  if (squashed) {
    stopActionByTag(kTagReleaseBounce);
    float s = getSavedScale();
    // The spring lasts 0.54 seconds, and only then does the idle loop return, since both drive the
    // scale.
    runAction(tagged(Sequence::create({ScaleTo::create(0.07f, 1.2f * s), ScaleTo::create(0.1f, s, s),
                                       ScaleTo::create(0.08f, 1.1f * s), ScaleTo::create(0.1f, s),
                                       ScaleTo::create(0.09f, 1.05f * s), ScaleTo::create(0.1f, s),
                                       engine::CallFunc::create([this] { playNormalAni(); })}),
                     kTagReleaseBounce));
  }
  ZKSpriteImageView::doEventTouchEnded(node, event);
}
