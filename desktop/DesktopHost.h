#pragma once
// The desktop's stand-in for the phone's host. It answers the queries a real host answers
// (store name, version, temporary and album folders inside its own data folder, folder
// listings), records from a simulated microphone (loud while the M key is held), and writes
// every other request as one readable line ("host: action 12 ShowBannerAd payload=...").
//
// Reports go back to the game from tick(), which the frame loop calls before every frame, as a
// real host posts them from its own thread: never inside the game's request.
// Main thread only.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/InProcessHost.h"

class DesktopHost : public engine::InProcessHost {
 public:
  // The action codes this host knows by name.
  enum Code : int {
    GetAlbumFolder = 5,
    QuitRequest = 16,
    GetAppVersion = 18,
    ListFolderFiles = 28,
    IsBannerVisible = 36,
    GetTemporaryFolder = 40,
    StartRecord = 45,
    StopRecord = 46,
    IsBannerReallyVisible = 57,
    GetStoreName = 78,
  };
  // The report type of a quit, which ends the engine.
  static constexpr int kQuitEvent = 16;

  using LineSink = std::function<void(const std::string& line)>;

  // `dataFolder` is made absolute; prepareFolders creates it. Lines go to stdout unless a sink
  // is given.
  DesktopHost(std::string storeName, const std::string& dataFolder, LineSink sink = {});

  // Creates the data folder and its "tmp/" and "album/"; false (with a line) when it cannot.
  bool prepareFolders();

  void actionVoid(int code, const std::string& payload) override;
  void actionVoidCallback(int code, int value, const std::string& payload) override;
  std::string actionReturnString(int code, const std::string& payload) override;

  // Before each frame: hands queued reports to the game, then a "haveSound" to the recording
  // answer while the microphone is loud.
  void tick();
  void setMicrophoneLoud(bool loud) { _microphoneLoud = loud; }
  bool isRecording() const { return _recording; }

  // The answers, as the queries give them.
  const std::string& dataFolder() const { return _dataFolder; }  // ends with "/"
  std::string temporaryFolder() const;                            // ends with "/"
  // The album folder for a name (one folder name; "" is the album itself), ending with "/" and
  // created; "" for a name that would leave the album.
  std::string albumFolder(const std::string& name);
  // "folder|suffix": the names of the folder's files that end with the suffix, each followed by
  // "|", in byte order. Only folders inside the data folder are listed; a relative folder, one
  // with "." or ".." parts, a missing one or a malformed payload answers "".
  std::string listFolder(const std::string& payload) const;

  // The action's name ("ShowBannerAd"), "Unknown" for a code without one.
  static const char* actionName(int code);
  static const char* version() { return "1.0.0"; }

 private:
  struct Report {
    int value;
    std::string data;
    int type;
  };
  void writeLine(const std::string& line) const;
  void writeLineOnce(const std::string& line);
  void refuse(const char* what, const std::string& payload, const char* reason) const;

  std::string _storeName;
  std::string _dataFolder;
  LineSink _sink;
  std::vector<Report> _pending;
  std::set<std::string> _written;  // query lines already logged
  bool _recording = false;
  int _recordValue = 0;
  bool _microphoneLoud = false;
};
