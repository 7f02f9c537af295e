/*
 * Builds a message popup from a layout, puts it in a modal dialog and routes the pressed button to
 * one of two stored callbacks. init fetches the parts and wires the buttons, and show hands the
 * popup to a dialog once it is built. Entering the scene then applies the chosen type to the
 * buttons, and a click runs its callback before the dialog closes. The layout carries an extra
 * reference between init and show, and layoutRetained records who must release it.
 */
#include "game/popups/P042.h"

#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/Common.h"
#include "game/SceneFiles.h"
#include "uikit/TQModalDialogEx.h"

namespace {

const float kMaxLineWidth = 400.0f;

constexpr engine::OperationLog logLine("ZKUtils", "P042");

}  // namespace

P042::~P042() {
  // Releases the extra reference only for a popup that never reached show, which drops it itself;
  // without the flag it would be released twice.
  if (layout && layoutRetained) layout->release();
}

bool P042::init() {
  if (!ZKLayer::init()) return false;
  ZKLayerJson* loaded = ZKLayerJson::create(SceneFiles::kMessagePopupLayout);
  if (!loaded) {
    logLine(std::string("no layout ") + SceneFiles::kMessagePopupLayout);
    return false;
  }
  textLabel = loaded->getSubLabel("textImage");
  yesButton = loaded->getSubButton("yes");
  noButton = loaded->getSubButton("no");
  okButton = loaded->getSubButton("ok");
  if (!textLabel || !yesButton || !noButton || !okButton) {
    logLine("the layout lacks \"textImage\", \"yes\", \"no\" or \"ok\"");
    // Clearing all the parts lets setText and applyPopupType, which test a single pointer, return
    // early on a popup that failed to build.
    textLabel = nullptr;
    yesButton = noButton = okButton = nullptr;
    return false;
  }
  loaded->ignoreAnchorPointForPosition(false);
  loaded->setPosition(0, 0);
  popupType = kPopupTypeYesNo;

  noButton->setOnClick([this](engine::Node* node, ZKTouchEvent* event) { onNoButtonClick(node, event); });
  yesButton->setOnClick([this](engine::Node* node, ZKTouchEvent* event) { onYesButtonClick(node, event); });
  okButton->setOnClick([this](engine::Node* node, ZKTouchEvent* event) { onOkButtonClick(node, event); });
  noButton->setTag(kBackKeyTag);
  okButton->setTag(kCloseTag);
  for (ZKButton* button : {yesButton, noButton, okButton}) {
    button->setClickAniType(ZKButton::ClickAniSquash);
    button->noClickMoveEffect();
  }

  // Assigned only after every part was found, so a non-null layout means a built popup, which is
  // what show tests.
  layout = loaded;
  layout->retain();
  layoutRetained = true;
  addChild(layout);
  ignoreAnchorPointForPosition(false);
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  // With the anchor at the middle, half the window size centres the popup: a 960 by 640 window
  // gives 480, 320.
  setPosition(win.width / 2, win.height / 2);
  return true;
}

void P042::setText(const std::string& text) {
  if (!textLabel) return;
  textLabel->setAlignment(engine::TextHAlignment::CENTER);
  textLabel->setString(text);
  textLabel->setMaxLineWidth(kMaxLineWidth);
  textLabel->setLineBreakWithoutSpace(false);
}

bool P042::show(engine::Node* parent, int z) {
  if (!parent || shown || !layout) {
    logLine(!parent ? "show: no parent" : "show: shown before or not built");
    return false;
  }
  if (parent->getChildByTag(kDialogTag)) return false;  // one popup per parent
  TQModalDialogEx* dialog = TQModalDialogEx::create(this, true);
  if (!dialog) return false;
  shown = true;
  // The popup (held by the dialog) keeps its layout from now on.
  layoutRetained = false;
  layout->release();
  dialog->setTag(kDialogTag);
  parent->addChild(dialog, z);
  Common::sound.play("Common:popup");
  dialog->show(TQModalDialogAnimationTypeSoftPop);
  return true;
}

// Looked up from the parent on each call, so it gives null before show and after the popup is
// detached.
TQModalDialogEx* P042::getDialog() const { return dynamic_cast<TQModalDialogEx*>(getParent()); }

void P042::onEnter() {
  ZKLayer::onEnter();
  // The type takes effect here, so setPopupType must come before the popup enters the scene; a
  // later call changes no button until the next entry.
  applyPopupType();
}

void P042::onEnterTransitionDidFinish() { ZKLayer::onEnterTransitionDidFinish(); }

void P042::applyPopupType() {
  if (!okButton) return;
  if (popupType == kPopupTypeYesNo) {
    yesButton->setVisible(true);
    noButton->setVisible(true);
    okButton->setVisible(false);
    noButton->setTag(kBackKeyTag);
  } else if (popupType == kPopupTypeOK) {
    yesButton->setVisible(false);
    noButton->setVisible(false);
    okButton->setVisible(true);
    // A hidden button tagged 3103 would swallow the back key: the modal dialog finds it first
    // and ignores it because it is hidden, so the OK-only popup could never be dismissed.
    noButton->setTag(INVALID_TAG);
  }
}

void P042::onYesButtonClick(engine::Node* node, ZKTouchEvent* event) { answer(positive, node, event); }
void P042::onOkButtonClick(engine::Node* node, ZKTouchEvent* event) { answer(positive, node, event); }
void P042::onNoButtonClick(engine::Node* node, ZKTouchEvent* event) { answer(negative, node, event); }

void P042::answer(const TouchCallback& callback, engine::Node* node, ZKTouchEvent* event) {
  // The callback may release the parent: keep this popup alive until the close below.
  retain();
  if (callback) callback(node, event);
  Common::sound.play("Common:close");
  // Fetched after the callback, not before, because the callback may already have taken the popup
  // out of its dialog.
  if (TQModalDialogEx* dialog = getDialog()) dialog->close(-1);
  release();
}
