// The swiping scene played on the sample park: the guided swipe, timed play to the picking scene
// with either aim, the combo's chains, the markers' sounds, the discarded swipe, and plans and
// shapes that the scene cannot play with.
#include <algorithm>
#include <fstream>
#include <set>

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "game/Common.h"
#include "game/toolkit/ParticleSystemQuadEx.h"
#include "minigames/stalls/popcorn/Box2dP0104.h"
#include "minigames/stalls/popcorn/HDrawLine.h"
#include "tests/minigames/stalls/popcorn/SwipingFixture.h"
#include "tests/support/LogCapture.h"

namespace popcorn_test {
namespace {

using popcorn_play::SwipeAim;
using engine::Vec2;

// A node that is absent or is no label gives an empty string, so a wrong name fails the comparison
// in the test instead of crashing it.
std::string labelText(P0104* scene, const char* name) {
  auto* label = dynamic_cast<engine::Label*>(scene->sceneJson->getSubNode(name));
  return label ? label->getString() : "";
}

TEST_F(SwipingTest, GuidedSwipeThenTimedPlayHandsMoreThanThirtyToThePickingScene) {
  testing_support::LogCapture logs;
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(labelText(scene, "text_timer4"), "40");
  EXPECT_TRUE(scene->isInputLocked()) << "kernels fly before the player may touch";
  for (int award : scene->getAwardCounts()) EXPECT_TRUE(award >= 0 && award <= 50);
  auto play = player(scene);
  play.batch = 5;
  ASSERT_TRUE(stepUntil([&] { return scene->getState() == 1; }, 600)) << "the guided swipe";
  ASSERT_EQ(scene->getKernels().size(), 2u);
  EXPECT_FALSE(scene->isInputLocked());
  const Vec2 before = scene->getKernels().front()->getPosition();
  stepFrames(30);
  EXPECT_EQ(scene->getKernels().front()->getPosition(), before) << "the world stands still";
  shot("swiping_01_guided.png");
  // Through both, the finger still down: the timed play starts and the dotted line joins them.
  const std::vector<ZKSprite*> wave = scene->getKernels();
  // The state turns to 2 at the second hit, with the finger still down; the two kernels pop only
  // at the release further on.
  play.swipe(wave, false);
  ASSERT_EQ(scene->getState(), 2);
  stepFrames(1);
  ASSERT_NE(scene->getLine(), nullptr);
  // One dot is expected for every 3 units between the two kernels. The distance is cut to a whole
  // number before the integer division: 301.9 becomes 301 and gives 100 dots, and the line may
  // differ from that by 2.
  const size_t dots = static_cast<size_t>(play.inLayout(wave[0]).distance(play.inLayout(wave[1]))) / 3;
  EXPECT_NEAR(static_cast<double>(scene->getLine()->getStampCount()), static_cast<double>(dots), 2.0);
  shot("swiping_02_line.png");
  play.touches.release(0, worldOf(wave[1]));
  EXPECT_FALSE(scene->isPaused());
  EXPECT_TRUE(scene->getMarkers().empty()) << "gone with the lift";
  EXPECT_EQ(scene->getPopped(), 2);

  // Kernels leave the scene only when a kernel is launched (told apart by tags the test gives:
  // a freed sprite's address may come again).
  int serial = 100;
  std::set<int> previous;
  // Gives the tags of the kernels now in the scene, and whether one of them was new. A tag below
  // 100 means a kernel not seen before; it gets the next serial, so the following call takes it as
  // known.
  auto tagged = [&] {
    std::set<int> tags;
    bool fresh = false;
    for (ZKSprite* k : scene->getKernels()) {
      if (k->getTag() < 100) {
        k->setTag(serial++);
        fresh = true;
      }
      tags.insert(k->getTag());
    }
    return std::make_pair(tags, fresh);
  };
  // The two guided kernels get tags 100 and 101 here, before the play goes on, so that the first
  // frame does not take them for a launch.
  previous = tagged().first;
  int removalsWithoutLaunch = 0, shotsTaken = 0;
  bool sawHigh = false;
  std::string secondsAtWarning;
  // Keeps the clock's text from the first warning only: once the string is filled, the later
  // warnings leave it as it is.
  onPlayed = [&](const std::string& key) {
    if (key == effectOf("sound/P010_sfx_12.mp3") && secondsAtWarning.empty()) secondsAtWarning = labelText(scene, "text_timer4");
  };
  play.afterFrame = [&] {
    auto [now, launched] = tagged();
    bool removed = false;
    // A tag that was there a frame ago and is gone now is a removed kernel. From {100, 101} to
    // {101, 102} is in order, since 102 was launched in that frame; from {100, 101} to {101}
    // counts as a removal without a launch.
    for (int tag : previous) removed = removed || !now.count(tag);
    if (removed && !launched) ++removalsWithoutLaunch;
    previous = now;
    for (ZKSprite* k : scene->getKernels()) {
      // The check goes one way: a kernel seen above 650 must be marked high, but one marked high
      // may still be lower, on its way up or down.
      if (play.inLayout(k).y <= 650) continue;
      sawHigh = true;
      if (!P0104::recordOf(k)->high) ADD_FAILURE() << "a kernel above 650 is marked high";
    }
    if (scene->getChain() >= 12 && shotsTaken == 0) {
      ++shotsTaken;
      shot("swiping_03_combo.png");
    }
  };
  setDrawing(false);
  int popped = 0, fiveChainWaves = 0;
  // The capture is set up before the assignment, so inner holds the callback from above and the
  // new one does not call itself. The two counts are copied out on each frame because the scene
  // cannot be asked once the picking scene has taken its place.
  play.afterFrame = [&, inner = play.afterFrame] {
    inner();
    popped = scene->getPopped();
    fiveChainWaves = scene->getFiveChainWaves();
    if (scene->isFinishing() && labelText(scene, "text_timer4") != "00") ADD_FAILURE() << "the clock reads 00 at the end";
  };
  ASSERT_TRUE(play.play()) << "the picking scene runs";
  // The callback refers to this test's locals and reads the swiping scene's label, while onPlayed
  // itself belongs to the fixture. It is cleared before either can go away.
  onPlayed = nullptr;
  EXPECT_GT(popped, 30);
  EXPECT_GE(fiveChainWaves, 1);
  P0103* picking = popcorn_play::runningPicking();
  EXPECT_EQ(picking->getPopped(), popped) << "handed over";
  EXPECT_EQ(picking->getFiveChainWaves(), fiveChainWaves);
  EXPECT_EQ(removalsWithoutLaunch, 0);
  EXPECT_TRUE(sawHigh) << "the plan shoots some kernels above 650";
  EXPECT_EQ(secondsAtWarning, "04");
  EXPECT_EQ(timesPlayed("sound/P010_sfx_12.mp3"), 6) << "the warning sounds six times";
  EXPECT_FALSE(logs.contains("not found")) << "no missing file";
  EXPECT_FALSE(logs.contains("lacks"));
  shot("swiping_05_picking.png");
}

TEST_F(SwipingTest, AnAimOfAtMostThirtyHandsOverThirtyAtMost) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene, SwipeAim::kAtMostThirty);
  int popped = 0;
  // The hand-over happens inside a frame: the count is read after every frame before it.
  play.afterFrame = [&] { popped = scene->getPopped(); };
  setDrawing(false);
  // A true result means that the picking scene runs, which the pointer read at the end of the test
  // relies on.
  ASSERT_TRUE(play.play());
  EXPECT_LE(popped, 30);
  EXPECT_GE(popped, 20) << "it did play";
  EXPECT_EQ(popcorn_play::runningPicking()->getPopped(), popped);
}

// The failed swipe comes first on purpose: the same two kernels are then swiped properly, which
// works only if the failure left no mark on them.
TEST_F(SwipingTest, AMissedGuidedSwipeStartsOverAndAPoppedKernelIsNotHitAgain) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene);
  ASSERT_TRUE(stepUntil([&] { return scene->getState() == 1; }, 600));
  ZKSprite* first = scene->getKernels().front();
  // The finger lifts at the end of this swipe, and the lift judges it: with one kernel of two the
  // state stays at 1 and nothing pops.
  play.swipe({first});
  EXPECT_EQ(scene->getState(), 1) << "one kernel of two";
  EXPECT_EQ(scene->getPopped(), 0);
  EXPECT_TRUE(scene->getSwipeList().empty());
  EXPECT_FALSE(P0104::recordOf(first)->popped);
  // The swipe list and the popped flag are checked right after the lift, but the markers and the
  // hit flag only after this wait. Code that needs them cleared should not count on the lift
  // alone.
  stepSeconds(0.4f);
  EXPECT_TRUE(scene->getMarkers().empty());
  EXPECT_FALSE(P0104::recordOf(first)->hit);
  ASSERT_TRUE(play.guided()) << "the whole wave";
  play.touches.release(0, worldOf(first));
  // guided() lifted already; the popping happened at that lift.
  EXPECT_EQ(scene->getPopped(), 2);
  EXPECT_EQ(labelText(scene, "cornNum"), "2");
  EXPECT_TRUE(P0104::recordOf(first)->popped);
  stepFrames(1);
  // The finger stays down so that the list and the markers are read during the swipe. After a lift
  // they could be empty even if the kernel had been hit.
  play.swipe({first}, false);
  EXPECT_TRUE(scene->getSwipeList().empty()) << "a popped kernel cannot be hit";
  EXPECT_TRUE(scene->getMarkers().empty());
  play.touches.release(0, worldOf(first));
  EXPECT_EQ(scene->getPopped(), 2);
  // Three swipes were made: the incomplete one, the whole wave and this empty one. Only the whole
  // wave is counted.
  EXPECT_EQ(scene->getSwipes(), 1) << "a swipe that hit nothing is no swipe";
}

TEST_F(SwipingTest, AllPoppedStartsTheNextWaveWhilePopcornIsInTheAir) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene);
  ASSERT_TRUE(play.guided());
  // A copy, so its size stays at the number of popped kernels while the scene's own list grows
  // with the next wave.
  const std::vector<ZKSprite*> popcorn = scene->getKernels();
  ASSERT_TRUE(stepUntil([&] { return scene->getKernels().size() > popcorn.size(); }, 120)) << "the second wave";
  for (ZKSprite* k : popcorn) EXPECT_GT(play.inLayout(k).y, 0) << "still in the air";
  EXPECT_EQ(scene->getPathIndex(), 2);
}

TEST_F(SwipingTest, ChainsShowOneDigitShiftedAtThreeAndTwoDigitsAtTwelve) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene);
  // One kernel a swipe makes the chain grow in steps of one. With five a swipe it could go from 2
  // to 7 and on to 12, and the look at 3 would be skipped.
  play.perSwipe = 1;
  ASSERT_TRUE(play.guided());
  ZKSprite* tens = scene->sceneJson->getSubSprite<ZKSprite>("num1");
  ZKSprite* ones = scene->sceneJson->getSubSprite<ZKSprite>("num2");
  ZKSprite* combo = scene->sceneJson->getSubSprite<ZKSprite>("combo");
  EXPECT_EQ(scene->getChain(), 2);
  EXPECT_EQ(combo->getOpacity(), 0) << "no combo below 3";
  // The layout's places, before the digits were put 40 lower.
  const Vec2 tensAt = tens->getPosition() + Vec2(0, 40);
  const Vec2 onesAt = ones->getPosition() + Vec2(0, 40);
  setDrawing(false);
  int lastChain = scene->getChain();
  bool sawThree = false, sawTwelve = false;
  for (int i = 0; i < 60 * 30 && !sawTwelve; ++i) {
    ASSERT_TRUE(play.frame());
    play.swipeInSight();
    const int chain = scene->getChain();
    if (chain == lastChain) continue;
    // From the chain before, only one more or a fall is allowed; a fall means that a kernel was
    // missed.
    ASSERT_TRUE(chain == lastChain + 1 || chain < lastChain) << "one kernel a swipe";
    lastChain = chain;
    if (chain != 3 && chain != 12) continue;
    // The opacity and the places are looked at after a short wait. If the chain changes meanwhile,
    // lastChain still holds the old value, so a reset passes as a fall in the next round and the
    // digits are checked when the chain gets there again.
    stepSeconds(0.3f);
    if (scene->getChain() != chain) continue;  // a miss came in between
    EXPECT_EQ(combo->getOpacity(), 255);
    if (chain == 3) {
      sawThree = true;
      // With one digit, num1 shows it and num2 is hidden. At 12, num1 shows the 1 and num2 the 2.
      EXPECT_EQ(tens->getSpriteFileName(), "game/p010_popcorn/number/combohint3.png");
      EXPECT_FALSE(ones->isVisible());
      EXPECT_EQ(tens->getPosition(), tensAt + Vec2(25, 0)) << "one digit stands 25 to the right";
    } else {
      sawTwelve = true;
      EXPECT_EQ(tens->getSpriteFileName(), "game/p010_popcorn/number/combohint1.png");
      EXPECT_EQ(ones->getSpriteFileName(), "game/p010_popcorn/number/combohint2.png");
      EXPECT_TRUE(ones->isVisible());
      // The shift of 25 made for one digit has to be taken back once there are two, and must not
      // add up from chain to chain.
      EXPECT_EQ(tens->getPosition(), tensAt);
      EXPECT_EQ(ones->getPosition(), onesAt);
      EXPECT_EQ(ones->getOpacity(), 255);
    }
  }
  EXPECT_TRUE(sawThree);
  EXPECT_TRUE(sawTwelve);
}

TEST_F(SwipingTest, EightKernelsInOneSwipeSoundOneToSevenThenOneAndCountTheirWaveOnce) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene);
  ASSERT_TRUE(play.guided());
  setDrawing(false);
  // Pop waves whole until one has eight kernels in sight at once.
  bool swept = false;
  for (int i = 0; i < 60 * 30 && !swept; ++i) {
    ASSERT_TRUE(play.frame());
    std::vector<ZKSprite*> inSight = play.kernelsInSight();
    if (inSight.size() >= 8) {
      // Exactly eight are taken, one more than there are marker sounds, so that the sounds start
      // over within this swipe.
      inSight.resize(8);
      const int before = scene->getFiveChainWaves();
      // The earlier swipes played marker sounds too; without clearing them the count of eight
      // below would be wrong.
      clearPlayed();
      play.swipe(inSight, false);
      EXPECT_EQ(scene->getMarkers().size(), 8u);
      // The wave is counted while the finger is still down, not at the lift.
      EXPECT_EQ(scene->getFiveChainWaves(), before + 1);
      std::vector<std::string> markers;
      for (const std::string& key : played)
        if (key.find("sfx_09") != std::string::npos) markers.push_back(key);
      ASSERT_EQ(markers.size(), 8u);
      // The index is one below the marker's place: markers[5] is the sixth and plays file 6. After
      // the seventh the files start over, so markers[7], the eighth, plays file 1.
      EXPECT_EQ(markers[5], effectOf("sound/P010_sfx_09_6.mp3")) << "the sixth marker";
      EXPECT_EQ(markers[7], effectOf("sound/P010_sfx_09_1.mp3")) << "the eighth marker";
      play.touches.release(0, worldOf(inSight.back()));
      play.swipeInSight();
      EXPECT_EQ(scene->getFiveChainWaves(), before + 1) << "a second long swipe of the same wave counts nothing";
      swept = true;
    } else if (scene->getPathIndex() < 5) {
      // Up to path index 4 the kernels are popped as they come, which brings the next wave on.
      // From 5 on, fewer than eight are left alone, so that they can gather in sight.
      play.swipeInSight();
    }
  }
  EXPECT_TRUE(swept);
}

TEST_F(SwipingTest, ASwipeWhoseKernelFallsBelowMinusThirtyIsDiscarded) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene);
  ASSERT_TRUE(play.guided());
  ZKSprite* falling = nullptr;
  ASSERT_TRUE(stepUntil([&] {
    for (ZKSprite* k : play.kernelsInSight()) {
      // A negative vertical speed means that the kernel falls, and below 150 it is near the
      // bottom, so the swipe begins shortly before the kernel leaves. A kernel without a body is
      // passed over.
      auto* body = static_cast<b2Body*>(k->getUserData());
      if (body && body->GetLinearVelocity().y < 0 && play.inLayout(k).y < 150) falling = k;
    }
    return falling != nullptr;
  }, 600)) << "a kernel on its way down";
  const int popped = scene->getPopped();
  // The finger stays down because the swipe has to be in progress when the kernel passes -30.
  play.swipe({falling}, false);
  ASSERT_EQ(scene->getSwipeList().size(), 1u);
  ASSERT_NE(scene->getLine(), nullptr);
  ASSERT_TRUE(stepUntil([&] { return play.inLayout(falling).y < -30; }, 600));
  // One more frame lets the scene act on the position that ended the wait.
  stepFrames(1);
  EXPECT_TRUE(scene->getSwipeList().empty());
  EXPECT_FALSE(P0104::recordOf(falling)->hit);
  EXPECT_EQ(scene->getLine(), nullptr);
  EXPECT_EQ(scene->getMarkers().size(), 1u) << "its marker stays until the finger lifts";
  EXPECT_EQ(scene->getChain(), 0) << "a kernel that fell unpopped is a miss";
  // The late lift must not pop the discarded kernel; it only clears the marker that was left.
  play.touches.release(0, worldOf(falling));
  EXPECT_FALSE(P0104::recordOf(falling)->popped);
  EXPECT_EQ(scene->getPopped(), popped);
  EXPECT_TRUE(scene->getMarkers().empty());
}

TEST_F(SwipingTest, AFinishedClockEndsTheSceneOnceAndDropsTheSwipeInProgress) {
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  auto play = player(scene);
  ASSERT_TRUE(play.guided());
  setDrawing(false);
  // Waiting until 39.5 of the 40 seconds leaves just enough time to start a swipe that the clock
  // then cuts off.
  ASSERT_TRUE(stepUntil([&] { return scene->getElapsed() > 39.5f; }, 60 * 45));
  std::vector<ZKSprite*> inSight;
  // The condition also fills inSight, so after the wait it holds the kernels of the last frame
  // stepped.
  ASSERT_TRUE(stepUntil([&] { return !(inSight = play.kernelsInSight()).empty(); }, 60));
  play.swipe({inSight.front()}, false);
  const int popped = scene->getPopped();
  ASSERT_TRUE(stepUntil([&] { return scene->isFinishing(); }, 60));
  EXPECT_TRUE(scene->isInputLocked());
  play.touches.release(0, worldOf(inSight.front()));
  EXPECT_FALSE(P0104::recordOf(inSight.front())->popped) << "the swipe was dropped";
  EXPECT_EQ(scene->getMarkers().size(), 1u) << "its marker stays";
  // Called again by hand once the end has begun: it must change no count and start neither a
  // second finish nor a second hand-over, which the checks below confirm.
  scene->gameWillOver();
  EXPECT_EQ(scene->getPopped(), popped);
  stepFrames(10);  // the clock stays at zero for these frames
  // A finish is recognised by its effect, a particle system put into the layout at z-order 1003.
  int finishes = 0;
  for (engine::Node* child : scene->sceneJson->getChildren())
    finishes += dynamic_cast<ParticleSystemQuadEx*>(child) && child->getLocalZOrder() == 1003 ? 1 : 0;
  EXPECT_EQ(finishes, 1) << "one finish, however many frames read zero";
  ASSERT_TRUE(stepUntil([&] { return scene->getHandOvers() > 0; }, 60 * 3));
  stepFrames(10);  // the scene lives on through the fade
  EXPECT_EQ(scene->getHandOvers(), 1) << "the end runs once";
  ASSERT_TRUE(stepUntil([&] { return popcorn_play::runningPicking() != nullptr; }, 60 * 4));
}

// --- What the scene cannot play with -------------------------------------------------------------

// A plan or shape file that lacks what the scene needs, read before the sample park's own.
TEST_F(SwipingTest, APlanOrShapeFileThatLacksWhatTheSceneNeedsGivesNoScene) {
  auto plist = [](const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>\n";
  };
  // Each text fails at another point: the first has Gravity but not the value named in its log
  // line, the second cannot be read as a plist at all, so even Gravity is lacking, and the third
  // is a valid plist without shapes.
  struct Case {
    const char* file;
    std::string text;
    const char* logged;
  } cases[] = {
      {"game/p010_popcorn/p0010Gm.plist", plist("<key>Gravity</key><real>-10</real>"), "lacks UpLinearDamping"},
      {"game/p010_popcorn/p0010Gm.plist", "not a plist", "lacks Gravity"},
      {"game/box2d/p010popCorn4.plist", plist("<key>metadata</key><dict/>"), "lacks the shapes"},
  };
  auto* files = engine::FileUtils::getInstance();
  const std::vector<std::string> paths = files->getSearchPaths();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    // Each case has its own folder, over0 to over2, so that the file of one case is not found in
    // the next.
    const std::string folder = writablePath() + "over" + std::to_string(n++) + "/";
    std::filesystem::create_directories(std::filesystem::path(folder + c.file).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the scene reads it.
    std::ofstream(folder + c.file) << c.text;
    std::vector<std::string> over = paths;
    // The first folder that has the file wins: the case's file hides the park's own, while all
    // other files still come from the park.
    over.insert(over.begin(), folder);
    files->setSearchPaths(over);
    // Needed after each change of the search paths, so that a place found under the earlier ones
    // is not used again.
    files->purgeCachedEntries();
    testing_support::LogCapture logs;
    EXPECT_EQ(P0104::createSceneNode(nullptr), nullptr);
    EXPECT_TRUE(logs.contains(c.logged));
    files->setSearchPaths(paths);
    files->purgeCachedEntries();
  }
  // The counter-check: with the old paths back the same call gives a scene, so the null results
  // above came from the files put in front.
  EXPECT_NE(P0104::createSceneNode(nullptr), nullptr) << "the sample park's own files";
}

}  // namespace
}  // namespace popcorn_test

namespace popcorn_test {
namespace {

// A wide frame: the layout stands in the middle of a wider window. Bodies are made and read back
// in the window's space, so a kernel shows where its body is.
TEST_F(SwipingTest, OnAWideFrameKernelsRiseAboveTheirLaunchLayersAndTheGuidedSwipeHitsThem) {
  // The window gets its size before the scene is shown, because the layout is placed in the window
  // that exists then.
  recreateView(engine::Size(1706, 768));
  P0104* scene = showSwiping();
  ASSERT_NE(scene, nullptr);
  // Guards the setup: on a frame not taken as wide, the checks below would pass without testing
  // the offset.
  ASSERT_TRUE(Common::isWideScreenDevice());
  auto play = player(scene);
  ASSERT_TRUE(stepUntil([&] { return scene->getState() == 1; }, 600));
  const engine::Node* from = scene->sceneJson->getSubNode("pos_2");
  EXPECT_NEAR(play.inLayout(scene->getKernels().front()).x, from->getPosition().x, 1) << "path 1 shoots straight up";
  b2Body* bowl = scene->getWorld()->getStaticBodyByTag(1);
  ASSERT_NE(bowl, nullptr);
  const Vec2 bowlAt = worldOf(scene->sceneJson->getSubNode("bowlPos"));
  // The body's position times 32 gives the window's units: a body at x 20 stands at 640.
  EXPECT_NEAR(bowl->GetPosition().x * 32, bowlAt.x, 0.5f) << "the bowl's walls stand where the bowl is shown";
  EXPECT_NEAR(bowl->GetPosition().y * 32, bowlAt.y, 0.5f);
  ASSERT_TRUE(play.guided());
  EXPECT_EQ(scene->getPopped(), 2);
  shot("swiping_04_wide.png");
}

}  // namespace
}  // namespace popcorn_test
