#pragma once
// The action codes the native side sends to the Java host, with the sender and the
// payload each carries. Answers: none, text (the query's return value) or callback
// (reports through the native callback, see HostEvent.h).
struct HostAction {
  enum Code : int {
    OpenURL = 1,              // openURL: the link
    SendEMail = 2,            // recipient|subject|body|attached file (missing parts empty)
    ShowMessageYesNo = 3,     // message or title|message; callback
    GetAlbumFolder = 5,       // a folder name; text: the album folder path
    ShowMessage = 7,          // message or title|message, value -1; callback (answer emptied)
    SharePhoto = 8,           // third|photo path|second
    ShowBannerAd = 12,        // "%c,%d,%d,%d,%d,%s,%d,%d" size letter, x, y, w, h, unit id, offset x, y (pixels)
    HideBannerAd = 13,
    SplashFinished = 14,
    QuitRequest = 16,
    AlbumFileSaved = 17,      // the saved file's full path
    GetAppVersion = 18,       // text: the application version
    ShowMoreGameButton = 19,  // "%d,%d,%d,%d,%c" x, y, w, h (pixels), letter + ",first image,second image"
    HideMoreGameButton = 20,
    UpdateMoreGameData = 21,  // first,1|0,application id
    CheckRating = 22,         // first,message,store link,1|0
    PromptRating = 23,        // as CheckRating
    SetMoreGameFolder = 24,   // the folder
    ShowMoreGameDialog = 25,  // first,second
    ShowMessage3Button = 27,  // title|message|first[|second[|third]]; callback
    ListFolderFiles = 28,     // folder|suffix; text: names each followed by "|"
    ShowAwardDialog = 29,     // first|second
    ShowCamera = 30,          // text|five flags 1/0|extra; callback
    ShowInterstitial = 31,    // the ZKChartboostLocation in decimal
    BackPressed = 32,         // text: begins with "1" when the host took the key
    GetDeviceType = 33,       // text: the device type name
    AlbumSaveFinished = 34,
    IsBannerVisible = 36,     // text: "Y"
    GetTemporaryFolder = 40,  // text: the temporary folder path
    PrepareFullScreenAd = 41, // the full-screen ad unit id
    ShowFullScreenAd = 42,
    AnalyticsEvent = 43,      // event name, then ",text" per argument
    StartRecord = 45,         // "%f,%f,%f,%c,%f"; callback while recording
    StopRecord = 46,
    PlayLastRecord = 47,      // "%f"; callback
    StopPlaying = 48,         // 1|0
    ClearLocalNotifications = 49,
    AddLocalNotification = 50,  // message|seconds "%f"|1|0|extra
    IsBannerReallyVisible = 57, // text: "Y" when the banner is on screen
    ShowParentsDialog = 63,     // first|second
    IsNetworkAvailable = 64,    // text: "Y"
    GetStoreName = 78,          // text: the store name of this build
    IsMoreGameEnabled = 79,     // text: "0" when the feature is off
    GetSystemUptime = 80,       // text: decimal
    SetMoreGameDialogClickCallbackEnabled = 83,  // 1|0
    SetRateClickCallbackEnabled = 86,            // 1|0
    SetMoreGameEventCallbackEnabled = 89,        // from then on the host reports events 68, 69, 70
    PlayVideo = 90,             // file|text|x,y,w,h|x,y,w,h (pixels), value 0; callback
    ShowOfferwall = 92,
    IsOfferwallReady = 93,      // text: "1"
    CheckOfferwallRewardOnStartup = 96,
    SetInterstitialParentControlEnabled = 97,
    GetBannerSize = 102,        // the size letter; text: "{w,h}" in pixels
    IsWifiNetworkAvailable = 104,  // text: "Y"
    GetDeviceOSFullname = 106,     // text
    GetVantageStyleDeviceType = 107,  // text
    ShowVerificationDialog = 108,  // the number in decimal
    GetLocalizedString = 114,      // the key; text
    PlayVibrateEffect = 117,
    IsInterstitialReady = 118,     // text: "1"
    RegisterNotification = 123,
    GetChannel = 126,              // text: the distribution channel name
    PlayUIImpactFeedback = 133,    // the strength in decimal
  };
};
