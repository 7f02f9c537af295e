#pragma once
// ZKUtils: the game's static helper functions (no instances). This header holds the
// general half: clock, random numbers, click debounce, texts, file names, files,
// design-to-screen coordinates, angles, node geometry and scenes. The operations that
// belong to the host bridge and the sound channel (effects, delayed calls, host
// folders) forward through ZKUtilsHooks, which those libraries fill at start-up.
// Everything runs on the main thread unless it says otherwise.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/actions/BezierBy.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
class Scene;
class ParticleSystemQuad;
class Image;
class Texture2D;
class RenderTexture;
}  // namespace engine

// How a design coordinate becomes a screen pixel (design2RuntimeX/Y).
enum ZKAlignment {
  ZKAlignmentCenter = 0,  // inside the centred design area
  ZKAlignmentLeftBottom = 1,  // from the left or bottom edge of the screen
  ZKAlignmentRightTop = 2,  // from the right or top edge of the screen
};

// Where an interstitial is asked for; sent to the host as its decimal number.
// (Host bridge: used by the host library's showChartboost family.)
enum ZKChartboostLocation : int {
  ZKChartboostLocationPhotoPreviewClosed = 0,  // after the photo preview closes
  ZKChartboostLocationPlayButton = 1,          // the play button
  ZKChartboostLocationAppResume = 2,           // back in the application after 30 s or more
  ZKChartboostLocationBackToHall = 3,          // loading back into the park hub
};

// Visible size over the screen's frame size; 1.0 until the launch sets them.
extern float TO_SCALE_WIDTH;
extern float TO_SCALE_HEIGHT;

class ZKUtils {
 public:
  ZKUtils() = delete;

  // --- Time, random numbers and debounce ---
  // Milliseconds on the engine's clock, offset by the wall-clock epoch at first use, so
  // the value has the size of a time since 1970 but never runs backwards (virtual in tests).
  static int64_t millisecond();
  // Seeds srand48 with the current wall time in whole seconds.
  static void randomize();
  // 0 for n = 0 (no draw); else lrand48() % n, so 0 .. |n| - 1.
  static int randomInt(int n);
  // The one generator for shuffles seeded from the random device. Tests reseed it.
  static std::mt19937& randomEngine();
  static void reseedRandomEngine(uint32_t seed);
  // Process-wide debounce by key: passes for a new key, or when more than `ms` went by
  // since the key's last passing call (a refusal keeps the stored time).
  static bool canClick(const std::string& key, long ms);

  // --- Text ---
  // prefix + value in decimal zero-filled to at least `digits` digits (any count).
  static std::string stringAddInt(const std::string& prefix, long long value, int digits);
  // Appends the same number part to `text` and returns it.
  static std::string& stringAddInt(std::string& text, long long value, int digits);
  static bool equals(const std::string& a, const std::string& b);
  static bool startWith(const std::string& text, const std::string& prefix);
  static bool endWith(const std::string& text, const std::string& suffix);
  // First occurrence only; false when `search` does not occur.
  static bool replace(std::string& text, const std::string& search, const std::string& replacement);
  static std::string replace(const std::string& text, const std::string& search, const std::string& replacement);
  // Replaces until no occurrence is left, each search from the beginning. When that could
  // never end (empty search, or a replacement that holds the search) one left-to-right pass.
  static bool replaceAll(std::string& text, const std::string& search, const std::string& replacement);
  static std::string replaceAll(const std::string& text, const std::string& search, const std::string& replacement);
  // Appends the pieces of `text` split at any character of `separators` (runs count once).
  static void split(const std::string& text, const std::string& separators, std::vector<std::string>& out);
  // Appends the comma-separated integers (atoi) of `text`.
  static void parseIntString(const std::string& text, std::vector<int>& out);
  // "{x,y}": x and y from strtod; unchanged when there is no comma. Null text: unchanged.
  static void parsePositionCString(const char* text, float& x, float& y);
  static void parsePositionString(const std::string& text, float& x, float& y);
  // "r|g|b" into a colour (each cut to 8 bits); black with fewer than two bars.
  static engine::Color3B parseColorString(const std::string& text);

  // --- File names ---
  static std::string getFilePath(const std::string& path);
  static std::string getFileName(const std::string& path);
  static int getFileNameNo(const std::string& path);
  static std::string removeFileSuffix(const std::string& fileName, const std::string& suffix);
  static std::string addFileSuffix(const std::string& fileName, const std::string& suffix, const std::string& tail);
  static std::string addFileSuffix(const std::string& fileName, const std::string& suffix, int n);
  // prefix + number zero-filled + extension (".png" when null).
  static std::string createFileName(const std::string& prefix, int number, int digits, const char* extension = nullptr);
  // prefix + a + "-" + b (both zero-filled) + ".png".
  static std::string createFileNameSuffix(const std::string& prefix, int a, int b, int digits);
  // Newly allocated list of `count` names prefix + (first + i) + ".png"; the caller owns it
  // and frees it with deleteFileList. Each text holds its whole name.
  static char** createFileList(const std::string& prefix, int count, int first, int digits);
  static void deleteFileList(char** list, int count);

  // --- Files and folders ---
  static bool fileExists(const std::string& path);
  // The engine's writable folder ("/"-terminated) with `subFolder` created level by level
  // ("/"-terminated too; ".." levels are left out so the result stays inside).
  static std::string getWritableFolderPath(const char* subFolder = nullptr);
  static std::string getCachesFolderPath(const char* subFolder = nullptr);
  // 0 on success.
  static int deleteFile(const std::string& path);
  static void copyFile(const std::string& source, const std::string& destination);
  static std::string getSystemYMDHMS();
  static std::string getSystemYMD();
  // The stored first-run flags (default true).
  static bool isFirstRunAfterInstall();
  static bool isInstallRun();
  // Host folders (through ZKUtilsHooks; empty answer while no host is installed).
  static std::string getTemporaryFolderPath();
  static void getFolderFiles(const std::string& folder, std::vector<std::string>& list, const std::string& suffix,
                             int order);

  // --- Design coordinates and screen pixels (the view's scale and viewport, read at each call) ---
  static int design2RuntimeX(int x, ZKAlignment alignment);
  static int design2RuntimeY(int y, ZKAlignment alignment);
  static int design2RuntimeW(int w);
  static int design2RuntimeH(int h);
  static float runtime2DesignW(int w);
  static float runtime2DesignH(int h);

  // --- Angles and rectangles ---
  static float radianToDegree(float radian);
  static float degreeToRadian(float degree);
  static float twoPointRadian(const engine::Vec2& a, const engine::Vec2& b);
  // Direction of a seen from b in 0 .. 2 pi, counter-clockwise from +x (pi for equal points).
  static float twoPointRadianNormal(const engine::Vec2& a, const engine::Vec2& b);
  static float twoPointDegreeNormal(const engine::Vec2& a, const engine::Vec2& b);
  // Unsigned angle between two directions in degrees, 0 .. 180.
  static float subDegree(float a, float b);
  // Scales `rect` about its centre; returns it.
  static engine::Rect& zoomRect(engine::Rect& rect, float factor);

  // --- Nodes (all borrowed; null nodes are answered with the neutral value) ---
  static engine::Rect calculateAABBInWorld(const engine::Node* node);
  static engine::Rect combineAABBInWorld(const engine::Rect& rect, const engine::Node* node);
  // World box of every node up to the terminating null.
  static engine::Rect combineAABBInWorld(const engine::Node* first, ...);
  static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
  static void setNodeAnchorPoint2(engine::Node* node, const engine::Vec2& anchor);
  static bool isVisibleInParent(const engine::Node* node);
  static engine::Node* findChildByTag(const engine::Node* node, int tag);
  static engine::Node* findChildByNameStartWith(const engine::Node* node, const std::string& prefix);
  // The first descendant called `name`, depth first (a child's own subtree before its later
  // siblings); null when none. Borrowed.
  static engine::Node* findDescendantByName(const engine::Node* node, const std::string& name);
  static engine::Vec2 getNodeToWorldScale(const engine::Node* node);
  static float getNodeToWorldRotation(const engine::Node* node);
  static engine::Vec2 getNodeToWorldRotationXY(const engine::Node* node);
  // Point lists: the caller owns the list a clone returns; release frees it.
  static std::vector<engine::Vec2>* cloneCcpArray(const std::vector<engine::Vec2>* list);
  static void clearCcpArray(std::vector<engine::Vec2>* list);
  static void releaseCcpArray(std::vector<engine::Vec2>* list);

  // --- Scenes, particles, effects and delays ---
  // Replaces the running scene, through a fade of `duration` seconds when it is not 0.
  static void showScene(engine::Scene* scene, float duration);
  static void showScene(engine::Scene* transition);
  // A particle system from `plist` added to `parent` under the file's name: at the middle of
  // the parent's content (centred) or at `position`. Borrowed (owned by `parent`); null with a
  // log line when the file cannot be read or there is no parent.
  static engine::ParticleSystemQuad* playParticle(const std::string& plist, engine::Node* parent, int zOrder,
                                                  bool autoRemove, bool centred, const engine::Vec2& position,
                                                  float scale, float rotation);
  // Plays an effect through the sound channel; -1 while none is installed.
  static int playEffect(const std::string& key, bool loop = false, float volume = 1.0f);
  static void stopEffect(unsigned audioId);
  // Runs `fn` once on the main thread after `seconds` (through the host bridge's timer).
  static void delayExecute(float seconds, std::function<void(float)> fn);

  // --- Capture state read by clipping layers while a screen capture draws ---
  static bool s_isCaptureScreen;
  static bool s_isCaptureScreenFrameSize;
  static engine::Vec2 s_isCaptureScreenOffset;

  // Forgets the debounce keys (tests only).
  static void resetClickDebounce();

  // =====================================================================================
  // Screen capture and album photos (framework/ZKUtilsCapture.cpp). One process-wide last
  // screenshot: a captured image (its texture cached under "_K_ZK_SC") or an image file
  // (its texture cached under its full path); every capture replaces it. The host's folders
  // are reached through ZKUtilsHooks. Main thread only, never while the renderer draws.
  // =====================================================================================
  // Key of the captured picture's texture in the engine's texture cache.
  static const char* const kLastScreenShotKey;  // "_K_ZK_SC"
  // Draws `node` with its subtree over `rect` (design units; zero width: the visible area)
  // into a new last screenshot; with `frameSize` in screen pixels. Returns its texture
  // (borrowed, held by the cache); null with a log line when nothing can be drawn.
  static engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
  static engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
  // The render texture's pixels (as rendered so far) become the last screenshot. Borrowed.
  static engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTexture);
  // The image file becomes the last screenshot. Borrowed; null (nothing remembered) when
  // the file cannot be loaded.
  static engine::Texture2D* captureScreenFromFile(const std::string& path);
  // The last screenshot's texture (reloaded into the cache when it was purged); null when none.
  static engine::Texture2D* getLastScreenShotTexture();
  // The captured image (borrowed, retained by this module); null when the last screenshot
  // is a file or there is none.
  static engine::Image* getLastScreenShotImage();
  // Forgets the last screenshot and drops its texture from the cache.
  static void releaseLastScreenShot();
  // Writes the last screenshot to `path` (format by the extension; `jpeg` drops alpha).
  // `unpremultiply` straightens a captured image first, once per picture. True only when a
  // file was written.
  static bool saveLastScreenShot(const std::string& path, bool jpeg, bool unpremultiply);
  // Into the host's temporary folder as "screenshot.jpg" or "screenshot.png"; the path, or
  // "" when nothing was written (no screenshot, no usable folder, a failed write).
  static std::string saveLastScreenShot(bool jpeg, bool unpremultiply);
  // Into the album folder the host gives for `name`: name (without "/") + local time
  // "%Y%m%d%H%M%S" + ".jpg" or ".png". The host hears of the file only when it was written
  // and of the end of the save in any case. An empty, relative or root folder is refused.
  static bool saveLastScreenShotToSystemAlbum(const char* name, bool jpeg, bool unpremultiply);

  // =====================================================================================
  // Bezier path files (framework/paths/ZKUtilsBezier.cpp): property lists of a path editor
  // with "points" (one node a string "{x,y}|{x,y}|{x,y}": anchor, in-handle, out-handle) and
  // "curves" (one curve a string of node indexes "0,1,2"). A node is held as a BezierConfig:
  // anchor in endPosition, in-handle in controlPoint_1, out-handle in controlPoint_2. A
  // segment from node A to node B runs A's anchor, A's out-handle, B's in-handle, B's anchor.
  // A file without both arrays gives nothing; a curve naming a node that does not exist
  // stays in its place as an empty curve; each with one log line. Main thread only.
  // =====================================================================================
  using BezierCurve = std::vector<engine::BezierConfig>;
  // The file read anew: one list of nodes per curve, in the order of "curves".
  static std::vector<BezierCurve> preReadBezierPlist(const std::string& file);
  // One point list per curve: each segment sampled by getPointVector, then the curve's last
  // anchor. A curve of one node gives an empty list.
  static std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const std::string& file, int spacing,
                                                                          int steps);
  // One action list per curve: a place at the first node, then an absolute Bezier move of
  // `duration` to each next node; `closed` adds a move back to the first node unless the curve
  // already ends there. The lists hold references to their actions.
  static std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> readBezierActionPlist(
      const std::string& file, float duration, bool closed);
  // Appends trunc(L / spacing) points of the segment at t = 0, 1/N, ... (P3 is not among
  // them), L being the polyline through t = 0, 1/steps, ..., (steps - 1)/steps. Spacing
  // below 1 counts as 1, steps below 2 as 2.
  static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& c1,
                             const engine::Vec2& c2, const engine::Vec2& p3, int spacing, int steps);

  // =====================================================================================
  // Host bridge: defined in the host library (host/). The framework never calls these
  // (it reaches the host through ZKUtilsHooks). Main thread only; the host reports back
  // on the main thread too. Payload formats and codes: host/HostAction.h, HostEvent.h.
  // =====================================================================================
  // The stored answer of a callback request: (value, data) of the host's report.
  using ActionCallback = std::function<void(int value, const std::string& data)>;

  // --- Bridge core ---
  // A request without answer; nothing when the host cannot be reached.
  static void callaction_void(int code, const std::string& payload);
  // Records `code` as the last callback request and replaces the stored answer with
  // `answer` (empty clears it; the old one is dropped uncalled), then asks the host.
  static void callaction_void_callback(int code, int value, const std::string& payload, ActionCallback answer);
  // A query answered at once; "" when the host cannot be reached. Null payload sent as "".
  static std::string callaction_retstr(int code, const char* payload);
  static std::string callaction_retstr(int code, const std::string& payload);
  // Acts on the report being received by its event type; true when handled here, false
  // when it is left to the stored answer.
  static bool handleActionCallback();
  static void clearActionCallback();
  static int getLastActionCallbackType();
  // The host's report (value, data, event type): HostChannel's receiver. Main thread.
  // Named events and the texture purge act at once; answers run on the next frame.
  static void onHostCallback(int value, const std::string& data, int eventType);
  // Once per process: marks the bridge started, installs it (below), creates the timer
  // and steps the first-run flags in the store.
  static void start();
  // Sets the host channel's receiver and fills the ZKUtilsHooks slots of the host bridge
  // and the sound channel. Safe to call again.
  static void installHostBridge();
  static void onAppResume(bool longAbsence);
  // Tests only: the bridge's state as at process start (answer, caches, flags, counters).
  static void resetHostBridgeForTests();

  // --- Banner and full-screen ads (coordinates in design units) ---
  static void showAds(const std::string& adUnitId, char sizeLetter, int x, int y, int width, int height,
                      ZKAlignment alignment, const engine::Vec2& offset);
  static void hideAds();
  static int getAdsLastPosY();
  static bool isAdsReallyVisible();
  static bool isAdsVisible();
  // The banner's size in design units; 0 x 0 for an answer without a comma.
  static engine::Size getAdsSize(char sizeLetter);
  static void setAdsDisabled(bool disabled);
  static bool isAdsDisabled();
  static void prepareAdsFullScreen(const std::string& adUnitId);
  static void showAdsFullScreen();
  static void showChartboost(ZKChartboostLocation location);
  // Pacing shared by every place: shows at every `every`-th call, or at once when forced.
  static void showChartboost(int every, bool force, bool forceAgain, ZKChartboostLocation location);
  static void showChartboostOnPlayButton(bool ignored, bool force, bool forceAgain, int every);
  static void showChartboostOnAppResume(bool force, bool forceAgain, int every);
  static void showChartboostOnAppStartup(bool skip, bool force, bool forceAgain, int every);
  static bool isInterstitialReady(ZKChartboostLocation location);
  static void setChartboostParentControlEnabled();

  // --- More games and rating ---
  static void showMoreGameButton(int x, int y, int width, int height, const std::string& firstImage,
                                 const std::string& secondImage, ZKAlignment alignment, char letter);
  static void hideMoreGameButton();
  static void showMoreGameDialog(const std::string& first, const std::string& second);
  static void setMoreGameFolder(const std::string& folder);
  static void updateMoreGameData(const std::string& first, bool flag, const char* appId);
  static void setMoreGameEventCallbackEnabled();
  static void setMoreGameDialogClickCallbackEnabled(bool enabled);
  static void setRateClickCallbackEnabled(bool enabled);
  static bool isMoreGameEnabled();
  static void callRating(bool now, const char* first, const std::string& message, const std::string& storeLink,
                         bool flag);
  static void checkRatingOnStartup(const char* first, const std::string& message, const std::string& storeLink,
                                   bool flag);
  static void firstTimeRating(const char* first, const std::string& message, const std::string& storeLink);
  static void promptForRating(const char* first, const std::string& message, const std::string& storeLink,
                              bool flag);

  // --- Native message boxes and dialogs (answers run on a later frame) ---
  // Empties the stored answer: a report after a message box reaches no earlier answer.
  static void showMessage(const std::string& message);
  static void showMessage(const char* title, const std::string& message);
  static void showMessageYesNo(const std::string& message, int value, ActionCallback answer);
  static void showMessageYesNo(const char* title, const std::string& message, int value, ActionCallback answer);
  static void showMessage3Button(const std::string& message, int value, ActionCallback answer);
  // Null buttons are left out (the first is always sent, empty when null).
  static void showMessage3Button(const char* title, const std::string& message, const char* firstButton,
                                 const char* secondButton, const char* thirdButton, int value, ActionCallback answer);
  static void showAwardDialog(const std::string& first, const std::string& second);
  static void showForParentDialog(const std::string& first, const std::string& second);
  static void showVerificationDialog(int number);

  // --- Links, mail, photos, video, microphone ---
  static void openURL(const std::string& link);
  // Null: the maker's picture-story page.
  static void openPoppyStory(const char* link);
  static void sendEMail(const char* recipient, const char* subject, const char* body, const char* attachment);
  static void sharePhoto(const std::string& photoPath, const char* second, const char* third);
  static void facebookUploadPhoto(const std::string& photoPath, const char* second, const char* third);
  static void richSharePhoto(const std::string& photoPath, const char* second, const char* ignored1,
                             const char* ignored2);
  static void showARCamera(int value, const std::string& text, bool flag1, bool flag2, bool flag3, bool flag4,
                           ActionCallback answer, bool flag5, const char* extra);
  static void selectPhotoFromDeviceAlbum(int value, ActionCallback answer, bool flag);
  static void selectPhotoFromDeviceCamera(int value, ActionCallback answer, bool flag);
  // Rectangles in design units.
  static void playVideo(const std::string& file, ActionCallback answer, const char* text, const engine::Rect& first,
                        const engine::Rect& second);
  // The answer gets "started", "stoped" and "haveSound" reports while recording.
  static void talkingStartRecord(float a, float b, float c, bool flag, float d, int value, ActionCallback answer);
  static void talkingStopRecord();
  static void talkingStartPlayLast(float number, int value, ActionCallback answer);
  static void talkingStopPlaying(bool flag);

  // --- Notifications and analytics ---
  static void clearAllLocalNotifications();
  static void addLocalNotification(const std::string& message, float seconds, bool flag, const char* extra);
  // The name, then texts up to a terminating nullptr.
  static void umengEvent(const char* name, ...);
  static void umengEvent0(const char* name);
  static void umengEvent1(const char* name, const char* text);

  // --- Device, store and network (host answers are cached where noted) ---
  static std::string getDeviceType();  // cached while not empty
  static bool isSmallScreen();
  static bool isIPhone5();
  static bool isLowPerformanceDevice();
  static bool isIosLowPerformanceDevice();
  static bool isIosLowPerformanceDeviceIPad2();
  static bool isIosLowPerformanceDeviceIPad2Mini1();
  static bool isIosRetina();
  static int getIOSDisplayScaleTimes();
  static int getDeviceOSVersion();
  static std::string getDeviceOrientation();
  static std::string getStatusBarOrientation();
  static std::string getSystemLanguage();
  static std::string getDeviceOSFullname();
  static std::string getVantageStyleDeviceType();
  static std::string getLocalizedString(const std::string& key);
  static std::string getPlatformStoreName();  // cached while not empty
  static std::string getVessaChannel();       // cached while not empty
  static long long getSystemUptime();
  static bool isNetworkAvailable();
  static bool isWifiNetworkAvailable();
  static bool backPressed();
  static bool isOfferwallReady();
  static void showOfferwall();
  static void checkOfferwallRewardOnStartup();
  static void playVibrateEffect();
  static void playUIImpactFeedback(int strength);

  // =====================================================================================
  // Music and effect channel: defined in the sound library (sound/). Audio ids are the
  // audio engine's; -1 is none. The music id is spared by every all-effects operation.
  // Main thread only. (playEffect and stopEffect above reach the same channel.)
  // =====================================================================================
  // --- Music ---
  // The current file while its sound lives: nothing, the id again. Else starts `file`
  // looped, exempt from the global factor, at `volume` (0 while muted).
  static int playBackgroundMusic(const std::string& file, float volume = 1.0f);
  static void stopBackgroundMusic();
  static void pauseBackgroundMusic();
  static void resumeBackgroundMusic();
  // Remembered while muted; applied at once otherwise.
  static void setBackgroundMusicVolume(float volume);
  static float getBackgroundMusicVolume();
  static int getBackgroundMusicId();
  static bool getIsBGMusicMute();
  // Persisted as "isBGMusicMute"; the playing music goes to 0 or back to its volume.
  static void setIsBGMusicMute(bool mute);

  // --- Effects registry (key -> file) ---
  // Registers and preloads an existing file (a missing one logs a warning).
  static void addEffect(const std::string& effectKey, const std::string& file);
  static void addEffect(const std::string& file);
  static void addEffectOnce(const std::string& file);
  // The file name without folder and extension.
  static std::string getEffectKeyByFileName(const std::string& file);
  static int getEffectIndexByKey(const std::string& effectKey);
  static std::string getEffectFileNameByKey(const std::string& effectKey);
  static int playEffectByIndex(int index, bool loop = false, float volume = 1.0f);
  // As playEffect, without silencing new effects while the effects are muted.
  static int playEffectForce(const std::string& effectKey, bool loop = false, float volume = 1.0f);
  static int playEffectForceByIndex(int index, bool loop = false, float volume = 1.0f);
  static void pauseEffect(int audioId);
  static void resumeEffect(int audioId);
  static void stopAllEffect();
  static void pauseAllEffect();
  static void resumeAllEffect();
  static void stopAllEffectExcept(const std::vector<int>& audioIds);
  // The ids one by one, ended by a 0 (the first always counts). The 0 must be given.
  static void stopAllEffectExcept(int firstAudioId, ...);
  static bool isEffectPlaying(int audioId);
  static bool isEffectPaused(int audioId);
  static bool isEffectPlayingOrPaused(int audioId);
  // Unload from the audio engine; the registry keeps the entry.
  static void releaseEffect(const std::string& file);
  static void releaseEffectByKey(const std::string& effectKey);
  // Unloads and unregisters every file but the listed ones.
  static void clearAllEffectExcept(const std::vector<std::string>& files);
  // The files one by one, ended by a nullptr (a null first keeps none).
  static void clearAllEffectExcept(const char* firstFile, ...);
  static void clearEffect();
  static void clearAllEffect();
  static bool getIsEffectMute();
  // Persisted as "isEffectMute"; the global factor goes to 0 or 1 for all but the music.
  static void setIsEffectMute(bool mute);

  // --- Fades and game sound ---
  // Fades `audioId` every frame after `delay`; at the end sets the target, stops it when
  // asked and calls `onEnd` (may be empty). Returns the fade's key.
  static std::string setEffectVolumeFadeTo(int audioId, float duration, float targetVolume, float delay,
                                           bool stopAtEnd, std::function<void()> onEnd);
  static std::string stopEffectFadeOut(int audioId, float duration, float delay, std::function<void()> onEnd);
  // The volume stays where the fade left it; nothing stops and no end call runs.
  static void breakEffectVolumeFade(const std::string& fadeKey);
  // Silences every sound, the music included (ads, interruptions).
  static void pauseGameSound();
  // Undoes pauseGameSound as far as the mute switches allow.
  static void resumeGameSound();
  static void pauseSound3x();
  static void resumeSound();
  // Fills the ZKUtilsHooks slots of the sound channel (playEffect, stopEffect).
  static void installSoundHooks();
  // Tests only: the channel's state as at process start (mutes unread, no music, empty registry).
  static void resetSoundChannelForTests();
};
