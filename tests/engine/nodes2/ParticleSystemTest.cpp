/*
 * Loads particle systems from property lists, steps them on the test clock and checks what they
 * emit, where the particles sit and when they end. Frame counts stand for time at 60 frames a
 * second, so 30 frames are half a second. Most tests add the system to the scene first, since
 * stepping frames is what advances it there. The last tests draw one particle into a framebuffer
 * and feed in malformed lists, which must give null and a log line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class ParticleSystemTest : public nodes2_test::Nodes2Test {};
}  // namespace

TEST_F(ParticleSystemTest, ReadsTheListAndItsEmbeddedPicture) {
  ParticleSystemQuad* p = ParticleSystemQuad::create(asset("burst.plist"));
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->getTexture(), nullptr);
  EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);  // the embedded picture, the named file being absent
  EXPECT_EQ(p->getTotalParticles(), 20);
  EXPECT_FLOAT_EQ(p->getEmissionRate(), 80);  // 20 particles over a 0.25 s life
  EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
  EXPECT_EQ(p->getPosition(), Vec2(100, 50));  // the list's source position places the node
  EXPECT_EQ(p->getPosVar(), Vec2(4, 0));
  EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
  EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
  EXPECT_TRUE(p->isActive());

  ParticleSystemQuad* named = ParticleSystemQuad::create(asset("spark.plist"));
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->getTexture()->getPixelsWide(), 4);  // "spark.png" next to the list
}

TEST_F(ParticleSystemTest, EndsAndRemovesItselfOnTheVirtualClock) {
  // The RefPtr keeps the system alive after the scene drops it, so its state can still be read. A
  // final reference count of 1 shows that nobody else holds it.
  RefPtr<ParticleSystemQuad> p(ParticleSystemQuad::create(asset("burst.plist")));
  ASSERT_TRUE(p);
  p->setAutoRemoveOnFinish(true);
  scene()->addChild(p.get());
  // Six frames are 0.1 s, well inside the 0.5 s of emission.
  stepFrames(6);
  EXPECT_GT(p->getParticleCount(), 0);
  EXPECT_TRUE(p->isActive());
  stepFrames(26);  // 32 frames: past the 0.5 s duration
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->getParent(), scene());
  // That makes 48 frames, or 0.8 s, past the 0.75 s at which a particle born at the very end dies.
  // Removal waits for this moment, not for the end of emission, as the parent check above shows.
  stepFrames(16);  // the last particles live 0.25 s
  EXPECT_EQ(p->getParticleCount(), 0);
  EXPECT_EQ(p->getParent(), nullptr);
  EXPECT_EQ(scene()->getChildrenCount(), 0u);
  EXPECT_EQ(p->getReferenceCount(), 1u);
}

TEST_F(ParticleSystemTest, StopResetAndForever) {
  ParticleSystemQuad* p = ParticleSystemQuad::create(asset("burst.plist"));
  ASSERT_NE(p, nullptr);
  scene()->addChild(p);
  // One second is longer than the 0.5 s duration plus the 0.25 s life, so the run is over.
  stepFrames(60);
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(p->getParent(), scene());  // no auto-remove: it stays, empty
  EXPECT_EQ(p->getParticleCount(), 0);
  p->resetSystem();
  stepFrames(3);
  EXPECT_TRUE(p->isActive());
  EXPECT_GT(p->getParticleCount(), 0);
  p->stopSystem();
  EXPECT_FALSE(p->isActive());
  // Stopping ends the emission, but living particles run out their 0.25 s; 20 frames are 0.33 s.
  stepFrames(20);
  EXPECT_EQ(p->getParticleCount(), 0);

  ParticleSystemQuad* forever = ParticleSystemQuad::create(asset("swirl.plist"));
  ASSERT_NE(forever, nullptr);
  scene()->addChild(forever);
  // Ten seconds, to tell an endless system from one with a merely long duration.
  stepFrames(600);
  EXPECT_TRUE(forever->isActive());
  EXPECT_GE(forever->getParticleCount(), 15);  // still emitting, about as fast as they die
}

TEST_F(ParticleSystemTest, PositionVarianceSetAfterCreationWidensTheSpread) {
  ParticleSystemQuad* p = ParticleSystemQuad::create(asset("spark.plist"));
  ASSERT_NE(p, nullptr);
  scene()->addChild(p);
  stepFrames(15);
  // Largest sideways distance from the origin among the living particles, or 0 if there are none.
  // Just the first getParticleCount() entries are read.
  auto spread = [&] {
    float m = 0;
    for (int i = 0; i < p->getParticleCount(); ++i) m = std::max(m, std::fabs(p->getParticles()[i].pos.x));
    return m;
  };
  EXPECT_LT(spread(), 10);  // variance 4 plus a little sideways drift
  p->setPosVar(Vec2(1383, 10));
  // The new variance applies to particles as they are emitted, so the system starts over before
  // the spread is measured again.
  p->resetSystem();
  stepFrames(15);
  EXPECT_GT(spread(), 200);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhoParticlesFollow) {
  struct Case {
    ParticleSystem::PositionType type;
    Vec2 shiftWhenEmitterMoves;
    Vec2 shiftWhenParentMoves;
  };
  // The shifts are in the emitter's own space, which is why they run against the movement. A FREE
  // particle stays put in the world, so moving the emitter by +50 shows as -50 and moving the
  // parent by +30 as -30. A RELATIVE one stays put in the parent's space and ignores the parent's
  // move. A GROUPED one goes along with both.
  const Case cases[] = {
      {ParticleSystem::PositionType::FREE, Vec2(-50, 0), Vec2(0, -30)},
      {ParticleSystem::PositionType::RELATIVE, Vec2(-50, 0), Vec2(0, 0)},
      {ParticleSystem::PositionType::GROUPED, Vec2(0, 0), Vec2(0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    Node* holder = Node::create();
    scene()->addChild(holder);
    ParticleSystemQuad* p = ParticleSystemQuad::create(asset("swirl.plist"));
    ASSERT_NE(p, nullptr);
    p->setPositionType(c.type);
    holder->addChild(p);
    stepFrames(2);
    ASSERT_GT(p->getParticleCount(), 0);
    // No frame is stepped from here to the end of the pass, so the particle itself does not move
    // and a changed draw position comes from the node moves alone.
    const auto& first = p->getParticles()[0];
    Vec2 before = p->drawPositionOf(first);
    p->setPosition(p->getPosition() + Vec2(50, 0));
    EXPECT_TRUE(p->drawPositionOf(first).fuzzyEquals(before + c.shiftWhenEmitterMoves, 0.01f));
    holder->setPosition(Vec2(0, 30));
    // The shifts add up, as the emitter's move is still in place: FREE ends at (-50, -30) from
    // where it began.
    EXPECT_TRUE(p->drawPositionOf(first).fuzzyEquals(before + c.shiftWhenEmitterMoves + c.shiftWhenParentMoves, 0.01f));
    holder->removeFromParent();
  }
}

TEST_F(ParticleSystemTest, RadiusModeKeepsParticlesBetweenTheRadii) {
  ParticleSystemQuad* p = ParticleSystemQuad::create(asset("swirl.plist"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::RADIUS);
  scene()->addChild(p);
  // Checked after every frame, so a particle that strays for a moment is caught too. The radii are
  // 10 and 40, with half a unit of slack.
  for (int f = 0; f < 30; ++f) {
    stepFrames(1);
    for (int i = 0; i < p->getParticleCount(); ++i) {
      float r = p->getParticles()[i].pos.length();
      EXPECT_GE(r, 10 - 0.5f);
      EXPECT_LE(r, 40 + 0.5f);
    }
  }
}

TEST_F(ParticleSystemTest, DrawsItsParticles) {
  ParticleSystemQuad* p = ParticleSystemQuad::createWithTotalParticles(1);
  ASSERT_NE(p, nullptr);
  p->setTexture(ParticleSystemQuad::create(asset("spark.plist"))->getTexture());
  p->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
  p->setPositionType(ParticleSystem::PositionType::GROUPED);
  // Ten seconds of life keeps the particle from dying before it is drawn.
  p->setLife(10);
  // At 100 a second one is due every 0.01 s, so two frames are ample, and the total of 1 caps the
  // count.
  p->setEmissionRate(100);
  // A size of 20 around (32, 32) spans 22 to 42, so the pixel at y = 50 below must stay empty. The
  // end size is tied to the start size to keep this so.
  p->setStartSize(20);
  p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
  p->setStartColor(Color4F(1, 1, 1, 1));
  p->setEndColor(Color4F(1, 1, 1, 1));
  p->setPosition(32, 32);
  scene()->addChild(p);
  stepFrames(2);
  ASSERT_EQ(p->getParticleCount(), 1);
  drawNode(p);
  EXPECT_EQ(pixel(32, 32), Color4B(255, 128, 0, 255));  // the spark picture's orange
  EXPECT_EQ(pixel(32, 50), Color4B(0, 0, 0, 0));
}

TEST_F(ParticleSystemTest, BadListsGiveNullAndOneLine) {
  for (const char* file : {"bad_notexture.plist", "bad_imagedata.plist", "bad_count.plist", "bad_count_huge.plist",
                           "bad_blend_huge.plist", "bad_emitter_huge.plist", "no_such.plist"}) {
    SCOPED_TRACE(file);
    // A fresh capture for each file, so that the single line is counted per file.
    testing_support::LogCapture logs;
    EXPECT_EQ(ParticleSystemQuad::create(asset(file)), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
  }
  testing_support::LogCapture logs;
  EXPECT_EQ(ParticleSystemQuad::create(asset("bad_garbage.plist")), nullptr);
  // At least one line is asked for here, where the files above must give exactly one.
  EXPECT_GE(logs.lines().size(), 1u);
  // Numbers beyond their types are named as the file gives them, not as a cast wrapped them.
  const std::pair<const char*, const char*> huge[] = {
      {"bad_count_huge.plist", "\"maxParticles\" 1e+11 is out of range"},
      {"bad_blend_huge.plist", "\"blendFuncSource\" 1e+39 is not a blend factor"},
      {"bad_emitter_huge.plist", "unknown \"emitterType\" -1e+39"},
  };
  // The files ran above for their line count; here the wording matters. 1e+11 does not fit a
  // 32-bit int (about 2.1e9) and 1e+39 does not fit a float (about 3.4e38), so a message built
  // after the conversion could not show the number in the file.
  for (const auto& [file, line] : huge) {
    SCOPED_TRACE(file);
    logs.clear();
    EXPECT_EQ(ParticleSystemQuad::create(asset(file)), nullptr);
    EXPECT_TRUE(logs.contains(line));
  }
}
