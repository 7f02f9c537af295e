// The cleaning machine's rules on the real sample park: the energy bar, the clock and the end,
// the driving model and the wall bounce, the suction's spaces, and the stars.
#include <cmath>

#include "game/toolkit/physics/BodyInfo.h"
#include "minigames/stalls/cleaning_machine/Box2dP007.h"
#include "tests/minigames/stalls/cleaning_machine/CleaningDriver.h"

namespace cleaning_test {
namespace {

// Tests the rules in two ways: by calling one rule function with values set by hand, and by
// stepping whole frames under a held touch, where input, driving and physics run together. Tests
// that need a scene get it from playing(), which leaves it in state 2 with the finger up; starsFor
// and stringConvertArray are called without one. Sprites and speeds are in pixels and Box2D bodies
// in metres, at 32 pixels to the metre, so places are converted before they are compared.
constexpr float kDt = 1.0f / 60.0f;

class CleaningRulesTest : public CleaningTest {
 protected:
  // The scene past its intro and tutorial, the clock running.
  P007* playing() {
    P007* scene = show<P007>(kGameNumberP007);
    if (!scene) return nullptr;
    setDrawing(false);
    // EXPECT and not ASSERT: a fatal gtest check returns without a value, which a function
    // returning a pointer can't do. A timeout is reported, but the test goes on with the scene in
    // whatever state it reached.
    EXPECT_TRUE(stepUntil([&] { return scene->getGameState() == 0; }, 900));
    tap(engine::Vec2(680, 420));
    EXPECT_TRUE(stepUntil([&] { return scene->getGameState() == 2; }, 300));
    return scene;
  }
};

TEST_F(CleaningRulesTest, StarsByPiecesTaken) {
  // The pairs sit on both sides of each step: 9 and 10 around the second star, 12 and 13 around
  // the third.
  const std::pair<int, int> table[] = {{0, 1}, {9, 1}, {10, 2}, {12, 2}, {13, 3}, {20, 3}};
  for (auto [taken, stars] : table) EXPECT_EQ(P007::starsFor(taken), stars) << taken << " pieces";
}

TEST_F(CleaningRulesTest, GatePassItemsAreInclusiveRangesAndAReversedOneIsEmpty) {
  using List = std::vector<std::vector<int>>;
  EXPECT_EQ(P007::stringConvertArray("1-3"), (List{{1, 2, 3}}));
  EXPECT_EQ(P007::stringConvertArray("2-2"), (List{{2, 2}})) << "an equal pair gives its number twice";
  EXPECT_EQ(P007::stringConvertArray("1-1,2-3,4-4"), (List{{1, 1}, {2, 3}, {4, 4}}));
  // List{{}} is one empty inner list, not an empty outer one: an item that yields no numbers still
  // keeps its place in the result.
  EXPECT_EQ(P007::stringConvertArray("3-1"), (List{{}}));
  EXPECT_EQ(P007::stringConvertArray("7"), (List{{}})) << "an item without its dash";
}

TEST_F(CleaningRulesTest, EnergyDrainsWhileHeldAndRefillsTwoAFrameUpToAHundred) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  scene->setEnergy(50);
  scene->setHeld(true);
  scene->updateProgress(0.5f);
  EXPECT_FLOAT_EQ(scene->getEnergy(), 40) << "20 a second";
  // One frame takes 20 / 60 = 0.33, which leaves 0.57; being under 1, that drops to 0.
  scene->setEnergy(0.9f);
  scene->updateProgress(kDt);
  EXPECT_FLOAT_EQ(scene->getEnergy(), 0) << "less than one left empties the bar";
  scene->updateProgress(kDt);
  EXPECT_FLOAT_EQ(scene->getEnergy(), 0);
  scene->setHeld(false);
  scene->updateProgress(kDt);
  scene->updateProgress(kDt);
  EXPECT_FLOAT_EQ(scene->getEnergy(), 4) << "two a frame, whatever the frame time";
  scene->setEnergy(99);
  scene->updateProgress(kDt);
  EXPECT_FLOAT_EQ(scene->getEnergy(), 100) << "capped";

  // Held for real: the bar drains over the frames, and an empty bar stops the machine while
  // it stands and turns.
  press(0, engine::Vec2(680, 420));
  stepFrames(60);
  // From the full 100, sixty frames take 20. The tolerance of 1 covers about three frames of 0.33
  // either way.
  EXPECT_NEAR(scene->getEnergy(), 80, 1.0f);
  scene->setEnergy(0);
  stepFrames(2);
  EXPECT_EQ(scene->getVelocity(), engine::Vec2());
  EXPECT_FLOAT_EQ(scene->getMachineBody()->GetLinearVelocity().Length(), 0);
  const float before = scene->getMachine()->getRotation();
  stepFrames(10);
  EXPECT_NE(scene->getMachine()->getRotation(), before) << "standing and turning";
  EXPECT_FLOAT_EQ(scene->getEnergy(), 0);
  release(0, engine::Vec2(680, 420));
  stepFrames(1);
  EXPECT_FLOAT_EQ(scene->getEnergy(), 2);
}

TEST_F(CleaningRulesTest, TheClockShowsMinutesTensAndUnitsAndTheEndFiresOnce) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  struct Row {
    float elapsed;
    const char* digits;
  };
  // The clock takes only whole seconds off its 120, so a started second still shows in full: at
  // 59.5 it takes 59 away and shows 61 seconds, as 1:01.
  const Row rows[] = {{0.0f, "200"}, {0.99f, "200"}, {1.0f, "159"}, {59.5f, "101"}, {60.0f, "100"},
                      {61.0f, "059"}, {110.0f, "010"}, {119.5f, "001"}};
  for (const Row& row : rows) {
    scene->setElapsed(row.elapsed);
    scene->updateCountGameTime(0);
    const std::string shown =
        scene->clockLabel(0)->getString() + scene->clockLabel(1)->getString() + scene->clockLabel(2)->getString();
    EXPECT_EQ(shown, row.digits) << row.elapsed << " s";
  }
  EXPECT_FALSE(scene->isEnded());
  // The next two frames add 0.033, which carries the time past 120.
  scene->setElapsed(119.99f);
  stepFrames(2);
  EXPECT_TRUE(scene->isEnded());
  EXPECT_EQ(scene->clockLabel(0)->getString() + scene->clockLabel(1)->getString() + scene->clockLabel(2)->getString(),
            "000");
  // Well past the debounce: the clock keeps reaching its end on every frame.
  stepFrames(60 * 5);
  EXPECT_EQ(scene->getEndCount(), 1);
  EXPECT_TRUE(scene->isGameFinished());
}

TEST_F(CleaningRulesTest, HoldingAlongAnAxisKeepsTheSidewaysSpeedAndADiagonalDropsIt) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  const float a = scene->getAccSpeed();
  scene->setHeld(true);
  struct Row {
    float rotation;
    engine::Vec2 expected;  // from V = (60, 100) after one held frame
  };
  const engine::Vec2 v0(60, 100);
  const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
  const engine::Vec2 d30(-s, c);  // rotation -30 (counter-clockwise): up and to the left
  // The speed along the heading (-0.5, 0.87) is 60 * -0.5 + 100 * 0.87, about 56.6, plus one frame
  // of acceleration. On the diagonal this is all that is left; in the three axis rows the other
  // component stays as it was.
  const float along = v0.x * d30.x + v0.y * d30.y + a * kDt;
  const Row rows[] = {{0, {60, 100 + a * kDt}}, {-90, {60 - a * kDt, 100}}, {180, {60, 100 - a * kDt}},
                      {-30, {d30.x * along, d30.y * along}}};
  for (const Row& row : rows) {
    scene->getMachine()->setRotation(row.rotation);
    scene->setVelocity(v0);
    scene->LogicalMcVeloty(kDt);
    EXPECT_NEAR(scene->getVelocity().x, row.expected.x, 1e-3f) << "rotation " << row.rotation;
    EXPECT_NEAR(scene->getVelocity().y, row.expected.y, 1e-3f) << "rotation " << row.rotation;
  }
  scene->getMachine()->setRotation(0);
  scene->setVelocity(engine::Vec2(0, 5000));
  scene->LogicalMcVeloty(kDt);
  EXPECT_FLOAT_EQ(scene->getVelocity().y, scene->getMaxSpeed()) << "each component is capped";
  scene->setHeld(false);
}

TEST_F(CleaningRulesTest, AWallHitFacingUpKeepsTheSidewaysSpeedAndBouncesBack) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  // Facing straight up a little below the room's top wall, driving up and to the right.
  b2Body* body = scene->getMachineBody();
  const engine::Vec2 start(600, 600);
  // Body and sprite are both set to 0 and the spin is stopped, so the machine drives straight up.
  // Only along an axis is the sideways 60 kept, which the check after the loop relies on.
  body->SetTransform(b2Vec2(start.x / 32, start.y / 32), 0);
  body->SetAngularVelocity(0);
  scene->getMachine()->setRotation(0);
  press(0, engine::Vec2(680, 420));
  scene->setVelocity(engine::Vec2(60, 250));
  Box2dP007* physics = scene->getPhysics();
  engine::Vec2 before;
  int frames = 0;
  for (; frames < 120 && !physics->getIsChangeDir(); ++frames) {
    stepFrames(1);
    // Read after each frame, so when the flag ends the loop this is the speed at the contact, not
    // yet changed by the bounce.
    before = scene->getVelocity();
  }
  ASSERT_TRUE(physics->getIsChangeDir()) << "the top wall was met";
  EXPECT_LT(physics->getNormalPos().y, 0) << "the normal points from the wall back at the machine";
  EXPECT_NEAR(physics->getNormalPos().x, 0, 1e-3f);
  EXPECT_FLOAT_EQ(before.x, 60) << "the sideways speed held on the way up";
  stepFrames(1);
  EXPECT_FALSE(physics->getIsChangeDir()) << "applied on the next driving step";
  EXPECT_NEAR(scene->getVelocity().x, 0.7f * before.x, 1.0f);
  EXPECT_LT(scene->getVelocity().y, 0) << "bounced back down";
  EXPECT_GT(world(scene->getMachine()).y, 0.8f * 768) << "above the scroll band";
  EXPECT_FLOAT_EQ(scene->getCurrentBackLayer()->getPositionY(), 0) << "a one-screen room never scrolls";
  release(0, engine::Vec2(680, 420));
}

TEST_F(CleaningRulesTest, AReleasedMachineStopsBelowThreeMetresASecond) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  scene->getMachine()->setRotation(0);
  scene->setVelocity(engine::Vec2(0, 100));
  scene->LogicalMcVeloty(kDt);  // released: brakes by 0.8 x acceleration
  // 96 is 3 * 32. Braking must take more than 4 from 100 to get under it, which needs an
  // acceleration above 300; the 200 below stays over the limit and shows the braking alone.
  EXPECT_EQ(scene->getVelocity(), engine::Vec2()) << "below 96 px/s after braking";
  scene->setVelocity(engine::Vec2(0, 200));
  scene->LogicalMcVeloty(kDt);
  EXPECT_NEAR(scene->getVelocity().y, 200 - 0.8f * scene->getAccSpeed() * kDt, 1e-3f);
}

TEST_F(CleaningRulesTest, BodiesAndNodesAgreeWhereverTheLayersSit) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  // The layout and the room moved away from the origin, as a scrolled or offset room is.
  scene->sceneJson->setPosition(engine::Vec2(37, -21));
  scene->getCurrentBackLayer()->setPositionY(-55);
  press(0, engine::Vec2(680, 420));
  stepFrames(20);
  Box2dP007* physics = scene->getPhysics();
  const b2Vec2 p = scene->getMachineBody()->GetPosition();
  // Both directions are tested: the body's place turned into the parent's space here, and the
  // sprite's place turned into body space below. The offsets of 37, 21 and 55 pixels are far over
  // the 0.01 allowed, so one left out would show.
  const engine::Vec2 shown = physics->fromBodySpace(engine::Vec2(p.x * 32, p.y * 32), scene->getMachine()->getParent());
  EXPECT_NEAR(shown.x, scene->getMachine()->getPositionX(), 0.01f);
  EXPECT_NEAR(shown.y, scene->getMachine()->getPositionY(), 0.01f);
  const engine::Vec2 inRoom = physics->toBodySpace(scene->getMachine());
  EXPECT_NEAR(inRoom.x, p.x * 32, 0.01f);
  EXPECT_NEAR(inRoom.y, p.y * 32, 0.01f);
  for (ZKSprite* piece : scene->getRubbish()) {
    auto* body = static_cast<b2Body*>(piece->getUserData());
    if (!body || !body->IsEnabled()) continue;
    const engine::Vec2 at = physics->toBodySpace(piece);
    EXPECT_NEAR(at.x, body->GetPosition().x * 32, 0.01f);
    EXPECT_NEAR(at.y, body->GetPosition().y * 32, 0.01f);
  }
  release(0, engine::Vec2(680, 420));
}

TEST_F(CleaningRulesTest, TheFiltersLetRubbishPassTheMachineAndTheWalls) {
  P007* scene = playing();
  ASSERT_NE(scene, nullptr);
  Box2dP007* physics = scene->getPhysics();
  b2Fixture* machine = scene->getMachineBody()->GetFixtureList();
  ASSERT_NE(machine, nullptr);
  // Machine and walls share the positive group 1, so they collide whatever their category and mask
  // bits say.
  EXPECT_EQ(machine->GetFilterData().groupIndex, 1);
  for (BodyInfo* info : physics->getStaticBodyList())
    for (b2Fixture* f = info->body->GetFixtureList(); f; f = f->GetNext()) {
      EXPECT_EQ(f->GetFilterData().groupIndex, 1);
      EXPECT_EQ(f->GetFilterData().categoryBits, 2);
      EXPECT_EQ(f->GetFilterData().maskBits, 4);
    }
  for (ZKSprite* piece : scene->getRubbish()) {
    auto* body = static_cast<b2Body*>(piece->getUserData());
    if (!body) continue;
    const b2Filter f = body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(f.groupIndex, 2);
    // Box2D's rule: a shared positive group collides; otherwise category and mask decide.
    EXPECT_EQ(f.categoryBits & machine->GetFilterData().maskBits, 0);
  }
}

}  // namespace
}  // namespace cleaning_test
