#pragma once
// SessionTimer: the work that a launch and a return after a long absence put off by 2.0 s:
// the more-games data, the rating check and, after the launch only, the full-screen ad.
// Store settings are read from the "Google" rows of CommonTemplate in every build; a
// missing row reads as an empty value (with a log line). Builds of the store
// "Huawei_InTouch" send nothing.
//
// Each timer is a one-shot on the engine's scheduler with the SessionTimer as target:
// scheduling it again before it fires restarts the 2.0 s and still gives one run.
// The object unschedules its timers when it dies. Main thread only.
#include "engine/base/Ref.h"

class SessionTimer : public engine::Ref {
 public:
  SessionTimer() = default;
  ~SessionTimer() override;

  // Runs onSessionStartTimer once, 2.0 s from now.
  void sessionStart();
  // Runs onSessionResumeTimer once, 2.0 s from now.
  void sessionResume();

  // More-games data, rating check, then the full-screen ad when its unit is set.
  void onSessionStartTimer(float elapsed);
  // More-games data and rating check.
  void onSessionResumeTimer(float elapsed);
};
