/*
 * Exercises the folder, file, first-run and date helpers of ZKUtils against real files and the
 * engine's UserDefault store. The first three tests begin by creating a TempFolder, which the
 * writable-folder helpers then report as their root, so expected paths are built from
 * folder.path(). readAll brings a file back byte for byte, so that copies can be compared with
 * what was written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/base/UserDefault.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/TempFolder.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A missing file and an empty one both come back as "", since inserting no characters only sets
  // the stream's fail bit.
  s << in.rdbuf();
  return s.str();
}

TEST(ZKUtilsFiles, WritableFolderCreatesEachLevel) {
  testing_support::TempFolder folder;
  auto* files = engine::FileUtils::getInstance();
  // Null and "" both mean the root itself. Results end in exactly one "/", whether or not the
  // argument had one.
  EXPECT_EQ(ZKUtils::getWritableFolderPath(nullptr), folder.path());
  EXPECT_EQ(ZKUtils::getWritableFolderPath(""), folder.path());
  EXPECT_EQ(ZKUtils::getWritableFolderPath("photos/2024"), folder.path() + "photos/2024/");
  EXPECT_TRUE(files->isDirectoryExist(folder.path() + "photos/2024/"));
  EXPECT_EQ(ZKUtils::getCachesFolderPath("cache/"), folder.path() + "cache/");
  // A sub-folder never leads out of the writable folder.
  EXPECT_EQ(ZKUtils::getWritableFolderPath("../x"), folder.path() + "x/");
}

TEST(ZKUtilsFiles, CopyDeleteAndExists) {
  testing_support::TempFolder folder;
  std::string source = folder.file("a.bin");
  std::string copy = folder.file("b.bin");
  // The explicit length keeps the zero byte, where a plain C string would stop after "x".
  std::string data("x\0y\xff", 4);
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before
  // copyFile reads them.
  std::ofstream(source, std::ios::binary) << data;
  ZKUtils::copyFile(source, copy);
  EXPECT_EQ(readAll(copy), data);
  EXPECT_TRUE(ZKUtils::fileExists(copy));
  EXPECT_EQ(ZKUtils::deleteFile(copy), 0);
  EXPECT_FALSE(ZKUtils::fileExists(copy));
  EXPECT_NE(ZKUtils::deleteFile(copy), 0);
  EXPECT_FALSE(ZKUtils::fileExists(""));
  // An unreadable source leaves an empty destination and reports nothing.
  ZKUtils::copyFile(folder.file("missing"), copy);
  EXPECT_EQ(readAll(copy), "");
}

TEST(ZKUtilsFiles, FirstRunFlagsReadTheStore) {
  testing_support::TempFolder folder;
  engine::UserDefault::destroyInstance();
  EXPECT_TRUE(ZKUtils::isFirstRunAfterInstall());
  EXPECT_TRUE(ZKUtils::isInstallRun());
  // Only isInstallRun follows this key. The other flag stays true, so the two must not share
  // stored state.
  engine::UserDefault::getInstance()->setBoolForKey("isFirstRunAfterInstall2", false);
  EXPECT_FALSE(ZKUtils::isInstallRun());
  EXPECT_TRUE(ZKUtils::isFirstRunAfterInstall());
  engine::UserDefault::destroyInstance();
}

TEST(ZKUtilsFiles, LocalDates) {
  // Values depend on the current time, so only the widths are fixed: 4+2+2 digits for the date and
  // three more pairs for the time.
  EXPECT_EQ(ZKUtils::getSystemYMDHMS().size(), 14u);
  EXPECT_EQ(ZKUtils::getSystemYMD().size(), 8u);
}

}  // namespace
