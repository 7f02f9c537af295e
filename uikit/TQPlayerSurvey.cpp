/*
 * Asks the player one question, gender or age, in a modal dialog and sends the answer to the host
 * as an analytics event. The three entry points check a stored flag first; showDialog then builds
 * the survey, wires the layout's buttons and adds it to the parent. An accepted answer goes
 * through three steps in order: send, store the flag, close. Closing runs the done callback last,
 * so the flag is already stored when the caller goes on.
 */
#include "uikit/TQPlayerSurvey.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/layout/ZKLayerJson.h"
#include "framework/utils/ZKUtils.h"
#include "host/HostAction.h"
#include "uikit/TQModalDialog.h"

namespace {

// A null result doubles as the validity check for the type: init tests it before casting the int
// to the enum.
const char* layoutFile(int type) {
  switch (type) {
    case TQPlayerSurvey::kSurveyGender: return "survey/GenderSurvey.json";
    case TQPlayerSurvey::kSurveyAgeGirls: return "survey/AgeSurveyGirls.json";
    case TQPlayerSurvey::kSurveyAgeKids: return "survey/AgeSurveyKids.json";
    default: return nullptr;
  }
}

bool systemIsChinese() {
  const engine::Application* app = engine::Application::getInstance();
  return app && app->getCurrentLanguage() == engine::LanguageType::CHINESE;
}

// Builds "event,answer", for example "genderCN,girl" on a Chinese system or "ageEN,12" on another
// one.
void sendAnswer(const char* chineseEvent, const char* otherEvent, const std::string& answer) {
  std::string payload = std::string(systemIsChinese() ? chineseEvent : otherEvent) + "," + answer;
  ZKUtils::callaction_void(static_cast<int>(HostAction::AnalyticsEvent), payload);
}

void markAnswered(const char* key) {
  engine::UserDefault* store = engine::UserDefault::getInstance();
  store->setBoolForKey(key, true);
  // Written out at once, so the question stays answered even if the app ends right after.
  store->flush();
}

// A null result has two meanings here: already answered, in which case done has run before the
// return, or not shown, in which case done is not run.
TQPlayerSurvey* showOnce(const char* key, int type, TQPlayerSurvey::DoneCallback done, engine::Node* parent,
                         int zOrder) {
  if (engine::UserDefault::getInstance()->getBoolForKey(key, false)) {
    if (done) done();
    return nullptr;
  }
  return TQPlayerSurvey::showDialog(type, std::move(done), parent, zOrder);
}

}  // namespace

TQPlayerSurvey* TQPlayerSurvey::showGenderDialog(DoneCallback done, engine::Node* parent, int zOrder) {
  return showOnce(kGenderKey, kSurveyGender, std::move(done), parent, zOrder);
}

// Shares kAgeKey with the kids' variant, so an answer to either one silences both.
TQPlayerSurvey* TQPlayerSurvey::showAgeDialogGirls(DoneCallback done, engine::Node* parent, int zOrder) {
  return showOnce(kAgeKey, kSurveyAgeGirls, std::move(done), parent, zOrder);
}

TQPlayerSurvey* TQPlayerSurvey::showAgeDialogKids(DoneCallback done, engine::Node* parent, int zOrder) {
  return showOnce(kAgeKey, kSurveyAgeKids, std::move(done), parent, zOrder);
}

// Does not look at the stored flag, so a direct call asks again even after an answer.
TQPlayerSurvey* TQPlayerSurvey::showDialog(int type, DoneCallback done, engine::Node* parent, int zOrder) {
  if (parent == nullptr) parent = engine::Director::getInstance()->getRunningScene();
  if (parent == nullptr) {
    engine::log(engine::LogPriority::Warn, "TQPlayerSurvey", "no parent to show the survey in");
    return nullptr;
  }
  auto* survey = new TQPlayerSurvey();
  // Until autorelease the object belongs to this function, so a failed init ends in a plain
  // delete.
  if (!survey->init(type, std::move(done))) {
    delete survey;
    return nullptr;
  }
  survey->autorelease();
  parent->addChild(survey, zOrder);
  survey->show();
  return survey;
}

TQPlayerSurvey::~TQPlayerSurvey() {
  if (layout) layout->release();
}

bool TQPlayerSurvey::init(int type, DoneCallback done) {
  doneCallback = std::move(done);
  if (!ZKLayer::init()) return false;
  const char* file = layoutFile(type);
  if (file == nullptr) {
    engine::log(engine::LogPriority::Warn, "TQPlayerSurvey", "unknown survey type %d", type);
    return false;
  }
  surveyType = static_cast<TQSurveyType>(type);
  layout = ZKLayerJson::create(file);
  if (layout == nullptr) {
    engine::log(engine::LogPriority::Warn, "TQPlayerSurvey", "no survey layout %s", file);
    return false;
  }
  // The survey's own reference, given back in the destructor, so the digit handlers can use the
  // layout whatever the dialog does with it.
  layout->retain();
  if (surveyType == kSurveyGender)
    wireGender();
  else
    wireAge();
  layout->setOpacity(255);
  layout->ignoreAnchorPointForPosition(false);
  layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  engine::Size win = engine::Director::getInstance()->getWinSize();
  layout->setPosition(engine::Vec2(win.width / 2, win.height / 2));
  dialog = TQModalDialog::create(layout, true);
  if (dialog == nullptr) return false;
  dialog->setMaskOpacity(72);
  addChild(dialog);
  return true;
}

void TQPlayerSurvey::wireGender() {
  // The answers are crossed on purpose: the boy button reports ",girl" and the girl button
  // ",boy". The receiving analytics read them that way, so they are kept as they are.
  const std::pair<const char*, const char*> buttons[] = {{"boy_button", "girl"}, {"girl_button", "boy"}};
  for (const auto& [name, answer] : buttons) {
    ZKBase* button = layout->getSubBase(name);
    if (button == nullptr) continue;
    std::string sent = answer;
    button->setOnClick([this, sent](engine::Node*, ZKTouchEvent*) {
      sendAnswer("genderCN", "genderEN", sent);
      markAnswered(kGenderKey);
      closeMe();
    });
  }
}

// The field starts empty with the delete button hidden; onDigit and onAgeDelete keep the two in
// step, so the button shows only while there is something to delete.
void TQPlayerSurvey::wireAge() {
  if (engine::Label* label = layout->getSubLabel("age_input_label")) {
    label->setSystemFontSize(40);
    label->setString("");
  }
  if (engine::Node* remove = layout->getSubNode("delete_button")) remove->setVisible(false);
  for (int digit = 0; digit <= 9; ++digit) {
    if (ZKBase* button = layout->getSubBase("number_" + std::to_string(digit)))
      button->setOnClick([this, digit](engine::Node*, ZKTouchEvent*) { onDigit(digit); });
  }
  if (ZKBase* remove = layout->getSubBase("delete_button"))
    remove->setOnClick([this](engine::Node*, ZKTouchEvent*) { onAgeDelete(); });
  if (ZKBase* ok = layout->getSubBase("ok_button")) ok->setOnClick([this](engine::Node*, ZKTouchEvent*) { onAgeOk(); });
}

// Accepts at most two digits and no leading zero: 1, 0, 5 gives "10" with the 5 ignored, while a 0
// on an empty field does nothing.
void TQPlayerSurvey::onDigit(int digit) {
  engine::Label* label = layout->getSubLabel("age_input_label");
  if (label == nullptr) return;
  const std::string& text = label->getString();
  if (text.size() >= 2 || (text.empty() && digit == 0)) return;
  label->setString(text + std::to_string(digit));
  if (engine::Node* remove = layout->getSubNode("delete_button")) remove->setVisible(true);
}

// Clears the whole entry rather than the last digit, so "12" becomes empty.
void TQPlayerSurvey::onAgeDelete() {
  if (engine::Label* label = layout->getSubLabel("age_input_label")) label->setString("");
  if (engine::Node* remove = layout->getSubNode("delete_button")) remove->setVisible(false);
}

void TQPlayerSurvey::onAgeOk() {
  engine::Label* label = layout->getSubLabel("age_input_label");
  std::string text = label ? label->getString() : std::string();
  // The digits allow no more than 99, so the number always fits.
  if (text.empty() || std::stoi(text) <= 0) {
    ZKUtils::showMessage(ZKUtils::getLocalizedString("age_survey_hint"));
    return;
  }
  sendAnswer("ageCN", "ageEN", text);
  markAnswered(kAgeKey);
  closeMe();
}

void TQPlayerSurvey::show() {
  if (dialog) dialog->show(2);
}

void TQPlayerSurvey::closeMe() {
  ZKUtils::playEffect("close");
  if (dialog) dialog->close(-1);
  // The dialog leaves this layer when it is gone; the empty layer must not stay behind.
  runActionDelayRemoveSelf(TQModalDialog::kRemoveDelay + 0.1f);
  // Runs while the survey is still in the scene, since the removal above is only scheduled.
  if (doneCallback) doneCallback();
}
