/*
 * Answers the game's numbered requests and queues the reports that follow from them. Requests are
 * logged, and those for recording and quitting leave a Report in _pending, which tick() later
 * delivers in order. Queries are answered at once and logged once per distinct line. Album names
 * and listing payloads are checked against the data folder with links resolved; a refusal is
 * logged and answers an empty string.
 */
#include "desktop/DesktopHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

struct ActionName {
  int code;
  const char* name;
};

// Used for log lines only: a code without an entry is logged as "Unknown" and otherwise handled
// the same.
constexpr ActionName kActionNames[] = {
    {1, "OpenURL"},
    {2, "SendEMail"},
    {3, "ShowMessageYesNo"},
    {5, "GetAlbumFolder"},
    {7, "ShowMessage"},
    {8, "SharePhoto"},
    {12, "ShowBannerAd"},
    {13, "HideBannerAd"},
    {14, "SplashFinished"},
    {16, "QuitRequest"},
    {17, "AlbumFileSaved"},
    {18, "GetAppVersion"},
    {19, "ShowMoreGameButton"},
    {20, "HideMoreGameButton"},
    {21, "UpdateMoreGameData"},
    {22, "CheckRating"},
    {23, "PromptRating"},
    {24, "SetMoreGameFolder"},
    {25, "ShowMoreGameDialog"},
    {27, "ShowMessage3Button"},
    {28, "ListFolderFiles"},
    {29, "ShowAwardDialog"},
    {30, "ShowCamera"},
    {31, "ShowInterstitial"},
    {32, "BackPressed"},
    {33, "GetDeviceType"},
    {34, "AlbumSaveFinished"},
    {36, "IsBannerVisible"},
    {40, "GetTemporaryFolder"},
    {41, "PrepareFullScreenAd"},
    {42, "ShowFullScreenAd"},
    {43, "AnalyticsEvent"},
    {45, "StartRecord"},
    {46, "StopRecord"},
    {47, "PlayLastRecord"},
    {48, "StopPlaying"},
    {49, "ClearLocalNotifications"},
    {50, "AddLocalNotification"},
    {57, "IsBannerReallyVisible"},
    {63, "ShowParentsDialog"},
    {64, "IsNetworkAvailable"},
    {78, "GetStoreName"},
    {79, "IsMoreGameEnabled"},
    {80, "GetSystemUptime"},
    {83, "SetMoreGameDialogClickCallbackEnabled"},
    {86, "SetRateClickCallbackEnabled"},
    {89, "SetMoreGameEventCallbackEnabled"},
    {90, "PlayVideo"},
    {92, "ShowOfferwall"},
    {93, "IsOfferwallReady"},
    {96, "CheckOfferwallRewardOnStartup"},
    {97, "SetInterstitialParentControlEnabled"},
    {102, "GetBannerSize"},
    {104, "IsWifiNetworkAvailable"},
    {106, "GetDeviceOSFullname"},
    {107, "GetVantageStyleDeviceType"},
    {108, "ShowVerificationDialog"},
    {114, "GetLocalizedString"},
    {117, "PlayVibrateEffect"},
    {118, "IsInterstitialReady"},
    {123, "RegisterNotification"},
    {126, "GetChannel"},
    {133, "PlayUIImpactFeedback"},
};

// True when `path` is `folder` or lies below it, compared part by part.
bool isInside(const fs::path& path, const fs::path& folder) {
  // Comparing parts instead of characters keeps "/data/parkour" out of "/data/park", because the
  // parts "parkour" and "park" differ. A path equal to the folder counts as inside.
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
    if (f->empty()) continue;  // the empty last part of a folder written with a trailing "/"
    if (p == path.end() || *p != *f) return false;
  }
  return true;
}

// Callers join paths by plain concatenation, as in _dataFolder + "tmp/", so the folder must end
// with a slash.
std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

DesktopHost::DesktopHost(std::string storeName, const std::string& dataFolder, LineSink sink)
    : _storeName(std::move(storeName)), _sink(std::move(sink)) {
  std::error_code ec;
  // An empty folder means the current directory. Normalizing removes "." and ".." parts, which
  // listFolder() refuses: the game can then send back a folder it got from this host. Started in
  // /home/u, "x/../park" becomes "/home/u/park/".
  fs::path absolute = fs::absolute(dataFolder.empty() ? fs::path(".") : fs::path(dataFolder), ec);
  _dataFolder = withSlash(absolute.lexically_normal().string());
}

bool DesktopHost::prepareFolders() {
  for (const std::string& folder : {_dataFolder, temporaryFolder(), _dataFolder + "album/"}) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // The outcome is judged by what stands on disk, not by the creation's error code, so a folder
    // left from an earlier run is a success and a plain file of that name is a failure.
    if (!fs::is_directory(folder, ec)) {
      writeLine("host: cannot create the folder " + folder);
      return false;
    }
  }
  return true;
}

const char* DesktopHost::actionName(int code) {
  for (const ActionName& entry : kActionNames)
    if (entry.code == code) return entry.name;
  return "Unknown";
}

void DesktopHost::writeLine(const std::string& line) const {
  if (_sink) {
    _sink(line);
    return;
  }
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

void DesktopHost::refuse(const char* what, const std::string& payload, const char* reason) const {
  writeLine(std::string("host: refused ") + what + " \"" + payload + "\": " + reason);
}

void DesktopHost::actionVoid(int code, const std::string& payload) {
  writeLine("host: action " + std::to_string(code) + " " + actionName(code) + " payload=" + payload);
  // A stop without a running recording is only logged. The report carries the value saved at the
  // start and the StartRecord type, so it matches the "started" report of the same recording.
  if (code == StopRecord && _recording) {
    _recording = false;
    _pending.push_back({_recordValue, "stoped", StartRecord});
  } else if (code == QuitRequest) {
    _pending.push_back({0, "", kQuitEvent});
  }
}

void DesktopHost::actionVoidCallback(int code, int value, const std::string& payload) {
  writeLine("host: action " + std::to_string(code) + " " + actionName(code) + " value=" + std::to_string(value) +
            " payload=" + payload);
  // A second start while recording replaces the saved value, and later reports carry the new one.
  if (code == StartRecord) {
    _recording = true;
    _recordValue = value;
    _pending.push_back({value, "started", StartRecord});
  }
}

std::string DesktopHost::actionReturnString(int code, const std::string& payload) {
  std::string answer;
  switch (code) {
    case GetStoreName: answer = _storeName; break;
    case GetAppVersion: answer = version(); break;
    case GetTemporaryFolder: answer = temporaryFolder(); break;
    case GetAlbumFolder: answer = albumFolder(payload); break;
    case ListFolderFiles: answer = listFolder(payload); break;
    // This host never shows a banner.
    case IsBannerVisible:
    case IsBannerReallyVisible: answer = "N"; break;
    // Returns early so that the log says "(no answer)"; a known query whose answer is empty is
    // logged with "->" and nothing after it.
    default:
      writeLineOnce("host: query " + std::to_string(code) + " " + actionName(code) + " payload=" + payload +
                    " (no answer)");
      return {};
  }
  writeLineOnce("host: query " + std::to_string(code) + " " + actionName(code) + " payload=" + payload + " -> " +
                answer);
  return answer;
}

void DesktopHost::writeLineOnce(const std::string& line) {
  // Scenes ask some queries every few frames; the same line a hundred times hides the rest.
  if (_written.insert(line).second) writeLine(line);
}

void DesktopHost::tick() {
  // A report may make the game send new requests; those wait for the next tick.
  std::vector<Report> reports;
  // The swap empties _pending before the first report goes out, so a request made during report()
  // appends to a different vector from the one being walked.
  reports.swap(_pending);
  for (const Report& r : reports) report(r.value, r.data, r.type);
  // Tested after the queued reports, so a stop requested during one of them already silences this
  // tick. While the microphone stays loud this repeats on each tick.
  if (_recording && _microphoneLoud) report(_recordValue, "haveSound", StartRecord);
}

std::string DesktopHost::temporaryFolder() const { return _dataFolder + "tmp/"; }

std::string DesktopHost::albumFolder(const std::string& name) {
  // The name must stay a single path part. A NUL is refused because file calls taking C strings
  // would end the path there, giving a different folder from the one checked.
  if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    refuse("album folder", name, "not one folder name");
    return {};
  }
  std::string folder = _dataFolder + "album/" + (name.empty() ? std::string() : name + "/");
  // A linked album folder could lead a photo out of the data folder: the links are followed
  // before anything is made, and again once the folder stands.
  auto inside = [this](const std::string& path) {
    // weakly_canonical resolves the part of the path that exists and keeps the rest as text, so
    // this also works before the folder is made. The data folder is resolved too, since it may
    // itself be reached through a link. A path that cannot be resolved counts as outside.
    std::error_code realError, dataError;
    const fs::path real = fs::weakly_canonical(fs::path(path), realError);
    const fs::path dataReal = fs::weakly_canonical(fs::path(_dataFolder), dataError);
    return !realError && !dataError && isInside(real, dataReal);
  };
  if (!inside(folder)) {
    refuse("album folder", name, "outside the data folder");
    return {};
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    refuse("album folder", name, "the folder cannot be made");
    return {};
  }
  if (!inside(folder)) {
    refuse("album folder", name, "outside the data folder");
    return {};
  }
  return folder;
}

std::string DesktopHost::listFolder(const std::string& payload) const {
  // Split at the last bar, so the folder may contain one but the suffix cannot: "/d/a|b|.png"
  // gives "/d/a|b" and ".png". An empty suffix matches any name.
  const size_t bar = payload.rfind('|');
  if (bar == std::string::npos) {
    refuse("folder listing", payload, "not folder|suffix");
    return {};
  }
  const std::string folder = payload.substr(0, bar), suffix = payload.substr(bar + 1);
  const fs::path path(folder);
  if (!path.is_absolute()) {
    refuse("folder listing", payload, "not an absolute folder");
    return {};
  }
  for (const fs::path& part : path)
    if (part == "." || part == "..") {
      refuse("folder listing", payload, "the folder has . or .. parts");
      return {};
    }
  // Compared after links are followed, so a link inside the data folder cannot lead out of it.
  std::error_code ec, dataError;
  const fs::path real = fs::weakly_canonical(path, ec);
  const fs::path dataReal = fs::weakly_canonical(fs::path(_dataFolder), dataError);
  if (ec || dataError || !isInside(real, dataReal)) {
    refuse("folder listing", payload, "outside the data folder");
    return {};
  }
  std::vector<std::string> names;
  // The error_code forms report failure without throwing. A failed open or step ends the loop
  // through ec; the failure is logged below, and names gathered before it are still returned.
  for (fs::directory_iterator it(real, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Names only, of plain files: no folders, no links, nothing hidden, nothing that would
    // break the answer's "|" separators.
    if (name.empty() || name[0] == '.' || name.find('|') != std::string::npos) continue;
    std::error_code typeError;
    // is_regular_file follows links and is true for a link to a plain file, hence the separate
    // link test.
    if (!it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    // The length test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix. For "cat.png" and ".png" the comparison starts at 7 - 4 = 3.
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    names.push_back(name);
  }
  if (ec) refuse("folder listing", payload, "the folder cannot be read");
  // Directory iteration has no specified order; sorting makes the answer repeatable.
  std::sort(names.begin(), names.end());
  std::string answer;
  for (const std::string& name : names) answer += name + "|";
  return answer;
}
