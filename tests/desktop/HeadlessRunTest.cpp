// Runs the desktop program itself, headless, as a check of the whole road: options, host,
// application, frame loop, touch script and screenshots.

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "tests/desktop/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace {

using desktop_test::ProgramRun;
using desktop_test::pixel;
using desktop_test::runProgram;

engine::RefPtr<engine::Image> loadPicture(const std::string& path) {
  auto* image = new engine::Image();
  engine::RefPtr<engine::Image> held(image);
  image->release();
  if (!image->initWithImageFile(path)) return nullptr;
  return held;
}

class HeadlessRunTest : public ::testing::Test {
 protected:
  std::string common() const { return "--headless --data '" + _folder.path() + "data' "; }
  testing_support::TempFolder _folder;
};

TEST_F(HeadlessRunTest, SixtyFramesEndInAScreenshotThatShowsTheScene) {
  const std::string shot = _folder.file("out.png");
  // The built-in test scene (an asset folder that is not there), whatever the sample park shows.
  ProgramRun run = runProgram(common() + "--assets '" + _folder.path() + "no-assets' --frames 60 --screenshot '" + shot + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("ran 60 frames"), std::string::npos) << run.output;
  auto image = loadPicture(shot);
  ASSERT_TRUE(image) << run.output;
  EXPECT_EQ(image->getWidth(), 1363);
  EXPECT_EQ(image->getHeight(), 768);
  std::set<std::tuple<int, int, int>> colours;
  for (int y = 0; y < image->getHeight(); y += 16)
    for (int x = 0; x < image->getWidth(); x += 16) colours.insert(pixel(*image, x, y));
  EXPECT_GE(colours.size(), 3u) << "a blank or one-colour picture";
  EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(_folder.path() + "data/tmp"));
}

// A data folder that cannot be made ends the run at once, with nothing left behind (the
// sanitized build's leak check would change the exit code).
TEST_F(HeadlessRunTest, ADataFolderThatCannotBeMadeEndsTheRunCleanly) {
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("x", _folder.file("blocker")));
  ProgramRun run = runProgram("--headless --data '" + _folder.file("blocker") + "/data' --assets '" + _folder.path() +
                              "no-assets' --frames 5");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("cannot create the folder"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunTest, AScriptedTapOnTheTestSceneIsSeenInTheNextShot) {
  const std::string script = _folder.file("tap.txt");
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
      "wait 1\nshot " + _folder.file("before.png") + "\ntap 681.5 192\nwait 1\nshot " + _folder.file("after.png") +
          "\n",
      script));
  ProgramRun run = runProgram(common() + "--assets '" + _folder.path() + "no-assets' --size 1363x768 --script '" + script +
                       "' --screenshot '" + _folder.file("end.png") + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("starting the test scene"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ran 3 frames"), std::string::npos) << run.output;
  auto before = loadPicture(_folder.file("before.png"));
  auto after = loadPicture(_folder.file("after.png"));
  ASSERT_TRUE(before && after) << run.output;
  // The tap target (160 wide, centred on design (681.5, 192) on a frame the size of the design),
  // near its corner, clear of its text.
  EXPECT_EQ(pixel(*before, 611, 768 - 130), std::make_tuple(240, 200, 40));
  EXPECT_EQ(pixel(*after, 611, 768 - 130), std::make_tuple(220, 70, 90));
  EXPECT_TRUE(loadPicture(_folder.file("end.png")));
}

// The window's road (SDL's off-screen video driver stands in for a display): the view, the
// sound device, the wall clock, and a screenshot drawn from the scene.
TEST_F(HeadlessRunTest, AWindowRunEndsAfterItsFramesWithAScreenshot) {
  const std::string shot = _folder.file("window.png");
  ProgramRun run = runProgram("--data '" + _folder.path() + "data' --assets '" + _folder.path() +
                                  "no-assets' --frames 5 --size 800x450 --screenshot '" + shot + "'",
                              "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("running headless"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ran 5 frames"), std::string::npos) << run.output;
  auto image = loadPicture(shot);
  ASSERT_TRUE(image) << run.output;
  // The design height of 768 drawn into 450 pixels.
  EXPECT_EQ(image->getHeight(), 450);
  EXPECT_NE(pixel(*image, 10, 10), pixel(*image, 10, 440)) << "sky above, grass below";
}

// Without a display the program says it runs headless, ends by itself and leaves a screenshot.
TEST_F(HeadlessRunTest, WithoutADisplayTheRunGoesHeadlessEndsAndNamesItsScreenshot) {
  ProgramRun run = runProgram("--data '" + _folder.path() + "data' --assets '" + _folder.path() + "no-assets'",
                              "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("running headless"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("ran 300 frames"), std::string::npos) << run.output;
  const std::string shot = _folder.path() + "data/headless.png";
  EXPECT_NE(run.output.find("screenshot " + shot), std::string::npos) << run.output;
  EXPECT_TRUE(loadPicture(shot)) << run.output;
}

// A machine without a sound device: the sound library's complaints stay out of the output and
// one line says the game plays silent.
TEST_F(HeadlessRunTest, AWindowWithoutASoundDeviceSaysSoInOneLine) {
  ProgramRun run = runProgram("--data '" + _folder.path() + "data' --assets '" + _folder.path() +
                                  "no-assets' --frames 2",
                              "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=nosuchdriver");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("no sound device: playing without sound"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("AudioEngine"), std::string::npos) << run.output;
}

TEST_F(HeadlessRunTest, BadInputEndsTheRunWithTheReason) {
  const std::string script = _folder.file("bad.txt");
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("wait 1\ntap here\n", script));
  ProgramRun bad = runProgram(common() + "--script '" + script + "'");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.output.find("line 2: tap takes X Y"), std::string::npos) << bad.output;

  ProgramRun missing = runProgram(common() + "--script '" + _folder.file("none.txt") + "'");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.output.find("cannot read " + _folder.file("none.txt")), std::string::npos) << missing.output;

  ProgramRun option = runProgram("--size big");
  EXPECT_EQ(option.exitCode, 2);
  EXPECT_NE(option.output.find("--size takes WxH"), std::string::npos) << option.output;
  EXPECT_NE(option.output.find("usage: park"), std::string::npos);

  ProgramRun unwritable = runProgram(common() + "--frames 2 --screenshot '" + _folder.file("no/such/folder/x.png") + "'");
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.output.find("could not write the screenshot"), std::string::npos) << unwritable.output;
}

}  // namespace
