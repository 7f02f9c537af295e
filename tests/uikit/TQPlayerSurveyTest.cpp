/*
 * Drives the survey dialogs through their layout buttons and checks what reaches the host, the
 * stored flags and the done callback. A press goes through click(), the payloads come back from
 * the fixture's recording host, and countDone() counts how often the survey reports that it is
 * finished. An answered question leaves a flag in UserDefault; from then on the show functions
 * return null and run the done function straight away. The flags outlive a single dialog, so a
 * test that asks the same question again has to clear its flag first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/UserDefault.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Application.h"
#include "framework/layout/ZKLayerJson.h"
#include "host/HostAction.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/TQModalDialog.h"
#include "uikit/TQPlayerSurvey.h"

namespace {

using Payloads = std::vector<std::string>;

// An application whose only use here is to report the system language.
class LanguageApp : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

class TQPlayerSurveyTest : public uikit_tests::UikitFixture {
 protected:
  // Calls the click handler directly with a null event, so no touch or screen position is
  // involved. A failed ASSERT_NE returns only from this helper, and the calling test carries on.
  static void click(TQPlayerSurvey* survey, const std::string& name) {
    ZKBase* button = survey->getLayout()->getSubBase(name);
    ASSERT_NE(button, nullptr) << name;
    button->doEventClick(button->nodeInstance(), nullptr);
  }
  static std::string ageText(TQPlayerSurvey* survey) {
    return survey->getLayout()->getSubLabel("age_input_label")->getString();
  }
  Payloads analytics() const { return host->payloads(static_cast<int>(HostAction::AnalyticsEvent)); }
  static bool stored(const char* key) { return engine::UserDefault::getInstance()->getBoolForKey(key, false); }
  int done = 0;
  TQPlayerSurvey::DoneCallback countDone() {
    return [this] { ++done; };
  }
};

TEST_F(TQPlayerSurveyTest, GenderButtonsSendTheOtherGenderAsTheHostExpects) {
  struct Case {
    const char* button;
    bool chinese;
    const char* sent;
  };
  const Case cases[] = {
      {"boy_button", false, "genderEN,girl"},
      {"girl_button", false, "genderEN,boy"},
      {"boy_button", true, "genderCN,girl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::string(c.chinese ? " in Chinese" : ""));
    // The previous case stored this flag; left set, showGenderDialog would return null instead of
    // a survey.
    engine::UserDefault::getInstance()->setBoolForKey(TQPlayerSurvey::kGenderKey, false);
    host->clearCalls();
    effects.clear();
    done = 0;
    LanguageApp app;
    engine::Application::setLanguageOverride(c.chinese ? engine::LanguageType::CHINESE : engine::LanguageType::ENGLISH);
    TQPlayerSurvey* survey = TQPlayerSurvey::showGenderDialog(countDone(), nullptr, 5);
    ASSERT_NE(survey, nullptr);
    EXPECT_EQ(survey->getParent(), scene());
    EXPECT_EQ(survey->getLocalZOrder(), 5);
    wait(1);
    click(survey, c.button);
    EXPECT_EQ(analytics(), (Payloads{c.sent}));
    EXPECT_TRUE(stored(TQPlayerSurvey::kGenderKey));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(effects, (std::vector<std::string>{"close"}));
    // Holds a reference so that getParent() can still be asked after the dialog has let go of the
    // survey.
    engine::RefPtr<TQPlayerSurvey> kept(survey);
    wait(1);
    EXPECT_EQ(survey->getParent(), nullptr);  // gone with its dialog
  }
  // The override is global, so it is lifted before other tests run.
  engine::Application::setLanguageOverride(std::nullopt);

  // Answered: only the done function, at once.
  done = 0;
  // An unchanged child count shows that no dialog node was added for the answered question.
  size_t children = scene()->getChildrenCount();
  EXPECT_EQ(TQPlayerSurvey::showGenderDialog(countDone(), nullptr, 0), nullptr);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(scene()->getChildrenCount(), children);
}

TEST_F(TQPlayerSurveyTest, AgeHasNoLeadingZeroAtMostTwoDigitsAndNeedsANumberForOk) {
  TQPlayerSurvey* survey = TQPlayerSurvey::showAgeDialogKids(countDone(), nullptr, 0);
  ASSERT_NE(survey, nullptr);
  engine::Node* remove = survey->getLayout()->getSubNode("delete_button");
  EXPECT_EQ(ageText(survey), "");  // the layout's text is cleared
  EXPECT_FALSE(remove->isVisible());
  wait(1);

  click(survey, "ok_button");  // empty: the hint, and the survey stays
  EXPECT_EQ(host->callsWithCode(static_cast<int>(HostAction::ShowMessage)).size(), 1u);
  EXPECT_TRUE(analytics().empty());
  EXPECT_EQ(done, 0);

  // A zero is refused as first digit, so the text stays empty and the delete button hidden.
  click(survey, "number_0");
  EXPECT_EQ(ageText(survey), "");
  EXPECT_FALSE(remove->isVisible());
  // Traced: 1 gives "1", 0 gives "10" because it no longer leads, and 7 is dropped as a third
  // digit.
  for (const char* digit : {"number_1", "number_0", "number_7"}) click(survey, digit);
  EXPECT_EQ(ageText(survey), "10");
  EXPECT_TRUE(remove->isVisible());
  // One press clears the whole number, not just its last digit.
  click(survey, "delete_button");
  EXPECT_EQ(ageText(survey), "");
  EXPECT_FALSE(remove->isVisible());

  click(survey, "number_9");
  click(survey, "ok_button");
  EXPECT_EQ(analytics(), (Payloads{"ageEN,9"}));
  EXPECT_TRUE(stored(TQPlayerSurvey::kAgeKey));
  EXPECT_EQ(done, 1);
  // The kids' and girls' dialogs share one stored flag, so the answer above also settles this one
  // and done goes from 1 to 2.
  EXPECT_EQ(TQPlayerSurvey::showAgeDialogGirls(countDone(), nullptr, 0), nullptr);  // one age question per install
  EXPECT_EQ(done, 2);
}

TEST_F(TQPlayerSurveyTest, UnknownTypeOrMissingLayoutShowsNothing) {
  for (int type : {0, 4, int(TQPlayerSurvey::kSurveyAgeGirls)}) {  // the girls' layout is not in the test assets
    SCOPED_TRACE(type);
    // A fresh capture for each type, so each failure has to log a line of its own.
    testing_support::LogCapture logs;
    size_t children = scene()->getChildrenCount();
    EXPECT_EQ(TQPlayerSurvey::showDialog(type, countDone(), nullptr, 0), nullptr);
    EXPECT_EQ(scene()->getChildrenCount(), children);
    EXPECT_FALSE(logs.lines().empty());
  }
  // Null alone does not tell a failure from an answered question: only the answered one runs the
  // done function.
  EXPECT_EQ(done, 0);
}

}  // namespace
