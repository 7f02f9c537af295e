/*
 * Exercises FileUtils in three areas: finding files through search paths, with both hits and
 * misses remembered; reading, writing and arranging files and folders; and turning property lists
 * into Value trees and back. FileUtils is one shared instance, so the fixture destroys it around
 * each test and roots the new one in a temp folder. Plain TEST cases for property lists take
 * whichever instance exists and read asset files or text in memory. Failures show as empty, false
 * or -1 results with log lines, which a LogCapture started beforehand counts.
 */
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using testing_support::LogCapture;
using testing_support::TempFolder;

namespace {

const std::string kPlists = std::string(PARK_TEST_ASSETS) + "/plist/";

// A fresh FileUtils whose resource root is an empty temp folder.
class FileUtilsTest : public ::testing::Test {
 protected:
  // The old instance goes first, so no search path or remembered name from an earlier test carries
  // over.
  void SetUp() override {
    FileUtils::destroyInstance();
    files = FileUtils::getInstance();
    temp = std::make_unique<TempFolder>();
    files->setDefaultResourceRootPath(temp->path());
  }
  // Removes the folder and then the instance that points into it, so the next user does not
  // inherit a root that is gone.
  void TearDown() override {
    temp.reset();
    FileUtils::destroyInstance();
  }
  // Creates the parent folders first, because writeStringToFile fails when they are missing. An
  // ASSERT in here ends only this helper, not the calling test.
  void put(const std::string& relative, const std::string& text) {
    std::string full = temp->file(relative);
    files->createDirectory(full.substr(0, full.find_last_of('/')));
    ASSERT_TRUE(files->writeStringToFile(text, full));
  }

  FileUtils* files = nullptr;
  std::unique_ptr<TempFolder> temp;
};

TEST_F(FileUtilsTest, SearchPathsResolveInOrderWithFrontInsertionAndRootLast) {
  put("a/x.txt", "a");
  put("b/x.txt", "b");
  put("b/only_b.txt", "b");
  put("root.txt", "r");
  // A relative folder is taken under the resource root, as the full paths below show.
  files->setSearchPaths({"a"});
  EXPECT_EQ(files->fullPathForFilename("x.txt"), temp->file("a/x.txt"));

  // A folder added in front wins from then on: the earlier cached answer must not stick.
  files->addSearchPath("b/", true);
  EXPECT_EQ(files->fullPathForFilename("x.txt"), temp->file("b/x.txt"));
  // Paths are kept absolute, each ending in a slash whether or not it was given with one, and the
  // root stays last without being asked for.
  EXPECT_EQ(files->getSearchPaths(),
            (std::vector<std::string>{temp->file("b/"), temp->file("a/"), temp->path()}));

  // Adding again does not duplicate; at the back it keeps its place, at the front it moves.
  files->addSearchPath("b");
  // "b" and the earlier "b/" are the same folder, so the list stays at two folders and the root.
  EXPECT_EQ(files->getSearchPaths().size(), 3u);
  files->addSearchPath("a", true);
  EXPECT_EQ(files->fullPathForFilename("x.txt"), temp->file("a/x.txt"));

  // Not in a, which now comes first, so the search falls through to b; root.txt falls through both
  // folders to the root.
  EXPECT_EQ(files->fullPathForFilename("only_b.txt"), temp->file("b/only_b.txt"));
  EXPECT_EQ(files->fullPathForFilename("root.txt"), temp->file("root.txt"));
  EXPECT_EQ(files->fullPathForFilename("missing.txt"), "");

  // An absolute search folder is taken as it is.
  files->setSearchPaths({temp->file("b")});
  EXPECT_EQ(files->fullPathForFilename("x.txt"), temp->file("b/x.txt"));
}

// A name once missing is remembered as missing, but every change that could make it present
// must forget that: a new folder in the search paths, a new root, a file written or renamed.
TEST_F(FileUtilsTest, RememberedMissesAreForgottenWhereTheFileCanAppear) {
  put("a/in_a.txt", "a");
  put("b/in_b.txt", "b");
  put("c/in_c.txt", "c");
  put("r/in_r.txt", "r");
  // change is the one step that makes name findable, and expected is the full path it must then
  // give.
  struct Case {
    const char* name;
    std::string expected;
    std::function<void()> change;
  };
  // The order matters: the renamed.txt row moves a/in_a.txt away, so it has to come after the row
  // that looks for in_a.txt.
  const Case cases[] = {
      {"in_a.txt", temp->file("a/in_a.txt"), [&] { files->setSearchPaths({"a"}); }},
      {"in_b.txt", temp->file("b/in_b.txt"), [&] { files->addSearchPath("b"); }},
      {"in_c.txt", temp->file("c/in_c.txt"), [&] { files->addSearchPath("c", true); }},
      {"written.txt", temp->file("written.txt"),
       [&] { ASSERT_TRUE(files->writeStringToFile("w", temp->file("written.txt"))); }},
      {"data.bin", temp->file("data.bin"),
       [&] { ASSERT_TRUE(files->writeDataToFile({1, 2}, temp->file("data.bin"))); }},
      {"map.plist", temp->file("map.plist"), [&] { ASSERT_TRUE(files->writeValueMapToFile({}, temp->file("map.plist"))); }},
      {"renamed.txt", temp->file("renamed.txt"),
       [&] { ASSERT_TRUE(files->renameFile(temp->file("a/in_a.txt"), temp->file("renamed.txt"))); }},
      {"in_r.txt", temp->file("r/in_r.txt"), [&] { files->setDefaultResourceRootPath(temp->file("r")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous row, which may have left search paths or another root behind.
    files->setSearchPaths({});
    files->setDefaultResourceRootPath(temp->path());
    // This lookup is what stores the miss that change must then clear.
    EXPECT_EQ(files->fullPathForFilename(c.name), "");
    EXPECT_FALSE(files->isFileExist(c.name));  // answered from memory, still missing
    c.change();
    EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
  }
  // A file made behind the back of these calls shows once the cache is purged.
  files->setDefaultResourceRootPath(temp->path());
  // Stores a miss once more, this time with no FileUtils call to clear it.
  EXPECT_EQ(files->fullPathForFilename("outside.txt"), "");
  { std::ofstream(temp->file("outside.txt")) << "o"; }
  // The stream above wrote the file without telling FileUtils, so the stored miss stands until
  // this call.
  files->purgeCachedEntries();
  EXPECT_EQ(files->fullPathForFilename("outside.txt"), temp->file("outside.txt"));
}

TEST_F(FileUtilsTest, ExistenceAndAbsolutePaths) {
  put("dir/file.png", "png");
  struct Case {
    std::string name;
    bool exists;
  };
  // A folder does not count as an existing file, with or without its trailing slash, and neither
  // does the empty name.
  for (const auto& [name, exists] : {Case{"", false}, Case{"dir/file.png", true}, Case{"dir", false},
                                     Case{"dir/", false}, Case{"dir/nope.png", false},
                                     Case{temp->file("dir/file.png"), true}, Case{temp->file("dir/none"), false}})
    EXPECT_EQ(files->isFileExist(name), exists) << "\"" << name << "\"";
  EXPECT_EQ(files->fullPathForFilename(temp->file("dir/file.png")), temp->file("dir/file.png"));
  EXPECT_EQ(files->fullPathForFilename(temp->file("dir/none")), "");
  EXPECT_TRUE(FileUtils::isAbsolutePath("/a"));
  EXPECT_FALSE(FileUtils::isAbsolutePath("a/b"));
  EXPECT_FALSE(FileUtils::isAbsolutePath(""));
}

TEST_F(FileUtilsTest, BytesAndTextRoundTripAndMissingFilesLog) {
  // The zeros in the middle and the 255 show that bytes are carried by length, not as text ending
  // at the first zero.
  std::vector<unsigned char> bytes = {0, 1, 2, 255, 0, 'x'};
  ASSERT_TRUE(files->writeDataToFile(bytes, temp->file("bin.dat")));
  EXPECT_EQ(files->getDataFromFile("bin.dat"), bytes);
  EXPECT_EQ(files->getFileSize("bin.dat"), 6);
  ASSERT_TRUE(files->writeStringToFile("first", temp->file("t.txt")));
  // The second write replaces the content rather than adding to it.
  ASSERT_TRUE(files->writeStringToFile("second, longer", temp->file("t.txt")));
  EXPECT_EQ(files->getStringFromFile("t.txt"), "second, longer");
  // An empty file is a real one: it exists and has size 0, while a missing file has size -1.
  ASSERT_TRUE(files->writeStringToFile("", temp->file("empty.txt")));
  EXPECT_TRUE(files->isFileExist("empty.txt"));
  EXPECT_EQ(files->getFileSize("empty.txt"), 0);

  LogCapture log;
  EXPECT_TRUE(files->getDataFromFile("nope.dat").empty());
  EXPECT_EQ(files->getStringFromFile(""), "");
  EXPECT_EQ(files->getFileSize("nope.dat"), -1);
  // Two lines, because getStringFromFile reports a missing file with the same message as
  // getDataFromFile. The failed getFileSize adds none of this kind.
  EXPECT_EQ(log.count("getDataFromFile: file not found"), 2u);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].tag, "engine");

  // A write into a missing folder fails and leaves nothing behind.
  EXPECT_FALSE(files->writeStringToFile("x", temp->file("no/such/dir/f.txt")));
  EXPECT_TRUE(log.contains("writeStringToFile: cannot open"));
  // No side files remain after successful writes either.
  EXPECT_EQ(files->listFiles(temp->path()),
            (std::vector<std::string>{temp->file("bin.dat"), temp->file("empty.txt"), temp->file("t.txt")}));
}

TEST_F(FileUtilsTest, FoldersListRemoveAndRename) {
  std::string deep = temp->file("one/two/three");
  EXPECT_FALSE(files->isDirectoryExist(deep));
  // Creates the missing parents as well, so one call makes all three levels.
  EXPECT_TRUE(files->createDirectory(deep));
  EXPECT_TRUE(files->isDirectoryExist(deep));
  EXPECT_TRUE(files->createDirectory(deep + "/"));  // already there
  put("one/b.txt", "b");
  put("one/a.txt", "a");
  // Only direct children are listed, as full paths in sorted order, with a slash marking the
  // folder.
  EXPECT_EQ(files->listFiles(temp->file("one")),
            (std::vector<std::string>{temp->file("one/a.txt"), temp->file("one/b.txt"), temp->file("one/two/")}));

  // A resolved (cached) name must not survive the file's removal or renaming.
  files->setSearchPaths({"one"});
  // Puts the name in the cache, so the lookup after the rename would show a stale answer.
  EXPECT_EQ(files->fullPathForFilename("a.txt"), temp->file("one/a.txt"));
  EXPECT_TRUE(files->renameFile(temp->file("one/a.txt"), temp->file("one/c.txt")));
  EXPECT_EQ(files->fullPathForFilename("a.txt"), "");
  EXPECT_EQ(files->getStringFromFile("c.txt"), "a");
  EXPECT_TRUE(files->removeFile(temp->file("one/c.txt")));
  EXPECT_FALSE(files->isFileExist("c.txt"));

  // From here on five calls fail, and each must log exactly one line.
  LogCapture log;
  EXPECT_FALSE(files->removeFile(temp->file("one/c.txt")));
  EXPECT_FALSE(files->renameFile(temp->file("one/none"), temp->file("one/d")));
  EXPECT_TRUE(files->listFiles(temp->file("nothing")).empty());
  EXPECT_FALSE(files->createDirectory(temp->file("one/b.txt/sub")));  // a file is in the way
  EXPECT_FALSE(files->createDirectory(""));
  EXPECT_EQ(log.lines().size(), 5u);
}

TEST_F(FileUtilsTest, WritablePathIsRedirectedAndCreated) {
  std::string target = temp->file("w/nested");
  files->setWritablePath(target);
  // The trailing slash is added, so a file name can be appended directly.
  EXPECT_EQ(files->getWritablePath(), target + "/");
  EXPECT_TRUE(files->isDirectoryExist(target));
}

TEST(FileUtilsExtension, LastDotOfTheLastComponentLowerCased) {
  struct Case {
    const char* path;
    const char* ext;
  };
  // A dot in a folder name does not count, only the last dot of the last component does, and a
  // name that starts with its only dot is all extension.
  for (auto [path, ext] : {Case{"a/b.PNG", ".png"}, Case{"x.tar.gz", ".gz"}, Case{"dir.d/file", ""},
                           Case{"noext", ""}, Case{"", ""}, Case{"a/.hidden", ".hidden"}})
    EXPECT_EQ(FileUtils::getFileExtension(path), ext) << path;
}

// --- Property lists ---

TEST(FileUtilsPlist, EveryTypeIsRead) {
  LogCapture log;
  // A clean read must log nothing, so the capture is started before it.
  ValueMap m = FileUtils::getInstance()->getValueMapFromFile(kPlists + "all_types.plist");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(m.at("name").asString(), "carousel & \"horses\"");
  EXPECT_EQ(m.at("blank").asString(), " ");  // whitespace-only text is kept
  EXPECT_EQ(m.at("empty").asString(), "");
  EXPECT_EQ(m.at("count").getType(), Value::Type::INTEGER);
  EXPECT_EQ(m.at("count").asInt(), -42);
  // The value is 2 to the power 32, which would wrap to 0 in a 32-bit int.
  EXPECT_DOUBLE_EQ(m.at("big").asDouble(), 4294967296.0);  // too big for int: not wrapped
  // 32.5 is exact in binary and can be compared exactly; 0.001 is not, so it gets the tolerant
  // comparison.
  EXPECT_EQ(m.at("ratio").asFloat(), 32.5f);
  EXPECT_DOUBLE_EQ(m.at("tiny").asDouble(), 0.001);
  EXPECT_EQ(m.at("on").getType(), Value::Type::BOOLEAN);
  EXPECT_TRUE(m.at("on").asBool());
  EXPECT_FALSE(m.at("off").asBool());
  // A date and a data block come back as the text in the file; nothing parses or decodes them.
  EXPECT_EQ(m.at("stamp").asString(), "2015-06-01T12:00:00Z");
  EXPECT_EQ(m.at("blob").asString(), "SGVsbG8=");
  const ValueVector& list = m.at("list").asValueVector();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].asInt(), 1);
  EXPECT_EQ(list[1].asString(), "two");
  EXPECT_EQ(list[2].asValueVector().at(0).asFloat(), 3.25f);
  EXPECT_EQ(list[3].asValueMap().at("four").asInt(), 4);
  const ValueMap& nested = m.at("nested").asValueMap();
  EXPECT_EQ(nested.at("inner").asValueMap().at("deep").asString(), "yes");
  // An empty dictionary is still a MAP value and not a null one.
  EXPECT_EQ(nested.at("none").getType(), Value::Type::MAP);
  EXPECT_TRUE(nested.at("none").asValueMap().empty());
}

TEST(FileUtilsPlist, ArrayRootThroughTheVectorReader) {
  auto* files = FileUtils::getInstance();
  ValueVector v = files->getValueVectorFromFile(kPlists + "points.plist");
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].asString(), "{1,2}");
  EXPECT_EQ(v[2].asInt(), 5);
  // Started after the good read, so the two lines belong to the two mismatched roots.
  LogCapture log;
  EXPECT_TRUE(files->getValueMapFromFile(kPlists + "points.plist").empty());  // root of the other kind
  EXPECT_TRUE(files->getValueVectorFromFile(kPlists + "all_types.plist").empty());
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST(FileUtilsPlist, MalformedInputGivesAnEmptyMapAndOneLogLine) {
  // A thousand nested arrays, correctly closed, so the XML itself is sound and only the depth
  // limit can refuse it.
  std::string deep = "<plist>";
  for (int i = 0; i < 1000; ++i) deep += "<array>";
  for (int i = 0; i < 1000; ++i) deep += "</array>";
  deep += "</plist>";
  // reason is a fragment that must occur in the log message, so a case cannot pass by failing for
  // a different cause.
  struct Case {
    const char* what;
    std::string data;
    const char* reason;
  };
  // The binary row gives its length, 8 letters plus 2 bytes = 10, because a plain C string would
  // end at the zero byte.
  const Case cases[] = {
      {"empty", "", "no data"},
      {"not XML", "hello", "XML error"},
      {"truncated", "<plist><dict><key>a</key><string>x</str", "XML error"},
      {"key without value", "<plist><dict><key>a</key></dict></plist>", "has no value"},
      {"two keys in a row", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>", "has no value"},
      {"value without key", "<plist><dict><string>x</string></dict></plist>", "without a key"},
      {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>", "unknown element"},
      {"empty plist", "<plist></plist>", "empty <plist>"},
      {"two roots", "<plist><dict/><dict/></plist>", "more than one value"},
      {"array root", "<plist><array/></plist>", "not a dictionary"},
      {"binary", std::string("bplist00\0\x01", 10), "binary"},
      {"nested too deep", deep, "too deep"},
  };
  auto* files = FileUtils::getInstance();
  for (const auto& c : cases) {
    // A new capture per case keeps the count of one line separate for each input.
    LogCapture log;
    EXPECT_TRUE(files->getValueMapFromData(c.data.data(), c.data.size()).empty()) << c.what;
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_NE(log.lines()[0].message.find(c.reason), std::string::npos) << c.what << ": " << log.lines()[0].message;
  }
  LogCapture log;
  // A null pointer is refused even though the length claims 10 bytes.
  EXPECT_TRUE(files->getValueMapFromData(nullptr, 10).empty());
  EXPECT_TRUE(files->getValueMapFromFile(kPlists + "garbage.plist").empty());
  EXPECT_TRUE(files->getValueMapFromFile(kPlists + "missing.plist").empty());
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(FileUtilsTest, WrittenPropertyListReadsBackTheSame) {
  ValueMap inner{{"deep", Value("yes")}, {"n", Value(7)}};
  // Covers each kind of value along with the awkward ones: characters that XML must escape, a
  // nested empty map, and an empty key.
  ValueMap m{{"text", Value("a < b & c")}, {"int", Value(-3)},     {"float", Value(0.1f)},
             {"double", Value(1.0 / 3.0)}, {"yes", Value(true)},    {"no", Value(false)},
             {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueMap{})})},
             {"map", Value(inner)},        {"", Value("empty key")}};
  ASSERT_TRUE(files->writeValueMapToFile(m, temp->file("out.plist")));
  ValueMap back = files->getValueMapFromFile(temp->file("out.plist"));
  EXPECT_EQ(back.at("text").asString(), "a < b & c");
  EXPECT_EQ(back.at("int").asInt(), -3);
  // Compared exactly: the text written for 0.1f has to lead back to the very same float.
  EXPECT_EQ(back.at("float").asFloat(), 0.1f);
  EXPECT_EQ(back.at("double").asDouble(), 1.0 / 3.0);  // exact: the shortest text that reads back
  EXPECT_TRUE(back.at("yes").asBool());
  EXPECT_FALSE(back.at("no").asBool());
  EXPECT_EQ(back.at("list").asValueVector().size(), 3u);
  EXPECT_EQ(back.at("map").asValueMap().at("n").asInt(), 7);
  EXPECT_EQ(back.at("").asString(), "empty key");
  // With the sizes equal, no entry was dropped or added on the way.
  EXPECT_EQ(back.size(), m.size());
}

// Worker threads resolve names while the main thread keeps changing the search paths:
// every answer must be one of the two valid ones.
TEST_F(FileUtilsTest, LookupsFromWorkersWhileSearchPathsChange) {
  put("a/x.txt", "a");
  put("b/x.txt", "b");
  const std::string inA = temp->file("a/x.txt"), inB = temp->file("b/x.txt");
  // Set before any worker starts, so even the first lookup has a folder that holds x.txt.
  files->setSearchPaths({"a"});
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  // Workers capture the locals by reference, so they must be joined before this function returns.
  // They only count mistakes; the main thread does the checking.
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      while (!stop.load()) {
        std::string p = files->fullPathForFilename("x.txt");
        if (p != inA && p != inB) ++wrong;
        // Both files hold one character, so any other size means the read failed between lookups.
        if (files->getStringFromFile("x.txt").size() != 1) ++wrong;
      }
    });
  // Even turns move b to the front and odd turns put a first again, so the right answer flips on
  // every turn and a cached one is soon out of date.
  for (int i = 0; i < 2000; ++i) {
    if (i % 2)
      files->setSearchPaths({"a", "b"});
    else
      files->addSearchPath("b", true);
  }
  stop = true;
  // Joining comes before the check, so the count is final, and before TearDown destroys the
  // instance the workers use.
  for (auto& w : workers) w.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
