// The desktop program on the game: a headless run on the home screen's small fixture that
// lasts past the splash and writes a screenshot of the home screen.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "tests/desktop/ProgramRun.h"
#include "tests/support/TempFolder.h"

namespace {

using desktop_test::ProgramRun;
using desktop_test::pixel;
using desktop_test::runProgram;

TEST(HomeScreenRunTest, AHeadlessRunPastTheSplashShowsTheHomeScreen) {
  testing_support::TempFolder folder;
  const std::string shot = folder.file("home.png");
  // 4 s: the splash hands over at 3 s, the start button has popped in half a second later.
  ProgramRun run = runProgram("--headless --frames 240 --data '" + folder.path() + "data' --assets '" +
                              std::string(PARK_TEST_ASSETS) + "/game/home' --screenshot '" + shot + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("starting the game on"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("action 14 SplashFinished"), std::string::npos) << run.output;

  auto* image = new engine::Image();
  engine::RefPtr<engine::Image> held(image);
  image->release();
  ASSERT_TRUE(image->initWithImageFile(shot)) << run.output;
  ASSERT_EQ(image->getWidth(), 1363);
  ASSERT_EQ(image->getHeight(), 768);
  // The fixture's colours (design y up; the picture's rows from the top).
  EXPECT_EQ(pixel(*image, 300, 768 - 700), std::make_tuple(90, 170, 230)) << "the sky of the background";
  EXPECT_EQ(pixel(*image, 681, 768 - 600), std::make_tuple(250, 210, 40)) << "the logo";
  EXPECT_EQ(pixel(*image, 681, 768 - 330), std::make_tuple(255, 140, 0)) << "the start button";
  EXPECT_EQ(pixel(*image, 1200, 768 - 170), std::make_tuple(240, 140, 200)) << "the parents' corner";
}

}  // namespace
