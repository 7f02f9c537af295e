/*
 * Shows a gate dialog on a parent node and leads from it to the ticket booth scene. create builds
 * the gate or finds the one already there, init loads the layout and wires its three buttons, and
 * show opens the dialog. Play starts a chain in which each step launches the next: hand, ticket,
 * doors, scene change. Close and quit end the dialog instead, quit only after a yes to a question,
 * and both call the owner's callback if one is set.
 */
#include "game/popups/P035.h"

#include "config/ConfigDataTemplate.h"
#include "config/ConfigLanguageSetting.h"
#include "config/MessageTemplate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/base/OperationLog.h"
#include "engine/scene/Director.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "game/Common.h"
#include "game/Loading.h"
#include "game/popups/P042.h"
#include "game/PLoader.h"
#include "game/PoppyUtils.h"
#include "game/SceneFiles.h"
#include "game/toolkit/InteractiveAnimation.h"
#include "uikit/TQModalDialogEx.h"

using engine::Node;
using engine::Vec2;

namespace {

const float kFadeInSeconds = 0.3f;
const int kQuestionZOrder = 1000;
const int kTicketBooth = 1;

constexpr engine::OperationLog logLine("ZKUtils", "P035");

}  // namespace

P035* P035::create(Node* parent) {
  if (!parent) {
    logLine("no parent for the gate");
    return nullptr;
  }
  // The tag makes the gate unique per parent: a second call returns the same object, with its
  // callbacks and state as they were.
  if (auto* existing = dynamic_cast<P035*>(parent->getChildByTag(kGateTag))) return existing;
  auto* gate = new P035();
  if (!gate->init()) {
    delete gate;
    return nullptr;
  }
  // From here the autorelease pool holds the first reference and addChild takes the parent's own.
  // Before this point a failed init has to be answered with a plain delete.
  gate->autorelease();
  gate->setTag(kGateTag);
  parent->addChild(gate, kGateZOrder);
  return gate;
}

bool P035::init() {
  if (!ZKLayer::init()) return false;
  ZKLayerJson* loaded = ZKLayerJson::create(SceneFiles::kPrepareLayout);
  if (!loaded) {
    logLine(std::string("no layout ") + SceneFiles::kPrepareLayout);
    return false;
  }
  auto* close = loaded->getSubButton("close");
  auto* play = loaded->getSubBase("play");
  auto* quit = loaded->getSubBase("quit");
  lock = loaded->getSubSprite<ZKSprite>("lock");
  // The parts are checked once here, so the play and door steps can use them without null tests of
  // their own.
  if (!close || !play || !quit || !lock || !loaded->getSubNode("hand") || !loaded->getSubNode("ticket") ||
      !loaded->getSubNode("doorl") || !loaded->getSubNode("doorr")) {
    logLine("the layout lacks one of \"close\", \"play\", \"quit\", \"lock\", \"hand\", \"ticket\", \"doorl\", \"doorr\"");
    lock = nullptr;
    return false;
  }
  // Set only after the check, so a non-null layout means that the needed parts were found.
  layout = loaded;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  layout->setScale(TO_SCALE_HEIGHT);
  // The anchor has to count for the position, or the centre anchor would not put the layout's
  // middle at the middle of the window.
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(Vec2(0.5f, 0.5f));
  layout->setPosition(win.width / 2, win.height / 2);
  layout->saveCurrentProperties();
  layout->runActionFadeIn(kFadeInSeconds);

  close->setTag(kCloseTag);
  close->setOnClick([this](Node*, ZKTouchEvent*) { onCloseClick(); });
  play->setOnClick([this](Node*, ZKTouchEvent*) { onPlayClick(); });
  quit->setOnClick([this](Node*, ZKTouchEvent*) { onQuitClick(); });

  dialog = TQModalDialogEx::create(layout, false);
  if (!dialog) {
    // Both pointers lead into the loaded layout, which the gate does not own without a dialog, so
    // they are cleared before the failure is reported.
    layout = nullptr;
    lock = nullptr;
    return false;
  }
  addChild(dialog);
  return true;
}

void P035::show() {
  if (!dialog) return;
  Common::sound.play("Common:popup");
  dialog->show(TQModalDialogAnimationTypeSoftPop);
  // onCloseClick disables this button, so a gate that is shown again needs it switched back on.
  if (ZKBase* close = layout->getSubBase("close")) close->setEnabled(true);
}

void P035::onCloseClick() {
  if (!dialog) return;
  // Closing the dialog or running the callback may drop the last other reference to the gate; this
  // one keeps its members valid until the method returns.
  engine::RefPtr<P035> keepAlive(this);
  if (ZKBase* close = layout->getSubBase("close")) close->setEnabled(false);
  Common::sound.play("Common:close");
  dialog->close(-1);
  if (closeCallback) {
    // The copy is what runs, so the callback may replace or clear closeCallback without destroying
    // the function being executed.
    GateCallback callback = closeCallback;
    callback();
  }
}

void P035::onPlayClick() {
  // Taps on play within 500 ms of each other count once, and the layout is then disabled so that
  // the buttons do not interrupt the chain.
  if (!layout || !ZKUtils::canClick("play", 500)) return;
  layout->setEnabled(false, true);
  Node* hand = layout->getSubNode("hand");
  Node* ticket = layout->getSubNode("ticket");
  ZKBase* handBase = ZKBase::convertToZKBase(hand);
  // The saved position is preferred as the hand's home, since the present one may be off if the
  // hand is being animated. The hand rises 237 from there and later returns to the same point.
  const Vec2 handHome = handBase ? handBase->getSavedPosition() : hand->getPosition();
  // The actions run on the gate's own parts, which cannot outlive it.
  InteractiveAnimation::moveWithEndFunc(hand, kTQAniTypeMoveEasedSlow, handHome + Vec2(0, 237), [this, hand, ticket,
                                                                                                 handHome] {
    // Starts when the hand has arrived; the ticket's position is read at that moment, and the
    // ticket rises 200 from it.
    InteractiveAnimation::moveWithEndFunc(ticket, kTQAniTypeMoveEasedSlow, ticket->getPosition() + Vec2(0, 200),
                                          [this, hand, ticket, handHome] {
                                            PoppyUtils::layerChange(ticket, layout, 0);
                                            // The hand's way back has no follow-up, so the doors
                                            // begin to open while it is still moving.
                                            InteractiveAnimation::moveWithEndFunc(hand, kTQAniTypeMoveEasedSlow,
                                                                                  handHome, nullptr);
                                            openDoors();
                                          });
  });
}

void P035::openDoors() {
  Node* left = layout->getSubNode("doorl");
  Node* right = layout->getSubNode("doorr");
  // Both doors take one second, but only the right one carries the sequel: 1.0 s of moving plus a
  // 0.3 s pause puts the scene change 1.3 s after the start.
  left->runAction(engine::MoveBy::create(1.0f, Vec2(-150, 0)));
  right->runAction(engine::Sequence::create(engine::MoveBy::create(1.0f, Vec2(150, 0)), engine::DelayTime::create(0.3f),
                                            engine::CallFunc::create([] {
                                              // The scene is looked up before the switch; without
                                              // a registered loader the gate stays where it is and
                                              // only a line is logged.
                                              if (PLoader::getLoader(kTicketBooth))
                                                Loading::gotoScene(kTicketBooth, nullptr);
                                              else
                                                logLine("the ticket booth is not registered");
                                            }),
                                            nullptr));
}

std::string P035::leaveQuestion() {
  // The message table comes first; the built-in texts serve only when it has no such row, with
  // English for every language other than Chinese.
  if (const MessageTemplate* row = ConfigDataTemplate<MessageTemplate>::Tem("poppy:leave")) return row->text;
  if (ConfigLanguageSetting::instance()->getCurLanguageName() == "Chinese") return "你确定要离开吗？";
  return "Are you sure\nyou want to leave?";
}

void P035::onQuitClick() {
  if (!ZKUtils::canClick("leave", 500)) return;
  auto* question = new P042();
  if (!question->init()) {
    delete question;
    return;
  }
  question->autorelease();
  question->setPopupType(kPopupTypeYesNo);
  question->setText(leaveQuestion());
  // The question is the gate's child: it cannot outlive the gate.
  question->setOnYesClick([this](Node*, ZKTouchEvent*) {
    // The owner's callback runs before the dialog is closed and may remove the gate, yet dialog is
    // still read afterwards, so the gate is held until the end.
    engine::RefPtr<P035> keepAlive(this);
    if (leaveCallback) {
      GateCallback callback = leaveCallback;
      callback();
    }
    Common::sound.play("Common:button");
    if (dialog) dialog->close(-1);
    Common::sound.stop("Poppy:leave");
  });
  question->setOnNoClick([](Node*, ZKTouchEvent*) { Common::sound.stop("Poppy:leave"); });
  // The voice starts only if the question really appears, since it is the yes and no handlers that
  // stop it.
  if (question->show(this, kQuestionZOrder)) Common::sound.play("Poppy:leave");
}
