/*
 * Pins down the helpers of ZKUtils that need no scene or files: click debouncing, random numbers,
 * text and file-name handling, angles, rectangles, point lists and host hooks. Many tests walk a
 * table of inputs and expected results, including odd results that callers may depend on. Debounce
 * times, random generators and hooks are state that outlives a call, so the tests using them reset
 * or seed it first. Time-dependent tests run on a virtual clock that they move by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/base/Clock.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsHooks.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Virtual time from 0 for the duration of a test.
class VirtualClock : public ::testing::Test {
 protected:
  // Accepted click times stay in ZKUtils between tests, so they are cleared here and again in
  // TearDown. A time recorded on the virtual clock would mean nothing once the real clock is back.
  void SetUp() override {
    engine::Clock::setVirtual(true, 0);
    ZKUtils::resetClickDebounce();
  }
  void TearDown() override {
    ZKUtils::resetClickDebounce();
    engine::Clock::setVirtual(false);
  }
  // Moves virtual time to `ms` after the test's start.
  void at(int64_t ms) { engine::Clock::setVirtual(true, ms); }
};

using CanClick = VirtualClock;

TEST_F(CanClick, PassesOncePerIntervalMeasuredFromLastAcceptedCall) {
  struct Step {
    int64_t t;
    bool expected;
  };
  // The gap must exceed the interval: 500 - 0 is refused, 501 - 0 passes. The accepted 501 becomes
  // the new base, so 900 fails with a gap of 399 and 1002 passes with 501. Refused calls leave the
  // base alone, otherwise the one at 500 would block 501.
  const Step steps[] = {{0, true}, {300, false}, {500, false}, {501, true}, {900, false}, {1002, true}};
  for (const auto& s : steps) {
    at(s.t);
    EXPECT_EQ(ZKUtils::canClick("back", 500), s.expected) << "t = " << s.t;
  }
}

TEST_F(CanClick, KeyKeepsOneStoredTimeAcrossIntervalsAndKeysAreIndependent) {
  at(0);
  EXPECT_TRUE(ZKUtils::canClick("photos", 500));
  // The interval of the current call decides, not that of the call that stored the time: 1500
  // would satisfy 500 but not 2000. The refusal keeps the stored 0, so 2001 passes below.
  at(1500);
  EXPECT_FALSE(ZKUtils::canClick("photos", 2000));
  EXPECT_TRUE(ZKUtils::canClick("other", 2000));  // a new key passes at once
  at(2001);
  EXPECT_TRUE(ZKUtils::canClick("photos", 2000));
}

TEST_F(VirtualClock, MillisecondFollowsTheEngineClockAndIsFarFromZero) {
  int64_t t0 = ZKUtils::millisecond();
  // The clock advances in seconds, while millisecond() counts in thousandths: 0.25 gives 250.
  engine::Clock::advance(0.25);
  EXPECT_EQ(ZKUtils::millisecond() - t0, 250);
  // A stored 0 ("never") must never look like a recent time.
  EXPECT_GT(t0, int64_t{1000} * 1000 * 1000);
}

TEST(RandomInt, BoundsAndZeroDoesNotDraw) {
  // The first draw after seeding serves as the reference. Seeding again replays it, so a draw made
  // by randomInt(0) would shift the value seen by randomInt(7).
  srand48(42);
  long next = lrand48();
  srand48(42);
  EXPECT_EQ(ZKUtils::randomInt(0), 0);
  EXPECT_EQ(ZKUtils::randomInt(7), static_cast<int>(next % 7));  // the 0 call drew nothing
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(ZKUtils::randomInt(1), 0);
    int v = ZKUtils::randomInt(5);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 5);
    // A negative bound behaves like its absolute value. In C++ a remainder takes the sign of the
    // dividend, and lrand48() is never negative, so a remainder by -5 lies in 0 to 4.
    int neg = ZKUtils::randomInt(-5);
    EXPECT_GE(neg, 0);
    EXPECT_LT(neg, 5);
  }
}

TEST(RandomEngine, ReseedRepeatsTheSequence) {
  ZKUtils::reseedRandomEngine(7);
  // randomEngine() hands out shared state, so any extra draw between reseeding and this call would
  // change the number compared.
  auto a = ZKUtils::randomEngine()();
  ZKUtils::reseedRandomEngine(7);
  EXPECT_EQ(ZKUtils::randomEngine()(), a);
}

TEST(StringAddInt, ZeroFillsToAnyDigitCount) {
  struct Case {
    const char* prefix;
    long long value;
    int digits;
    const char* expected;
  };
  // The digit count is a minimum width that includes the minus sign, so -7 in three places is
  // "-07". Longer numbers are not cut: 1234 with 2 stays whole. Padding may go beyond the 19
  // digits a long long can hold.
  const Case cases[] = {
      {"p", 7, 3, "p007"},
      {"p", 1234, 2, "p1234"},
      {"bg", 5, 0, "bg5"},
      {"bg", 5, 1, "bg5"},
      {"", 0, 2, "00"},
      {"n", -7, 3, "n-07"},
      {"big", 42, 25, "big0000000000000000000000042"},
      {"max", 9223372036854775807LL, 0, "max9223372036854775807"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZKUtils::stringAddInt(c.prefix, c.value, c.digits), c.expected) << c.expected;
  }
  // A string variable is extended in place as well as returned. Passing text a second time would
  // therefore add to "EndTouchId1", not to the original prefix.
  std::string text = "EndTouchId";
  EXPECT_EQ(ZKUtils::stringAddInt(text, 1, 1), "EndTouchId1");
  EXPECT_EQ(text, "EndTouchId1");
}

TEST(TextHelpers, CompareAndReplace) {
  EXPECT_TRUE(ZKUtils::equals("abc", "abc"));
  EXPECT_FALSE(ZKUtils::equals("abc", "abd"));
  EXPECT_TRUE(ZKUtils::startWith("Poppy:tone", "Poppy"));
  EXPECT_TRUE(ZKUtils::startWith("x", ""));
  EXPECT_FALSE(ZKUtils::startWith("aPoppy", "Poppy"));
  EXPECT_TRUE(ZKUtils::endWith("a.png", ".png"));
  EXPECT_TRUE(ZKUtils::endWith("a.png", ""));
  EXPECT_FALSE(ZKUtils::endWith("a.png.x", ".png"));

  // replace changes the first match only and, for a variable, returns whether there was one; a
  // temporary gives back the new text instead. replaceAll turns "aab" into "ab", finds "ab" again
  // from the start and ends with "b", where a single forward pass would stop at "ab".
  std::string s = "a-b-c";
  EXPECT_TRUE(ZKUtils::replace(s, "-", "+"));
  EXPECT_EQ(s, "a+b-c");
  EXPECT_FALSE(ZKUtils::replace(s, "?", "!"));
  EXPECT_EQ(ZKUtils::replace(std::string("xx"), "x", "y"), "yx");
  EXPECT_EQ(ZKUtils::replaceAll(std::string("a-b-c"), "-", ""), "abc");
  // Each search starts again at the beginning.
  EXPECT_EQ(ZKUtils::replaceAll(std::string("aab"), "ab", "b"), "b");
}

TEST(TextHelpers, ReplaceAllEndsWhenTheReplacementHoldsTheSearch) {
  // Restarting from the beginning would find "." inside the inserted ".." for ever, so this case
  // must end after replacing the original dot. An empty search text matches everywhere and has to
  // leave the input unchanged.
  EXPECT_EQ(ZKUtils::replaceAll(std::string("a.b"), ".", ".."), "a..b");
  EXPECT_EQ(ZKUtils::replaceAll(std::string("ab"), "", "x"), "ab");
}

TEST(Split, PiecesAtSeparatorSet) {
  struct Case {
    const char* text;
    const char* separators;
    std::vector<std::string> expected;
  };
  // Each character of the second string separates on its own. Runs of separators count as one and
  // a trailing run adds no piece, but a leading run yields one empty piece. Empty text also gives
  // one empty piece, so the result is not an empty list.
  const Case cases[] = {
      {"a,,b,", ",", {"a", "b"}},
      {",a", ",", {"", "a"}},
      {"", ",", {""}},
      {"a:b,c", ",:", {"a", "b", "c"}},
      {"abc", "", {"abc"}},
      {",,,", ",", {""}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> out;
    ZKUtils::split(c.text, c.separators, out);
    EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
  }
  std::vector<std::string> kept{"x"};
  ZKUtils::split("y", ",", kept);
  EXPECT_EQ(kept, (std::vector<std::string>{"x", "y"}));  // the list is not cleared
}

TEST(ParseIntString, CommaSeparatedIntegers) {
  struct Case {
    const char* text;
    std::vector<int> expected;
  };
  // Text that is not a number counts as 0. In ",5" no comma is found from position 1, so the whole
  // text is parsed and gives 0. In "1,,2" the search resumes at position 3, leaving ",2", which
  // also gives 0.
  const Case cases[] = {
      {"3,1,2", {3, 1, 2}},
      {"7,", {7}},
      {"", {}},
      {"-4,x,12", {-4, 0, 12}},
      {"10,20", {10, 20}},
      {",5", {0}},      // the first comma is searched from position 1
      {"1,,2", {1, 0}},  // the next from two past a comma
  };
  for (const auto& c : cases) {
    std::vector<int> out;
    ZKUtils::parseIntString(c.text, out);
    EXPECT_EQ(out, c.expected) << '"' << c.text << '"';
  }
}

TEST(ParsePosition, BracedPairs) {
  float x = 1, y = 2;
  ZKUtils::parsePositionCString("{12.5,-3}", x, y);
  EXPECT_FLOAT_EQ(x, 12.5f);
  EXPECT_FLOAT_EQ(y, -3.0f);
  // Without a comma, or with null, the outputs keep their previous values, so callers can preset
  // defaults. A lone comma does count as a pair, and its two empty halves both become 0.
  x = 1, y = 2;
  ZKUtils::parsePositionCString("{12.5}", x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  ZKUtils::parsePositionCString(nullptr, x, y);
  EXPECT_EQ(x, 1);
  ZKUtils::parsePositionString(",", x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  ZKUtils::parsePositionString("(4,5)", x, y);
  EXPECT_FLOAT_EQ(x, 4);
  EXPECT_FLOAT_EQ(y, 5);
}

TEST(ParseColor, BarSeparatedBytes) {
  EXPECT_EQ(ZKUtils::parseColorString("255|128|0"), engine::Color3B(255, 128, 0));
  // Only the low eight bits of a component survive: 256 wraps to 0 and -1 to 255. With fewer than
  // three parts the result is black, not a partly filled colour.
  EXPECT_EQ(ZKUtils::parseColorString("256|-1|7"), engine::Color3B(0, 255, 7));
  EXPECT_EQ(ZKUtils::parseColorString("255|128"), engine::Color3B(0, 0, 0));
  EXPECT_EQ(ZKUtils::parseColorString(""), engine::Color3B(0, 0, 0));
}

TEST(FileNames, PathNameAndNumber) {
  EXPECT_EQ(ZKUtils::getFilePath("game/a/b.png"), "game/a/");
  EXPECT_EQ(ZKUtils::getFilePath("b.png"), "");
  EXPECT_EQ(ZKUtils::getFileName("game/a/b.png"), "b.png");
  EXPECT_EQ(ZKUtils::getFileName("b.png"), "b.png");
  // The number is read between a "/" and a following ".", and -1 means that this pair is absent.
  // In "a.b/12" the dot comes before the slash, so it does not count. A result of 0 can also mean
  // that the name is not numeric, as with "x".
  EXPECT_EQ(ZKUtils::getFileNameNo("game/12.png"), 12);
  EXPECT_EQ(ZKUtils::getFileNameNo("12.png"), -1);
  EXPECT_EQ(ZKUtils::getFileNameNo("game/12"), -1);
  EXPECT_EQ(ZKUtils::getFileNameNo("game/x.png"), 0);
  EXPECT_EQ(ZKUtils::getFileNameNo("a.b/12"), -1);
}

TEST(FileNames, SuffixesAddAndRemove) {
  struct Case {
    const char* name;
    const char* suffix;
    const char* removed;
  };
  // The cut runs from the suffix to the last ".", so "_" removes "_1" from "a_1.png". A match in
  // the folder part is left alone.
  const Case removeCases[] = {
      {"a_hd.png", "_hd", "a.png"},
      {"dir/a_hd.png", "_hd", "dir/a.png"},
      {"dir_hd/a.png", "_hd", "dir_hd/a.png"},  // occurrence in the folder part
      {"a.png_hd", "_hd", "a.png"},             // after the last "." everything goes
      {"a_hd", "_hd", "a_hd"},                  // no "."
      {"a.png", "_x", "a.png"},
      {"a_1.png", "_", "a.png"},  // with whatever follows up to the "."
  };
  for (const auto& c : removeCases) EXPECT_EQ(ZKUtils::removeFileSuffix(c.name, c.suffix), c.removed) << c.name;

  EXPECT_EQ(ZKUtils::addFileSuffix("a.png", "_", "2"), "a_2.png");
  // An existing suffix is replaced, not stacked, so adding the same one twice changes nothing. A
  // name without "." comes back unchanged, because there is no place to insert before.
  EXPECT_EQ(ZKUtils::addFileSuffix("a_1.png", "_", "2"), "a_2.png");
  EXPECT_EQ(ZKUtils::addFileSuffix("ui/btn.png", "_s", ""), "ui/btn_s.png");
  EXPECT_EQ(ZKUtils::addFileSuffix("ui/btn_s.png", "_s", ""), "ui/btn_s.png");
  EXPECT_EQ(ZKUtils::addFileSuffix("noext", "_s", ""), "noext");
  EXPECT_EQ(ZKUtils::addFileSuffix("a.png", "_", 3), "a_3.png");
}

TEST(FileNames, NumberedNamesAndLists) {
  EXPECT_EQ(ZKUtils::createFileName("fx_", 7, 2), "fx_07.png");
  EXPECT_EQ(ZKUtils::createFileName("fx_", 7, 3, ".jpg"), "fx_007.jpg");
  EXPECT_EQ(ZKUtils::createFileName("fx_", 123, 0, ""), "fx_123");
  EXPECT_EQ(ZKUtils::createFileNameSuffix("a", 1, 12, 2), "a01-12.png");

  // Arguments are the count, the first number and the digit width, so three names from 9 end at
  // 11. The array does not carry its length, so deleteFileList must get the same count.
  char** list = ZKUtils::createFileList("walk", 3, 9, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list[0], "walk09.png");
  EXPECT_STREQ(list[2], "walk11.png");
  ZKUtils::deleteFileList(list, 3);

  // A name longer than the 99 characters callers were promised is still whole.
  std::string longPrefix(150, 'x');
  list = ZKUtils::createFileList(longPrefix, 1, 1, 2);
  EXPECT_EQ(std::string(list[0]), longPrefix + "01.png");
  ZKUtils::deleteFileList(list, 1);
  // A count of zero allocates nothing, so there is no list to delete.
  EXPECT_EQ(ZKUtils::createFileList("x", 0, 0, 1), nullptr);
}

TEST(Angles, TwoPointRadianNormalCoversTheCircle) {
  struct Case {
    Vec2 a;
    float expected;
  };
  // Angles run from the second point to the first, counterclockwise from the positive x axis, and
  // stay below a full turn instead of going negative. Equal points have no direction and are fixed
  // at half a turn.
  const Case cases[] = {
      {{1, 0}, 0},
      {{1, 1}, kPi / 4},
      {{0, 1}, kPi / 2},
      {{-1, 1}, 3 * kPi / 4},
      {{-1, 0}, kPi},
      {{-1, -1}, 5 * kPi / 4},
      {{0, -1}, 3 * kPi / 2},
      {{1, -1}, 7 * kPi / 4},
      {{0, 0}, kPi},  // equal points
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(ZKUtils::twoPointRadianNormal(c.a, Vec2(0, 0)), c.expected, 1e-6) << c.a.x << "," << c.a.y;
  }
  // The difference is (1, -1), in the fourth quadrant, hence 360 - 45.
  EXPECT_NEAR(ZKUtils::twoPointDegreeNormal(Vec2(5, 5), Vec2(4, 6)), 315.0f, 1e-4);
  EXPECT_EQ(ZKUtils::twoPointRadian(Vec2(3, 1), Vec2(1, 1)), 0.0f);
  EXPECT_FLOAT_EQ(ZKUtils::twoPointRadian(Vec2(1, 3), Vec2(1, 1)), kPi / 2);
}

TEST(Angles, SubDegreeIsTheUnsignedAngleBetweenDirections) {
  struct Case {
    float a, b, expected;
  };
  // A difference above 180 is taken the other way round: 350 and 10 differ by 340, which becomes
  // 20. Swapping the arguments changes nothing, and exactly 180 stays 180.
  const Case cases[] = {{350, 10, 20}, {10, 350, 20}, {90, 45, 45}, {45, 90, 45}, {0, 180, 180}, {180, 0, 180},
                        {0, 0, 0},     {270, 0, 90}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ZKUtils::subDegree(c.a, c.b), c.expected) << c.a << " " << c.b;
  EXPECT_FLOAT_EQ(ZKUtils::radianToDegree(kPi), 180.0f);
  EXPECT_FLOAT_EQ(ZKUtils::degreeToRadian(180), kPi);
}

TEST(Rects, ZoomAboutTheCentre) {
  // The centre (60, 45) stays fixed while the size doubles to 200 x 100, so the origin moves to 60
  // - 100 and 45 - 50. The rectangle is changed in place, and the returned reference is the
  // argument itself.
  engine::Rect r(10, 20, 100, 50);
  engine::Rect& same = ZKUtils::zoomRect(r, 2);
  EXPECT_EQ(&same, &r);
  EXPECT_EQ(r, engine::Rect(-40, -5, 200, 100));
}

TEST(PointLists, CloneClearRelease) {
  std::vector<Vec2> points{{1, 2}, {3, 4}};
  // The clone is a separate vector that the caller must release. Clearing it only empties it and
  // leaves the vector usable until releaseCcpArray.
  auto* copy = ZKUtils::cloneCcpArray(&points);
  EXPECT_EQ(*copy, points);
  ZKUtils::clearCcpArray(copy);
  EXPECT_TRUE(copy->empty());
  ZKUtils::releaseCcpArray(copy);
}

TEST(Hooks, EffectsAndDelaysForwardToTheInstalledHost) {
  // Hooks are global, so the test starts from none installed. In that state an effect returns -1
  // and logs, and the temporary folder is "".
  ZKUtilsHooks::reset();
  {
    testing_support::LogCapture log;
    EXPECT_EQ(ZKUtils::playEffect("Common:sfx_02"), -1);
    EXPECT_TRUE(log.contains("playEffect"));
    EXPECT_EQ(ZKUtils::getTemporaryFolderPath(), "");
  }
  std::vector<std::string> played;
  std::vector<unsigned> stopped;
  ZKUtilsHooks hooks;
  // Joins the received arguments into one string, which lets the check below also cover the
  // defaults: play once at volume 1.
  hooks.playEffect = [&](const std::string& key, bool loop, float volume) {
    played.push_back(key + (loop ? ":loop:" : ":once:") + std::to_string(volume));
    return 5;
  };
  hooks.stopEffect = [&](unsigned id) { stopped.push_back(id); };
  // Runs the callback at once with the requested delay, so no frames or waiting are needed.
  hooks.delayExecute = [](float seconds, std::function<void(float)> fn) { fn(seconds); };
  ZKUtilsHooks::install(hooks);
  EXPECT_EQ(ZKUtils::playEffect("click"), 5);
  ZKUtils::stopEffect(5);
  float ran = 0;
  ZKUtils::delayExecute(0.1f, [&](float dt) { ran = dt; });
  EXPECT_EQ(played, (std::vector<std::string>{"click:once:1.000000"}));
  EXPECT_EQ(stopped, (std::vector<unsigned>{5}));
  EXPECT_FLOAT_EQ(ran, 0.1f);
  // The installed lambdas refer to local vectors of this test, so they must be gone before those
  // vectors are destroyed.
  ZKUtilsHooks::reset();
}

}  // namespace
