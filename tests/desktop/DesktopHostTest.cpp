/*
 * Drives a DesktopHost through the HostChannel and compares its answers, log lines and reports. A
 * query returns its answer at once, while an action only logs a line, and anything it has to
 * report reaches the receiver at a later tick(). The fixture gathers lines and reports in two
 * vectors. A refused query logs the reason first and its own line after that, which is why the
 * refusal checks read the line before the last.
 */
#include "desktop/DesktopHost.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostChannel.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Holds one call of the receiver. The type is the code of the action that is answered, such as 45,
// and the comparison lets whole vectors be checked with EXPECT_EQ.
struct Report {
  int value;
  std::string data;
  int type;
  bool operator==(const Report& o) const { return value == o.value && data == o.data && type == o.type; }
};

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::setMainThread();
    _host = std::make_shared<DesktopHost>("Google", _folder.path() + "data",
                                          [this](const std::string& line) { _lines.push_back(line); });
    // A failure here ends SetUp, and the test framework then skips the test body.
    ASSERT_TRUE(_host->prepareFolders());
    engine::HostChannel::getInstance()->setTransport(_host);
    engine::HostChannel::getInstance()->setReceiver(
        [this](int value, const std::string& data, int type) { _reports.push_back({value, data, type}); });
  }
  // The receiver refers to this fixture, so the channel goes before the fixture's members do.
  void TearDown() override { engine::HostChannel::destroyInstance(); }

  std::string query(int code, const std::string& payload = "") {
    return engine::HostChannel::getInstance()->actionReturnString(code, payload);
  }
  void touch(const std::string& relative) {
    fs::create_directories(fs::path(data() + relative).parent_path());
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("x", data() + relative));
  }
  std::string data() const { return _host->dataFolder(); }

  // Declared first, so it is made before the host that works inside it and destroyed after it.
  testing_support::TempFolder _folder;
  std::shared_ptr<DesktopHost> _host;
  std::vector<std::string> _lines;
  std::vector<Report> _reports;
};

TEST_F(DesktopHostTest, AnswersTheQueriesARealHostAnswers) {
  // The host was given the folder without a slash at the end and adds it, so callers can append
  // names directly.
  EXPECT_EQ(data(), _folder.path() + "data/");
  EXPECT_EQ(query(78), "Google");
  EXPECT_EQ(query(18), "1.0.0");
  EXPECT_EQ(query(40), data() + "tmp/");
  EXPECT_TRUE(fs::is_directory(data() + "tmp"));
  EXPECT_EQ(query(5, "PoppyJamboree"), data() + "album/PoppyJamboree/");
  EXPECT_TRUE(fs::is_directory(data() + "album/PoppyJamboree"));
  EXPECT_EQ(query(5, ""), data() + "album/");
  // It never shows a banner.
  EXPECT_EQ(query(57), "N");
  EXPECT_EQ(query(36), "N");
  // Other queries have no service behind them here.
  EXPECT_EQ(query(64), "");
  // A query without a service gives an empty string, and its line says so.
  EXPECT_EQ(_lines.back(), "host: query 64 IsNetworkAvailable payload= (no answer)");

  // Asked directly, not through the channel, whose transport stays the fixture's host. The store
  // name is the one given to the constructor.
  auto review = std::make_shared<DesktopHost>("review", data());
  EXPECT_EQ(review->actionReturnString(78, ""), "review");
}

// Scenes ask some queries every few frames: each line is logged once, answers every time.
TEST_F(DesktopHostTest, ARepeatedQueryIsLoggedOnce) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(query(57), "N");
    EXPECT_EQ(query(64), "");
    EXPECT_EQ(query(5, "a"), data() + "album/a/");
  }
  query(5, "b");
  // Ten queries leave four lines. The payload counts when repeats are sought, so albums "a" and
  // "b" get a line each.
  EXPECT_EQ(_lines, (std::vector<std::string>{
                        "host: query 57 IsBannerReallyVisible payload= -> N",
                        "host: query 64 IsNetworkAvailable payload= (no answer)",
                        "host: query 5 GetAlbumFolder payload=a -> " + data() + "album/a/",
                        "host: query 5 GetAlbumFolder payload=b -> " + data() + "album/b/",
                    }));
}

TEST_F(DesktopHostTest, AlbumNamesThatWouldLeaveTheAlbumAreRefused) {
  for (const char* name : {"..", ".", "a/b", "../../etc", "/tmp"}) {
    EXPECT_EQ(query(5, name), "") << name;
    EXPECT_EQ(_lines.at(_lines.size() - 2), std::string("host: refused album folder \"") + name + "\": not one folder name");
  }
  // "a/b" was refused before its first part could be created.
  EXPECT_FALSE(fs::exists(data() + "album/a"));
}

// A linked album (or a linked folder inside it) would let a photo be written elsewhere.
TEST_F(DesktopHostTest, AnAlbumFolderThatLinksOutOfTheDataFolderIsRefused) {
  // Lies beside the data folder, still inside the temporary one.
  const std::string outside = data() + "../outside-album";
  fs::create_directories(outside);
  fs::create_directories(data() + "album");
  fs::create_symlink(outside, data() + "album/Linked");
  EXPECT_EQ(query(5, "Linked"), "");
  EXPECT_EQ(_lines.at(_lines.size() - 2), "host: refused album folder \"Linked\": outside the data folder");

  // Removes the link itself and not the folder it points to, which the second half of the test
  // still needs.
  fs::remove_all(data() + "album");
  fs::create_symlink(outside, data() + "album");
  EXPECT_EQ(query(5, ""), "");
  EXPECT_EQ(query(5, "PoppyJamboree"), "");
  EXPECT_FALSE(fs::exists(outside + "/PoppyJamboree"));
  fs::remove(data() + "album");
  fs::remove_all(outside);
}

TEST_F(DesktopHostTest, ListsTheNamesOfPlainFilesWithTheSuffix) {
  touch("tmp/b.png");
  touch("tmp/a.png");
  touch("tmp/c.jpg");
  touch("tmp/.hidden.png");
  touch("tmp/png");
  touch("tmp/sub.png/inner.png");  // a folder whose name ends with the suffix
  fs::create_symlink(data() + "tmp/a.png", data() + "tmp/link.png");
  // The names come sorted, each followed by a bar. The hidden file, the link and the folder
  // "sub.png" are left out, and "png" lacks the dot of the suffix.
  EXPECT_EQ(query(28, data() + "tmp|.png"), "a.png|b.png|");
  EXPECT_EQ(query(28, data() + "tmp/|.png"), "a.png|b.png|");
  // An empty suffix fits each name, yet hidden files, links and folders stay out.
  EXPECT_EQ(query(28, data() + "tmp|"), "a.png|b.png|c.jpg|png|");
  EXPECT_EQ(query(28, data() + "tmp|.gif"), "");
  EXPECT_EQ(query(28, data() + "tmp/sub.png|png"), "inner.png|");
  EXPECT_EQ(_lines.back(), "host: query 28 ListFolderFiles payload=" + data() + "tmp/sub.png|png -> inner.png|");
}

TEST_F(DesktopHostTest, ListingsNeverLeaveTheDataFolder) {
  touch("tmp/a.png");
  fs::create_directories(_folder.path() + "outside");
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("x", _folder.path() + "outside/secret.png"));
  fs::create_directory_symlink(_folder.path() + "outside", data() + "tmp/escape");
  struct Case {
    std::string payload;
    const char* reason;
  };
  // Dot parts are refused by the text alone: the first case would lead back to the data folder
  // itself and still gets no listing. The link "escape" has a harmless path and is refused for
  // where it leads.
  const Case cases[] = {
      {data() + "tmp/..|.png", "the folder has . or .. parts"},
      {data() + "tmp/../../outside|.png", "the folder has . or .. parts"},
      {data() + "./tmp|.png", "the folder has . or .. parts"},
      {"tmp|.png", "not an absolute folder"},
      {"..|.png", "not an absolute folder"},
      {"|.png", "not an absolute folder"},
      {data() + "tmp", "not folder|suffix"},
      {_folder.path() + "outside|.png", "outside the data folder"},
      {data() + "tmp/escape|.png", "outside the data folder"},
      {"/|", "outside the data folder"},
      {_folder.path() + "data2|", "outside the data folder"},
      {data() + "missing|.png", "the folder cannot be read"},
  };
  // "data2" begins with the same letters as the data folder, so a comparison without the slash
  // would let it through. It has to exist, so that its place is the reason for the refusal.
  fs::create_directories(_folder.path() + "data2");
  for (const Case& c : cases) {
    EXPECT_EQ(query(28, c.payload), "") << c.payload;
    EXPECT_EQ(_lines.at(_lines.size() - 2), "host: refused folder listing \"" + c.payload + "\": " + c.reason);
  }
}

TEST_F(DesktopHostTest, TheMicrophoneReportsToTheRecordingAnswerWhileLoud) {
  auto* channel = engine::HostChannel::getInstance();
  _host->setMicrophoneLoud(true);
  _host->tick();
  EXPECT_TRUE(_reports.empty()) << "nothing is heard before recording starts";

  // The 7 comes back as the value of each report that belongs to this recording.
  channel->actionVoidCallback(45, 7, "1.000000,2.000000,3.000000,1,4.000000");
  EXPECT_TRUE(_reports.empty()) << "reports never arrive inside the request";
  EXPECT_EQ(_lines.back(), "host: action 45 StartRecord value=7 payload=1.000000,2.000000,3.000000,1,4.000000");
  _host->setMicrophoneLoud(false);
  _host->tick();
  _host->tick();
  _host->setMicrophoneLoud(true);
  _host->tick();
  _host->tick();
  channel->actionVoid(46, "");
  _host->tick();
  _host->tick();
  // Two quiet ticks bring only "started", two loud ones a "haveSound" each, and the two after the
  // stop a single "stoped", although the microphone is still loud. The words are compared letter
  // for letter.
  const std::vector<Report> expected = {
      {7, "started", 45}, {7, "haveSound", 45}, {7, "haveSound", 45}, {7, "stoped", 45}};
  EXPECT_EQ(_reports, expected);
  EXPECT_FALSE(_host->isRecording());
}

TEST_F(DesktopHostTest, OtherActionsAreOneLineEachAndQuitEndsTheGame) {
  auto* channel = engine::HostChannel::getInstance();
  channel->actionVoid(12, "B,0,700,1363,68,unit,0,0");
  channel->actionVoidCallback(7, -1, "ERROR|please set APPID");
  channel->actionVoid(999, "x");
  channel->actionVoid(46, "");  // not recording: nothing to report
  // The value appears only for requests made with actionVoidCallback, even when it is -1. A code
  // without a name is logged as "Unknown".
  const std::vector<std::string> lines = {
      "host: action 12 ShowBannerAd payload=B,0,700,1363,68,unit,0,0",
      "host: action 7 ShowMessage value=-1 payload=ERROR|please set APPID",
      "host: action 999 Unknown payload=x",
      "host: action 46 StopRecord payload=",
  };
  EXPECT_EQ(_lines, lines);
  _host->tick();
  EXPECT_TRUE(_reports.empty());

  channel->actionVoid(16, "");
  EXPECT_TRUE(_reports.empty());
  _host->tick();
  // Quitting is reported at the next tick too, with value 0 and empty data.
  EXPECT_EQ(_reports, std::vector<Report>({{0, "", 16}}));
}

TEST(DesktopHostNames, CodesHaveTheirNames) {
  EXPECT_STREQ(DesktopHost::actionName(1), "OpenURL");
  EXPECT_STREQ(DesktopHost::actionName(89), "SetMoreGameEventCallbackEnabled");
  EXPECT_STREQ(DesktopHost::actionName(133), "PlayUIImpactFeedback");
  // Codes without a name, including 0 and negative ones, give a readable word, so the result can
  // go straight into a log line.
  EXPECT_STREQ(DesktopHost::actionName(0), "Unknown");
  EXPECT_STREQ(DesktopHost::actionName(-5), "Unknown");
}

}  // namespace
