/*
 * Feeds script text to the parser and checks the events, frame numbers and error messages that
 * come out. The text comes from a string or, through load, from a file; on failure the result
 * tests false and the error string says why. Commands share one running frame count, which waits
 * and gestures advance and frameCount reports at the end.
 */
#include "desktop/TouchScript.h"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "engine/platform/FileUtils.h"

namespace {

using Kind = ScriptEvent::Kind;

TEST(TouchScript, CommandsBecomeEventsOnTheirFrames) {
  std::string error;
  auto script = TouchScript::parse(
      "# a walk through the scene\n"
      "\n"
      "wait 10\n"
      "  tap 100 200.5\n"
      "drag 0 0 30 -60 3\n"
      "key back\n"
      "key menu\n"
      "shot shots/after drag.png\n"
      "wait 0\n",
      &error);
  ASSERT_TRUE(script) << error;
  struct Expected {
    int frame;
    Kind kind;
    float x, y;
  };
  // The wait moves the count to 10; the tap presses there and releases on 11, where the drag
  // already presses. Its three moves each cover a third of (30, -60), on frames 12 to 14, and its
  // release shares 14 with the last move. Keys and shots take no frames.
  const Expected expected[] = {
      {10, Kind::Press, 100, 200.5f}, {11, Kind::Release, 100, 200.5f}, {11, Kind::Press, 0, 0},
      {12, Kind::Move, 10, -20},      {13, Kind::Move, 20, -40},        {14, Kind::Move, 30, -60},
      {14, Kind::Release, 30, -60},   {14, Kind::Key, 0, 0},            {14, Kind::Key, 0, 0},
      {14, Kind::Shot, 0, 0},
  };
  const auto& events = script->events();
  ASSERT_EQ(events.size(), std::size(expected));
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_FLOAT_EQ(events[i].point.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(events[i].point.y, expected[i].y) << i;
  }
  // The table has no column for keys or file names, so the two key events look alike there and are
  // told apart here.
  EXPECT_EQ(events[7].key, engine::KeyCode::KEY_BACK);
  EXPECT_EQ(events[8].key, engine::KeyCode::KEY_MENU);
  EXPECT_EQ(events[9].file, "shots/after drag.png");
  // Equal to the frame of the last event, not one more, and the closing wait of 0 adds nothing.
  EXPECT_EQ(script->frameCount(), 14);
}

TEST(TouchScript, AnEmptyScriptNeedsNoFrames) {
  std::string error;
  auto script = TouchScript::parse("# nothing\n\n", &error);
  ASSERT_TRUE(script);
  EXPECT_TRUE(script->events().empty());
  EXPECT_EQ(script->frameCount(), 0);
}

TEST(TouchScript, LinesOfAnyWhitespaceAreBlank) {
  // Form feeds and vertical tabs, alone, mixed, or before a comment or a command.
  std::string error;
  auto script = TouchScript::parse("\f\n\v\n \f\v\t\r\n\f# page two\n\vwait 2\f\n", &error);
  ASSERT_TRUE(script) << error;
  EXPECT_TRUE(script->events().empty());
  EXPECT_EQ(script->frameCount(), 2);
}

TEST(TouchScript, ABadLineNamesItsNumberAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"wait 5\njump 1 2\n", "line 2: unknown command \"jump\" (\"jump 1 2\")"},
      {"wait\n", "line 1: wait takes a whole number of frames"},
      {"wait -3\n", "line 1: wait takes a whole number of frames"},
      {"wait 2.5\n", "line 1: wait takes a whole number of frames"},
      {"# c\ntap 10\n", "line 2: tap takes X Y in design units"},
      {"tap 10 y\n", "line 1: tap takes X Y in design units"},
      {"tap 10 20 30\n", "line 1: tap takes X Y in design units"},
      {"tap nan 20\n", "line 1: tap takes X Y in design units"},
      {"\n\ndrag 0 0 10 10 0\n", "line 3: drag takes X1 Y1 X2 Y2 in design units and at least 1 frame"},
      {"drag 0 0 10 10\n", "line 1: drag takes X1 Y1 X2 Y2"},
      {"key home\n", "line 1: key takes back or menu"},
      {"shot\n", "line 1: shot takes a file name"},
      {"wait 9999999\nwait 9999999\n", "line 2: the script runs longer than 10000000 frames"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(TouchScript::parse(c.text, &error)) << c.text;
    // A substring match, so an expected text may leave out the end of the message.
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

TEST(TouchScript, LoadReadsAFileAndNamesItInErrors) {
  testing_support::TempFolder folder;
  std::string error;
  EXPECT_FALSE(TouchScript::load(folder.file("missing.txt"), &error));
  EXPECT_EQ(error, "cannot read " + folder.file("missing.txt"));

  // Lines end in CR LF here, and the carriage return must not spoil the last number. The tap takes
  // one frame and the wait three, which gives 4.
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("tap 1 2\r\nwait 3\r\n", folder.file("ok.txt")));
  auto script = TouchScript::load(folder.file("ok.txt"), &error);
  ASSERT_TRUE(script) << error;
  EXPECT_EQ(script->frameCount(), 4);

  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("wait 1\nwiat 2\n", folder.file("bad.txt")));
  EXPECT_FALSE(TouchScript::load(folder.file("bad.txt"), &error));
  // Searching backwards from position 0 can only match at the very start, so the message has to
  // open with the path.
  EXPECT_EQ(error.rfind(folder.file("bad.txt") + " line 2: unknown command \"wiat\"", 0), 0u) << error;
}

}  // namespace
