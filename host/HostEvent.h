#pragma once
// What the host reports through the native callback (value, data, event type). The
// bridge checks, in this order: value 15 purges unused textures (nothing else); type 56
// dispatches the host's named event at once; the types below are handled by
// ZKUtils::handleActionCallback; any other type is an answer for the stored callback,
// run on the next frame.
//
// User data of the custom events the bridge posts (borrowed, valid during the dispatch):
//   the host's named event (56) and the "tq...Notif"/"tqAdsClick" events: an engine::Value
//   holding the text; "tqOfferwallNotifi": an engine::Value holding the integer;
//   "tqMoreGameEvent": a const char* ("show", "close" or "selected");
//   "_tqInterruptStartedZKBase": none.
struct HostEvent {
  enum Type : int {
    PurgeTextures = 15,         // as the value, whatever the type
    Quit = 16,                  // the engine is ended
    CustomEvent = 56,           // data "name,value": event `name` with the value text, at once
    MoreGameShown = 68,         // "tqMoreGameEvent" "show", 0.1 s later
    MoreGameClosed = 69,        // "tqMoreGameEvent" "close", 0.1 s later
    MoreGameSelected = 70,      // "tqMoreGameEvent" "selected", 0.1 s later
    ResumeSound = 76,           // ZKUtils::resumeGameSound at once
    OfferwallNotice = 91,       // "tqOfferwallNotifi" with the value, 0.1 s later
    PauseSound = 94,            // ZKUtils::pauseGameSound at once
    ResumeSound2 = 95,          // ZKUtils::resumeGameSound at once
    InterstitialStarted = 119,  // game sound off and the frame loop stopped at once; events 0.1 s later
    InterstitialClosed = 120,   // frame loop started and game sound back at once; event 0.1 s later
    InterstitialFailed = 121,   // "tqInterstitialFailNotif", 0.1 s later
    AdClicked = 122,            // "tqAdsClick", 0.1 s later
  };
};
