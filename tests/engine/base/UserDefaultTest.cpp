#include "engine/base/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using engine::FileUtils;
using engine::UserDefault;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

UserDefault* store() { return UserDefault::getInstance(); }

// Closes the store and opens it again from its file.
UserDefault* reopen() {
  UserDefault::destroyInstance();
  return UserDefault::getInstance();
}

TEST(UserDefault, MissingKeysAnswerTheirDefaults) {
  TempFolder folder;
  EXPECT_FALSE(store()->getBoolForKey("isFirstPlay"));
  EXPECT_TRUE(store()->getBoolForKey("isFirstPlay", true));
  EXPECT_EQ(store()->getIntegerForKey("heartNum"), 0);
  EXPECT_EQ(store()->getIntegerForKey("heartNum", -1), -1);
  EXPECT_EQ(store()->getFloatForKey("f", 2.5f), 2.5f);
  EXPECT_EQ(store()->getDoubleForKey("d", -0.25), -0.25);
  EXPECT_EQ(store()->getStringForKey("s"), "");
  EXPECT_EQ(store()->getStringForKey("s", "fallback"), "fallback");
  EXPECT_EQ(store()->getFilePath(), folder.file("UserDefault.sqlite"));
}

TEST(UserDefault, EveryTypeRoundTripsThroughTheFile) {
  TempFolder folder;
  const std::string text = "\xe4\xb8\xad\xe6\x96\x87 'quoted' \"and\" ;DROP TABLE data;--";
  store()->setBoolForKey("yes", true);
  store()->setBoolForKey("no", false);
  store()->setIntegerForKey("min", INT_MIN);
  store()->setIntegerForKey("max", INT_MAX);
  store()->setFloatForKey("tenth", 0.1f);
  store()->setFloatForKey("bigf", FLT_MAX);
  store()->setDoubleForKey("third", 1.0 / 3.0);
  store()->setDoubleForKey("tiny", 5e-324);
  store()->setStringForKey("text", text);
  store()->setStringForKey("empty", "");
  store()->setStringForKey("", "empty key");

  UserDefault* s = reopen();
  EXPECT_TRUE(s->getBoolForKey("yes", false));
  EXPECT_FALSE(s->getBoolForKey("no", true));
  EXPECT_EQ(s->getIntegerForKey("min"), INT_MIN);
  EXPECT_EQ(s->getIntegerForKey("max"), INT_MAX);
  EXPECT_EQ(s->getFloatForKey("tenth"), 0.1f);
  EXPECT_EQ(s->getFloatForKey("bigf"), FLT_MAX);
  EXPECT_EQ(s->getDoubleForKey("third"), 1.0 / 3.0);
  EXPECT_EQ(s->getDoubleForKey("tiny"), 5e-324);
  EXPECT_EQ(s->getStringForKey("text"), text);
  EXPECT_EQ(s->getStringForKey("empty", "default"), "");  // stored empty is not missing
  EXPECT_EQ(s->getStringForKey(""), "empty key");

  // Overwrites replace; deletes bring the default back.
  s->setIntegerForKey("max", 7);
  s->deleteValueForKey("yes");
  s->deleteValueForKey("never-set");
  s->flush();
  s = reopen();
  EXPECT_EQ(s->getIntegerForKey("max"), 7);
  EXPECT_TRUE(s->getBoolForKey("yes", true));
  EXPECT_FALSE(s->getBoolForKey("yes", false));
}

TEST(UserDefault, ValuesReadAcrossTypesOrFallBackToTheDefault) {
  TempFolder folder;
  struct Case {
    const char* stored;
    bool asBool;
    int asInt;
    double asDouble;
  };
  // The default in every call below is: bool true, int -9, double -9.5.
  const Case cases[] = {
      {"true", true, -9, -9.5},    {"false", false, -9, -9.5}, {"1", true, 1, 1.0},
      {"0", false, 0, 0.0},        {"3.75", true, 3, 3.75},    {" 42", true, 42, 42.0},
      {"+5", true, 5, 5.0},        {"-2x", true, -2, -2.0},    {"abc", true, -9, -9.5},
      {"", true, -9, -9.5},        {"99999999999", true, -9, 99999999999.0},
  };
  for (const auto& c : cases) {
    store()->setStringForKey("k", c.stored);
    EXPECT_EQ(store()->getBoolForKey("k", true), c.asBool) << '"' << c.stored << '"';
    EXPECT_EQ(store()->getIntegerForKey("k", -9), c.asInt) << '"' << c.stored << '"';
    EXPECT_EQ(store()->getDoubleForKey("k", -9.5), c.asDouble) << '"' << c.stored << '"';
  }
}

TEST(UserDefault, EachFolderHasItsOwnStore) {
  {
    TempFolder first;
    store()->setIntegerForKey("heartNum", 12);
  }
  TempFolder second;
  EXPECT_EQ(store()->getIntegerForKey("heartNum", -1), -1);
}

TEST(UserDefault, GarbageFileIsSetAsideAndTheStoreStartsEmpty) {
  TempFolder folder;
  const std::string path = folder.file("UserDefault.sqlite");
  const std::string garbage(5000, '\x5a');
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(garbage, path));

  LogCapture log;
  EXPECT_EQ(store()->getIntegerForKey("heartNum", -1), -1);
  ASSERT_EQ(log.count("set aside"), 1u);
  EXPECT_EQ(log.lines()[0].tag, "engine");
  EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path + ".damaged"), garbage);  // kept for inspection

  // The fresh store works and lasts.
  store()->setIntegerForKey("heartNum", 3);
  EXPECT_EQ(reopen()->getIntegerForKey("heartNum"), 3);
  EXPECT_EQ(log.count("set aside"), 1u);

  // A second damaged file does not overwrite the first one set aside.
  UserDefault::destroyInstance();
  for (const char* side : {"", "-wal", "-shm"}) std::remove((path + side).c_str());
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("SQLite format 3", path));
  EXPECT_EQ(store()->getIntegerForKey("heartNum", -1), -1);
  EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path + ".damaged2"));
  EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path + ".damaged"), garbage);
}

TEST(UserDefault, DatabaseWithDamagedPagesIsSetAside) {
  TempFolder folder;
  const std::string path = folder.file("UserDefault.sqlite");
  for (int i = 0; i < 400; ++i) store()->setStringForKey("key" + std::to_string(i), std::string(100, 'v'));
  store()->flush();
  UserDefault::destroyInstance();
  // Overwrite the second and third pages; the header stays a valid database header.
  auto bytes = FileUtils::getInstance()->getDataFromFile(path);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  for (size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
  ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(bytes, path));

  LogCapture log;
  EXPECT_EQ(store()->getStringForKey("key1", "none"), "none");
  EXPECT_EQ(log.count("set aside"), 1u);
  store()->setBoolForKey("ok", true);
  EXPECT_TRUE(reopen()->getBoolForKey("ok"));
}

TEST(UserDefault, UnusableFolderFallsBackToAStoreForThisRun) {
  TempFolder folder;
  // The writable folder is a file: nothing can be created inside it.
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("x", folder.file("blocker")));
  FileUtils::getInstance()->setWritablePath(folder.file("blocker"));
  UserDefault::destroyInstance();
  LogCapture log;
  store()->setIntegerForKey("k", 5);
  EXPECT_EQ(store()->getIntegerForKey("k"), 5);
  EXPECT_EQ(store()->getFilePath(), "");
  EXPECT_TRUE(log.contains("values last only this run"));
  EXPECT_FALSE(log.contains("set aside"));
}

// 400 keys of 100-character values in a flushed, closed store; returns its file.
std::string fillAndClose(TempFolder& folder) {
  for (int i = 0; i < 400; ++i) store()->setStringForKey("key" + std::to_string(i), std::string(100, 'v'));
  store()->flush();
  UserDefault::destroyInstance();
  return folder.file("UserDefault.sqlite");
}

int keptKeys(UserDefault* s) {
  int kept = 0;
  for (int i = 0; i < 400; ++i) kept += s->getStringForKey("key" + std::to_string(i), "none") == std::string(100, 'v');
  return kept;
}

// One flipped bit in the key index: the open check passes, but every look-up by key then
// reports a damaged database. The rows are still whole in the table and all of them move
// into a fresh file; reads and writes work from then on, in this run and the next.
TEST(UserDefault, DamageSeenOnlyByALaterReadKeepsEveryReadableRow) {
  TempFolder folder;
  const std::string path = fillAndClose(folder);
  auto bytes = FileUtils::getInstance()->getDataFromFile(path);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  bytes[2 * 4096 + 4086] ^= 0x20;  // a cell of the index's root page
  ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(bytes, path));

  LogCapture log;
  UserDefault* s = store();
  EXPECT_EQ(keptKeys(s), 400);
  EXPECT_EQ(log.count("set aside"), 1u);
  EXPECT_TRUE(log.contains("(read: ")) << "the open check was meant to miss this damage";
  EXPECT_TRUE(log.contains("kept 400 keys")) << (log.lines().empty() ? "" : log.lines().back().message);
  bool warned = false;
  for (const auto& line : log.lines()) warned |= line.priority == engine::LogPriority::Warn;
  EXPECT_TRUE(warned);
  EXPECT_TRUE(FileUtils::getInstance()->isFileExist(path + ".damaged"));

  s->setIntegerForKey("heartNum", 9);
  s = reopen();
  EXPECT_EQ(s->getIntegerForKey("heartNum"), 9);
  EXPECT_EQ(keptKeys(s), 400);
  EXPECT_EQ(log.count("set aside"), 1u);
}

// Random bytes over one leaf page of the table: only that page's rows are lost.
TEST(UserDefault, RandomBytesOnOnePageCostOnlyThatPagesRows) {
  TempFolder folder;
  const std::string path = fillAndClose(folder);
  auto bytes = FileUtils::getInstance()->getDataFromFile(path);
  ASSERT_GT(bytes.size(), 6 * 4096u);
  unsigned seed = 12345;
  for (int n = 0; n < 200; ++n) {
    seed = seed * 1103515245u + 12345u;
    bytes[5 * 4096 + 16 + (seed >> 8) % 4000] = static_cast<unsigned char>(seed >> 16);
  }
  ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(bytes, path));

  LogCapture log;
  int kept = keptKeys(store());
  EXPECT_EQ(log.count("set aside"), 1u);
  EXPECT_GE(kept, 300);  // a leaf page holds about 35 of these rows
  EXPECT_LT(kept, 400);
  EXPECT_EQ(keptKeys(reopen()), kept);
}

TEST(UserDefault, UnopenableAndEmptyFilesSaySo) {
  {
    TempFolder folder;
    ASSERT_TRUE(FileUtils::getInstance()->createDirectory(folder.file("UserDefault.sqlite")));
    UserDefault::destroyInstance();
    LogCapture log;
    store()->setIntegerForKey("k", 5);
    EXPECT_EQ(store()->getIntegerForKey("k"), 5);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines()[0].priority, engine::LogPriority::Warn);
    EXPECT_TRUE(log.contains("values last only this run"));
  }
  TempFolder folder;
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("", folder.file("UserDefault.sqlite")));
  UserDefault::destroyInstance();
  LogCapture log;
  EXPECT_EQ(store()->getIntegerForKey("k", -1), -1);
  EXPECT_TRUE(log.contains("empty file"));
  store()->setIntegerForKey("k", 2);
  EXPECT_EQ(reopen()->getIntegerForKey("k"), 2);
  EXPECT_FALSE(log.contains("set aside"));
}

// A child process writes a burst of values, reporting each one through a pipe once the
// set has returned, and is killed without warning in the middle. Every reported value must
// be back when the parent opens the store, and the file must open without being set aside.
TEST(UserDefault, CommittedValuesSurviveAKilledProcess) {
  TempFolder folder;
  UserDefault::destroyInstance();  // the child opens its own connection
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const int kBurst = 20000;  // far more than can be written before the kill
  const int kKillAfter = 1500;  // enough commits for the journal to be folded back meanwhile
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    UserDefault* s = UserDefault::getInstance();
    for (int i = 0; i < kBurst; ++i) {
      s->setIntegerForKey("count" + std::to_string(i), i * 3);
      s->setStringForKey("text" + std::to_string(i), std::string(static_cast<size_t>(i % 300), 'a' + i % 26));
      if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::set<int> reported;
  int i;
  bool killed = false;
  while (::read(fds[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) {
    reported.insert(i);
    if (!killed && static_cast<int>(reported.size()) >= kKillAfter) {
      ::kill(child, SIGKILL);
      killed = true;
    }
  }
  ::close(fds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";
  ASSERT_GE(static_cast<int>(reported.size()), kKillAfter);

  LogCapture log;
  UserDefault* s = UserDefault::getInstance();
  int missing = 0;
  for (int n : reported) {
    if (s->getIntegerForKey("count" + std::to_string(n), -1) != n * 3) ++missing;
    if (s->getStringForKey("text" + std::to_string(n), "?") != std::string(static_cast<size_t>(n % 300), 'a' + n % 26))
      ++missing;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].message;
  EXPECT_FALSE(FileUtils::getInstance()->isFileExist(folder.file("UserDefault.sqlite.damaged")));
}

}  // namespace
