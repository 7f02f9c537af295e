// The host bridge's core: the three requests, the one stored answer, the routing of
// the host's reports, start-up and the ZKUtilsHooks slots the framework reaches it by.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/base/Value.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/HostChannel.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "host/HostAction.h"
#include "host/HostEvent.h"
#include "host/ZKHostBridgeState.h"
#include "host/ZKUtilsTimer.h"

namespace {

const char* const kTag = "ZKUtils";
// Host events that become custom events are posted this long after the report.
constexpr float kEventDelay = 0.1f;

engine::HostChannel* channel() { return engine::HostChannel::getInstance(); }

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// Posts `name` with the text as an engine::Value, kEventDelay from now.
void postTextEventLater(const std::string& name, const std::string& text) {
  // Both strings are captured by copy because the caller's are gone when the timer fires. The
  // Value lives on the stack for the dispatch only, so a listener has to copy what it wants to
  // keep.
  ZKUtilsTimer::delayExecute(kEventDelay, [name, text](float) {
    engine::Value value(text);
    dispatcher()->dispatchCustomEvent(name, &value);
  });
}

// Only the pointer is kept until the timer fires, so pass a string literal. Listeners get a plain
// char pointer here, not the engine::Value that the text events carry.
void postMoreGameEventLater(const char* what) {
  ZKUtilsTimer::delayExecute(kEventDelay, [what](float) {
    dispatcher()->dispatchCustomEvent("tqMoreGameEvent", const_cast<char*>(what));
  });
}

// A name the host lists must stay inside the folder it was asked about.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

std::string albumFolderPath(const std::string& name) { return ZKUtils::callaction_retstr(HostAction::GetAlbumFolder, name); }

void albumFileSaved(const std::string& path) { ZKUtils::callaction_void(HostAction::AlbumFileSaved, path); }

void albumSaveFinished() { ZKUtils::callaction_void(HostAction::AlbumSaveFinished, ""); }

std::string temporaryFolderPath() { return ZKUtils::callaction_retstr(HostAction::GetTemporaryFolder, ""); }

// "." and ".." parts would let a folder under the application's area name one outside it.
bool hasDotParts(const std::string& folder) {
  size_t from = 0;
  // The test is <= so that the part after the last slash is checked too. For "a/.." the first
  // round takes "a" and moves from to 2; the second finds no slash, takes ".." and returns true. A
  // name such as "a..b" passes, since whole parts are compared.
  while (from <= folder.size()) {
    size_t slash = folder.find('/', from);
    if (slash == std::string::npos) slash = folder.size();
    const std::string part = folder.substr(from, slash - from);
    if (part == "." || part == "..") return true;
    from = slash + 1;
  }
  return false;
}

// Appends full paths to list without clearing it. A refused folder, or one that cannot be opened,
// adds nothing.
void folderFiles(const std::string& folder, std::vector<std::string>& list, const std::string& suffix, int order) {
  if (hasDotParts(folder)) {
    engine::log(engine::LogPriority::Debug, kTag, "%s: %s", "getFolderFiles",
                ("refused the folder \"" + folder + "\": it has . or .. parts").c_str());
    return;
  }
  if (!ZKUtils::startWith(folder, "/data/data/")) {
    // The host lists folders outside the application's private area: "a.png|b.png|".
    const std::string answer = ZKUtils::callaction_retstr(HostAction::ListFolderFiles, folder + "|" + suffix);
    size_t from = 0;
    // Each name ends with its own bar, so text after the last bar is not taken: "a.png|b.png|"
    // gives two names, "a.png|b.png" only the first.
    for (size_t bar = answer.find('|'); bar != std::string::npos; bar = answer.find('|', from)) {
      std::string name = answer.substr(from, bar - from);
      from = bar + 1;
      if (isPlainFileName(name)) list.push_back(folder + "/" + name);
      else engine::log(engine::LogPriority::Debug, kTag, "%s: %s", "getFolderFiles", ("skipped name: " + name).c_str());
    }
  } else if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // Skips "." and ".." along with hidden files.
      if (name.empty() || name[0] == '.') continue;
      const std::string path = folder + "/" + name;
      struct stat info;
      // Only a confirmed directory is left out; an entry whose stat fails stays a candidate.
      if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
      if (name.size() >= suffix.size() && ZKUtils::endWith(name, suffix)) list.push_back(path);
    }
    closedir(dir);
  }
  // Both orders work on the whole list, including paths the caller had in it before. Order 2 turns
  // the found sequence round and does not sort it; other values keep the sequence as found.
  if (order == 1) std::sort(list.begin(), list.end());
  else if (order == 2) std::reverse(list.begin(), list.end());
}

}  // namespace

// --- Requests ---

void ZKUtils::callaction_void(int code, const std::string& payload) { channel()->actionVoid(code, payload); }

// Stores the answer before the host is called, so a report that arrives during the call already
// meets the new one. There is one slot: a second request replaces the first one's answer, and a
// null answer empties the slot.
void ZKUtils::callaction_void_callback(int code, int value, const std::string& payload, ActionCallback answer) {
  ZKHostBridgeState& s = ZKHostBridgeState::get();
  s.lastCallbackType = code;
  s.answer = std::move(answer);
  channel()->actionVoidCallback(code, value, payload);
}

std::string ZKUtils::callaction_retstr(int code, const char* payload) {
  return channel()->actionReturnString(code, payload ? payload : "");
}

std::string ZKUtils::callaction_retstr(int code, const std::string& payload) {
  return channel()->actionReturnString(code, payload);
}

// Drops the stored answer only; the pending report fields and the last callback type stay as they
// are.
void ZKUtils::clearActionCallback() { ZKHostBridgeState::get().answer = nullptr; }

int ZKUtils::getLastActionCallbackType() { return ZKHostBridgeState::get().lastCallbackType; }

// --- The host's reports ---

void ZKUtils::onHostCallback(int value, const std::string& data, int eventType) {
  // The value is tested before the event type, so this value purges textures whatever type comes
  // with it and never reaches the stored answer.
  if (value == HostEvent::PurgeTextures) {
    engine::TextureCache::getInstance()->removeUnusedTextures();
    return;
  }
  if (eventType == HostEvent::CustomEvent) {
    // Splits at the first comma only: "score,1,2" posts the event "score" with the text "1,2".
    // Data without a comma, or with nothing before it, is dropped. The event goes out at once, not
    // after kEventDelay.
    const size_t comma = data.find(',');
    if (comma != std::string::npos && comma > 0) {
      engine::Value text(data.substr(comma + 1));
      dispatcher()->dispatchCustomEvent(data.substr(0, comma), &text);
    }
    return;
  }
  ZKHostBridgeState& s = ZKHostBridgeState::get();
  // handleActionCallback takes no arguments and reads the report from these fields, so they have
  // to be filled before it is called.
  s.reportValue = value;
  s.reportType = eventType;
  s.reportData = data;
  if (handleActionCallback()) return;
  if (!s.answer) return;  // nothing will run: the report is dropped
  // A later unhandled report before that frame replaces this one: the answer runs once.
  s.answerPending = true;
  s.pendingValue = value;
  s.pendingData = data;
  ZKUtilsTimer::getInstance()->start();
}

bool ZKUtils::handleActionCallback() {
  ZKHostBridgeState& s = ZKHostBridgeState::get();
  // A local copy keeps this report's text even if a step below brings in another report before the
  // text is used.
  const std::string data = s.reportData;
  switch (s.reportType) {
    case HostEvent::Quit:
      engine::Director::getInstance()->end();
      return true;
    case HostEvent::MoreGameShown:
      postMoreGameEventLater("show");
      return true;
    case HostEvent::MoreGameClosed:
      postMoreGameEventLater("close");
      return true;
    case HostEvent::MoreGameSelected:
      postMoreGameEventLater("selected");
      return true;
    case HostEvent::ResumeSound:
    case HostEvent::ResumeSound2:
      resumeGameSound();
      return true;
    case HostEvent::OfferwallNotice: {
      // Copied out now because the next report may overwrite reportValue before the 0.1 s are
      // over.
      const int value = s.reportValue;
      ZKUtilsTimer::delayExecute(kEventDelay, [value](float) {
        engine::Value number(value);
        dispatcher()->dispatchCustomEvent("tqOfferwallNotifi", &number);
      });
      return true;
    }
    case HostEvent::PauseSound:
      pauseGameSound();
      return true;
    case HostEvent::InterstitialStarted:
      pauseGameSound();
      // Frame time does not pass while the loop is stopped: these post 0.1 s after it runs again.
      ZKUtilsTimer::delayExecute(kEventDelay,
                                 [](float) { dispatcher()->dispatchCustomEvent("_tqInterruptStartedZKBase", nullptr); });
      postTextEventLater("tqInterstitialStartedNotif", data);
      engine::Director::getInstance()->stopAnimation();
      return true;
    case HostEvent::InterstitialClosed:
      // The loop runs again before the event is posted, since its delay needs passing frames. This
      // undoes the stopAnimation and the sound pause made when the interstitial started.
      engine::Director::getInstance()->startAnimation();
      resumeGameSound();
      postTextEventLater("tqInterstitialClosedNotif", data);
      return true;
    case HostEvent::InterstitialFailed:
      postTextEventLater("tqInterstitialFailNotif", data);
      return true;
    case HostEvent::AdClicked:
      postTextEventLater("tqAdsClick", data);
      return true;
    default:
      return false;
  }
}

// --- Start-up ---

void ZKUtils::installHostBridge() {
  // The receiver is set together with the hooks, so reports can arrive from here on. Calling this
  // again simply overwrites the same slots.
  channel()->setReceiver([](int value, const std::string& data, int eventType) { onHostCallback(value, data, eventType); });
  ZKUtilsHooks& hooks = ZKUtilsHooks::get();
  hooks.delayExecute = [](float seconds, std::function<void(float)> fn) { ZKUtilsTimer::delayExecute(seconds, std::move(fn)); };
  hooks.getTemporaryFolderPath = temporaryFolderPath;
  hooks.getFolderFiles = folderFiles;
  hooks.getAlbumFolderPath = albumFolderPath;
  hooks.albumFileSaved = albumFileSaved;
  hooks.albumSaveFinished = albumSaveFinished;
  installSoundHooks();
}

// Later calls return at once, so the launch flags move one step per process. The started flag set
// here is also what showAds and updateMoreGameData demand before they send.
void ZKUtils::start() {
  ZKHostBridgeState& s = ZKHostBridgeState::get();
  if (s.started) return;
  s.started = true;
  installHostBridge();
  ZKUtilsTimer::getInstance();
  // A key not yet stored reads as true. On launch 1 only "isFirstRunAfterInstall2" turns false; on
  // launch 2 it is found false, so "isFirstRunAfterInstall" turns false as well.
  engine::UserDefault* store = engine::UserDefault::getInstance();
  // The first launch clears the first flag, the second launch the second.
  if (store->getBoolForKey("isFirstRunAfterInstall2", true)) store->setBoolForKey("isFirstRunAfterInstall2", false);
  else store->setBoolForKey("isFirstRunAfterInstall", false);
  store->flush();
}

void ZKUtils::onAppResume(bool /*longAbsence*/) {}

// Also clears the started flag, so the next start() installs the bridge again.
void ZKUtils::resetHostBridgeForTests() { ZKHostBridgeState::reset(); }
