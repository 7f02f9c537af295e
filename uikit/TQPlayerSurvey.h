#pragma once
// TQPlayerSurvey: a one-question dialog asking the player's gender or age, once per
// installation; the answer goes to the host as an analytics event and a stored flag keeps the
// question from coming back. The age has one or two digits and no leading zero. The survey
// lives until its dialog removes itself after closing. Main thread only.
#include <functional>

#include "framework/nodes/ZKLayer.h"

class TQModalDialog;
class ZKLayerJson;
namespace engine {
class Node;
}  // namespace engine

class TQPlayerSurvey : public ZKLayer {
 public:
  enum TQSurveyType { kSurveyGender = 1, kSurveyAgeGirls = 2, kSurveyAgeKids = 3 };
  using DoneCallback = std::function<void()>;

  static constexpr const char* kGenderKey = "playerSurveyGender";
  static constexpr const char* kAgeKey = "playerSurveyAge";

  // Each asks only while its question is unanswered; otherwise `done` (when given) runs at
  // once. A null parent means the running scene. The shown survey (borrowed), or null.
  static TQPlayerSurvey* showGenderDialog(DoneCallback done, engine::Node* parent, int zOrder);
  static TQPlayerSurvey* showAgeDialogGirls(DoneCallback done, engine::Node* parent, int zOrder);
  static TQPlayerSurvey* showAgeDialogKids(DoneCallback done, engine::Node* parent, int zOrder);
  // Null (nothing shown) for an unknown type, a missing layout or no parent.
  static TQPlayerSurvey* showDialog(int type, DoneCallback done, engine::Node* parent, int zOrder);

  ~TQPlayerSurvey() override;
  virtual bool init(int type, DoneCallback done);
  using ZKLayer::init;
  virtual void show();
  virtual void closeMe();

  int getSurveyType() const { return surveyType; }
  // Borrowed.
  ZKLayerJson* getLayout() const { return layout; }
  TQModalDialog* getDialog() const { return dialog; }

 protected:
  TQPlayerSurvey() = default;

 private:
  void wireGender();
  void wireAge();
  void onDigit(int digit);
  void onAgeDelete();
  void onAgeOk();

  TQSurveyType surveyType = kSurveyGender;
  DoneCallback doneCallback;
  ZKLayerJson* layout = nullptr;    // retained
  TQModalDialog* dialog = nullptr;  // a child
};
