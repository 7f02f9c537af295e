#pragma once
// The host bridge's process-wide state, in one place with one reset for tests.
// Main thread only.
#include <string>

#include "framework/utils/ZKUtils.h"

struct ZKHostBridgeState {
  // The one stored answer; replaced by every callback request, run by many reports.
  ZKUtils::ActionCallback answer;
  int lastCallbackType = 0;

  // The report being received (read by handleActionCallback).
  int reportValue = 0;
  int reportType = 0;
  std::string reportData;

  // The answer's report, waiting for the next frame: its own copy, so a handled report
  // arriving meanwhile leaves it alone.
  bool answerPending = false;
  int pendingValue = 0;
  std::string pendingData;

  bool started = false;
  bool adsDisabled = false;
  int lastBannerY = -1;
  int interstitialCalls = 0;

  // Host answers asked again while empty.
  std::string deviceType;
  std::string storeName;
  std::string channelName;
  // Device tests computed once (-2 / -1 until then).
  int isIPhone5 = -2;
  int isLowPerformance = -2;
  int isIosLowPerformance = -1;

  static ZKHostBridgeState& get();
  // Back to the state at process start.
  static void reset();
};
