/*
 * Checks the defaults, the reading of each option and the messages for bad command lines. The
 * tests go through the local parse helper, which returns filled options on success, or nothing
 * together with a reason in the error text.
 */
#include "desktop/DesktopOptions.h"

#include <gtest/gtest.h>

namespace {

// A caller that does not need the reason leaves out the pointer, and the text goes into a local
// string, so the parser gets a valid target either way.
std::optional<DesktopOptions> parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string ignored;
  return DesktopOptions::parse(args, error ? error : &ignored);
}

TEST(DesktopOptions, DefaultsAreAWindowOnTheSamplePark) {
  auto o = parse({});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->storeName, "Google");
  EXPECT_EQ(o->width, 1363);
  EXPECT_EQ(o->height, 768);
  EXPECT_FALSE(o->headless);
  // -1 stands for no frame count given. It cannot be typed in, as "--frames -1" is refused below,
  // whereas 0 is a valid count.
  EXPECT_EQ(o->frames, -1);
  EXPECT_EQ(o->assetsFolder, DesktopOptions::defaultAssetsFolder());
  EXPECT_EQ(o->dataFolder, DesktopOptions::defaultDataFolder());
  EXPECT_TRUE(o->screenshot.empty());
  EXPECT_TRUE(o->script.empty());
}

TEST(DesktopOptions, EveryOptionIsRead) {
  auto o = parse({"--store", "review", "--data", "/tmp/d", "--assets", "/tmp/a", "--size", "2400x1080", "--headless",
                  "--frames", "0", "--screenshot", "out.png", "--script", "s.txt"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->storeName, "review");
  EXPECT_EQ(o->dataFolder, "/tmp/d");
  EXPECT_EQ(o->assetsFolder, "/tmp/a");
  EXPECT_EQ(o->width, 2400);
  EXPECT_EQ(o->height, 1080);
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 0);
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_EQ(o->script, "s.txt");
  EXPECT_TRUE(parse({"--help"})->help);
}

TEST(DesktopOptions, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  // An empty value counts as missing. A size needs exactly two numbers above zero, and 99999 is
  // too large.
  const Case cases[] = {
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--store"}, "--store needs a value"},
      {{"--store", ""}, "--store needs a value"},
      {{"--size", "1363"}, "--size takes WxH"},
      {{"--size", "0x768"}, "--size takes WxH"},
      {{"--size", "1363x-768"}, "--size takes WxH"},
      {{"--size", "99999x768"}, "--size takes WxH"},
      {{"--size", "1363x768x2"}, "--size takes WxH"},
      {{"--frames", "-1"}, "--frames takes a whole number"},
      {{"--frames", "10.5"}, "--frames takes a whole number"},
      {{"--frames", "many"}, "--frames takes a whole number"},
      {{"--headless", "extra"}, "unknown option \"extra\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse(c.args, &error)) << c.args.back();
    // Only a fragment is compared, so the rest of the message may change freely.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

}  // namespace
