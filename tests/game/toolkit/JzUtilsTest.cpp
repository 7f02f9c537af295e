// The scene utility node: the idle timer, the hint hand, geometry, Bezier sampling, sound
// keys, dropping goods, and one instance per scene when scenes replace each other directly.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "game/PBase.h"
#include "game/toolkit/JzUtils.h"
#include "tests/game/toolkit/ToolkitFixture.h"

using engine::Node;
using engine::Vec2;

namespace {

// Steps frames with the utility node in the running scene and counts the callbacks it makes, so
// that times can be checked as frame counts at 60 frames a second. getInstance hands out shared
// state, which is why each test starts and ends with resetForTests. The later tests give two games
// an instance each and check that destory, called for the old one, leaves the new one's instance
// alone.
class JzUtilsTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    JzUtils::resetForTests();
    // A fixed seed gives whatever draws from the drand48 family the same sequence in every run.
    srand48(7);
  }
  void TearDown() override {
    // The instance is reset before the base tear-down, the reverse of the set-up order.
    JzUtils::resetForTests();
    ToolkitTest::TearDown();
  }
  // The instance in the running scene at z 1000, as a scene takes it.
  JzUtils* added() {
    JzUtils* jz = JzUtils::getInstance();
    scene()->addChild(jz, 1000);
    return jz;
  }
  // Frames until `count` reaches `target` (at most `limit`); the frame count, or -1.
  int framesUntil(const int& count, int target, int limit = 1000) {
    // The callbacks change count through the reference while frames are stepped, so it is read
    // again after each one. Frames are counted from this call, not from the start of the test, and
    // at least one is stepped even if the target is already reached.
    for (int frame = 1; frame <= limit; ++frame) {
      stepFrames(1);
      if (count >= target) return frame;
    }
    return -1;
  }
};

// --- Idle timer ---

TEST_F(JzUtilsTest, WithTipsOnTheTipRunsEveryThreeSecondsWithoutATouch) {
  JzUtils* jz = added();
  int runs = 0;
  jz->setGamTip([&] { ++runs; });
  jz->setIsTips(true);
  // 3 s at 60 frames a second is 180 frames, with one frame of tolerance.
  EXPECT_NEAR(framesUntil(runs, 1), 180, 1);
  EXPECT_NEAR(framesUntil(runs, 2), 180, 1);  // again after 6 s
}

TEST_F(JzUtilsTest, ATouchAtTwoAndAHalfSecondsMovesTheFirstTipToFiveAndAHalf) {
  JzUtils* jz = added();
  int runs = 0;
  jz->setGamTip([&] { ++runs; });
  jz->setIsTips(true);
  seconds(2.5f);
  // The reset throws away the 2.5 s already waited, so a full 180 frames must pass again: 2.5 + 3
  // = 5.5 s.
  jz->resetUnHandleTime();
  EXPECT_NEAR(framesUntil(runs, 1), 180, 1);
  EXPECT_EQ(runs, 1);
}

TEST_F(JzUtilsTest, WithTipsOffNothingRunsButStartTipsFiresOnTheNextFrame) {
  JzUtils* jz = added();
  int runs = 0;
  jz->setGamTip([&] { ++runs; });
  EXPECT_FALSE(jz->isTips());
  seconds(10);
  EXPECT_EQ(runs, 0);
  // With tips off the idle time is not even gathered: after 10 s it is still 0.
  EXPECT_FLOAT_EQ(jz->getUnhandledTime(), 0);
  // A request for a single run, whatever the tips flag says; the 5 s that follow must not bring
  // another.
  jz->startTips();
  stepFrames(1);
  EXPECT_EQ(runs, 1);
  seconds(5);
  EXPECT_EQ(runs, 1);
}

TEST_F(JzUtilsTest, TheTimerRunsOnlyInTheRunningScene) {
  JzUtils* jz = JzUtils::getInstance();
  int runs = 0;
  jz->setGamTip([&] { ++runs; });
  jz->setIsTips(true);
  // Without a parent the node gets no frame updates, so these 4 s do not count. The 3 s start once
  // it is added; otherwise the tip would run at once and a second time within the 3.1 s.
  seconds(4);
  EXPECT_EQ(runs, 0);
  scene()->addChild(jz, 1000);
  seconds(3.1f);
  EXPECT_EQ(runs, 1);
}

TEST_F(JzUtilsTest, TipStepsCompareByName) {
  JzUtils* jz = JzUtils::getInstance();
  EXPECT_EQ(jz->getTipStep(), "");
  EXPECT_TRUE(jz->equal(""));
  jz->setTipStep("moneyHint");
  EXPECT_TRUE(jz->equal("moneyHint"));
  EXPECT_FALSE(jz->equal("stubHint"));
  EXPECT_EQ(jz->getTipStep(), "moneyHint");
}

TEST_F(JzUtilsTest, ATipMayDestroyTheInstance) {
  JzUtils* jz = added();
  int runs = 0;
  jz->setGamTip([&] {
    ++runs;
    // The instance is destroyed from inside its own callback, so the code that called the tip must
    // cope with the node having left the scene. The second frame shows that no further tip comes.
    JzUtils::destory();
  });
  jz->startTips();
  stepFrames(2);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(JzUtils::instanceCountForTests(), 0u);
}

// --- Hint hand ---

TEST_F(JzUtilsTest, TheHandRestsHiddenAtTheOriginWithItsFingertipAtTheTopLeft) {
  JzUtils* jz = added();
  jz->stopHandleTips();  // before initHand: logged, nothing happens
  jz->initHand("missing.png");
  // A picture that cannot be loaded leaves the hand null, and a later call with a good file still
  // creates it.
  EXPECT_EQ(jz->getHand(), nullptr);
  jz->initHand("arrow.png");
  ZKSprite* hand = jz->getHand();
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->getParent(), jz);
  EXPECT_EQ(hand->getLocalZOrder(), 1000);
  // (0, 1) is the top left corner with y counting up, so a position given to the hand places that
  // corner.
  EXPECT_EQ(hand->getAnchorPoint(), Vec2(0, 1));
  EXPECT_EQ(hand->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(hand->isVisible());
}

TEST_F(JzUtilsTest, TheHandGlidesOnceFromPointToPointThenHides) {
  JzUtils* jz = added();
  jz->initHand("arrow.png");
  ZKSprite* hand = jz->getHand();
  // No repeat and no delay: 0.2 s to fade in, 1 s to move, 0.2 s to fade out.
  jz->playHandleTipsAni(Vec2(100, 100), Vec2(300, 100), false, 0);
  stepFrames(1);
  EXPECT_TRUE(hand->isVisible());
  EXPECT_EQ(hand->getPosition(), Vec2(100, 100));
  seconds(0.2f);
  EXPECT_NEAR(hand->getOpacity(), 255, 5);
  seconds(0.5f);
  // About 0.7 s in, 0.5 s of the move is done: 100 + 200 / 2 = 200. One frame covers 200 / 60 =
  // 3.3, hence the tolerance of 4.
  EXPECT_NEAR(hand->getPositionX(), 200, 4);  // half way through the 1 s move
  seconds(0.55f);
  // Past 1.2 s the move has ended, so the position is exact, while the fade out still runs until
  // 1.4 s.
  EXPECT_EQ(hand->getPosition(), Vec2(300, 100));
  seconds(0.2f);
  EXPECT_FALSE(hand->isVisible());
  seconds(5);
  EXPECT_FALSE(hand->isVisible());  // once only
}

TEST_F(JzUtilsTest, ARepeatingHintComesBackAfterItsThreeSecondPauseAndWaitsItsDelayFirst) {
  JzUtils* jz = added();
  jz->initHand("arrow.png");
  ZKSprite* hand = jz->getHand();
  jz->playHandleTipsAni(Vec2(10, 10), Vec2(50, 10), true, 1.0f);
  seconds(0.95f);
  EXPECT_FALSE(hand->isVisible());
  seconds(0.1f);
  EXPECT_TRUE(hand->isVisible());
  // Reaches 2.55 s, after the first round's visible part ended at 1.0 + 1.4 = 2.4 s. The next 3 s
  // lead to 5.55 s, just into the second round that begins at 5.4 s.
  seconds(1.5f);
  EXPECT_FALSE(hand->isVisible());
  seconds(3.0f);  // a round lasts 0.2 + 1 + 0.2 + 3 = 4.4 s from 1.0
  EXPECT_TRUE(hand->isVisible());
  jz->stopHandleTips();
  EXPECT_FALSE(hand->isVisible());
  EXPECT_EQ(hand->getPosition(), Vec2(0, 0));
  // Longer than a whole round of 4.4 s, so a repeat that survived the stop would show the hand
  // again.
  seconds(6);
  EXPECT_FALSE(hand->isVisible());
}

TEST_F(JzUtilsTest, TheExtendedHintMovesBackAndForthUntilStopped) {
  JzUtils* jz = added();
  jz->initHand("arrow.png");
  ZKSprite* hand = jz->getHand();
  jz->playHandleTipsAniEx(Vec2(0, 200), Vec2(100, 200));
  EXPECT_TRUE(hand->isVisible());
  EXPECT_EQ(hand->getPosition(), Vec2(0, 200));
  seconds(0.2f);
  EXPECT_NEAR(hand->getOpacity(), 255, 5);
  // Now at 1.2 s, the end of the first glide; each further second is one glide, back to 0 and out
  // to 100 again.
  seconds(1.0f);
  EXPECT_NEAR(hand->getPositionX(), 100, 2.5);  // the glide may start a frame after the fade
  seconds(1.0f);
  EXPECT_NEAR(hand->getPositionX(), 0, 2.5);
  seconds(1.0f);
  EXPECT_NEAR(hand->getPositionX(), 100, 2.5);
  jz->stopHandleTips();
  seconds(1.0f);
  EXPECT_EQ(hand->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(hand->isVisible());
}

// --- Geometry and other functions ---

TEST_F(JzUtilsTest, PointsMoveBetweenNodeSpaces) {
  Node* parent = Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2);
  scene()->addChild(parent);
  Node* child = Node::create();
  child->setPosition(10, 20);
  parent->addChild(child);
  // The parent's scale applies to the child's position before its own offset: 100 + 2 * 10 = 120
  // and 50 + 2 * 20 = 90.
  EXPECT_EQ(JzUtils::getNodePointInWorld(child), Vec2(120, 90));
  EXPECT_EQ(JzUtils::getPointInNodeParent(child, Vec2(120, 90)), Vec2(10, 20));
  // Measured from the child's own origin, whereas the call before gives the point in the parent's
  // space, which is the child's position.
  EXPECT_EQ(JzUtils::getPointInNode(child, Vec2(120, 90)), Vec2(0, 0));
  EXPECT_EQ(JzUtils::getNodePointInWorld(nullptr), Vec2(0, 0));
  EXPECT_EQ(JzUtils::getCenterPoint(Vec2(0, 0), Vec2(10, -20)), Vec2(5, -10));
}

TEST_F(JzUtilsTest, TimeIsDistanceOverSpeed) {
  // A 3-4-5 triangle: the distance is 500, and 500 / 250 = 2. A speed of 0 gives 0 instead of a
  // division by zero.
  EXPECT_FLOAT_EQ(JzUtils::getRelativityTime(Vec2(0, 0), Vec2(300, 400), 250), 2);
  EXPECT_FLOAT_EQ(JzUtils::getRelativityTime(Vec2(0, 0), Vec2(300, 400), 0), 0);
}

TEST_F(JzUtilsTest, SoundKeysCapitaliseTheModelName) {
  EXPECT_EQ(JzUtils::getNpcSoundKey("zombie", "happy"), "Zombie:happy");
  EXPECT_EQ(JzUtils::getNpcSoundKey("boy", "hello"), "Boy:hello");
  EXPECT_EQ(JzUtils::getNpcSoundKey("dragon", "happy"), "Dragon:happy");
  // An empty name has no first letter to capitalise, so the key is just the colon and the action.
  EXPECT_EQ(JzUtils::getNpcSoundKey("", "drop"), ":drop");
}

TEST_F(JzUtilsTest, BezierSamplesAreEvenlySpacedWithoutTheEndPoint) {
  std::vector<Vec2> out{Vec2(-1, -1)};
  // With the control points at thirds of a straight line, x is simply 100 * t. Ten samples at t =
  // 0 to 0.9 measure 90, which at spacing 10 gives 9 points, placed at t = i / 9.
  JzUtils::getPointVector(out, Vec2(0, 0), Vec2(100.0f / 3, 0), Vec2(200.0f / 3, 0), Vec2(100, 0), 10, 10);
  ASSERT_EQ(out.size(), 10u);  // appended to what was there: the measured length is 90
  EXPECT_EQ(out[0], Vec2(-1, -1));
  EXPECT_NEAR(out[1].x, 0, 1e-4);
  // The last of the nine has i = 8, so x = 100 * 8 / 9 and the end point itself is left out.
  EXPECT_NEAR(out.back().x, 800.0f / 9, 1e-3);
  for (const Vec2& p : out) EXPECT_NEAR(p.y, p.x < 0 ? -1 : 0, 1e-4);

  struct Case {
    int spacing, samples;
    size_t count;
  };
  // samples below 2 are raised to 2 (length 50), spacing below 1 to 1.
  for (const Case& c : {Case{10, 0, 5}, Case{10, 1, 5}, Case{0, 2, 50}, Case{-5, 2, 50}, Case{60, 2, 0}}) {
    std::vector<Vec2> points;
    JzUtils::getPointVector(points, Vec2(0, 0), Vec2(100.0f / 3, 0), Vec2(200.0f / 3, 0), Vec2(100, 0), c.spacing,
                            c.samples);
    // Two samples reach only t = 0.5, a length of 50: 50 / 10 = 5 points, 50 / 1 = 50, and 50 / 60
    // rounds down to none.
    EXPECT_EQ(points.size(), c.count) << c.spacing << " " << c.samples;
  }
}

TEST_F(JzUtilsTest, EventEnableLocksEveryControlButTheExceptOne) {
  std::vector<Node*> nodes;
  for (int i = 0; i < 3; ++i) {
    ZKSprite* s = ZKSprite::create("arrow.png");
    scene()->addChild(s);
    nodes.push_back(s);
  }
  nodes.push_back(nullptr);
  nodes.push_back(Node::create());  // no framework node: skipped
  // The list also holds a null and a plain node, which must not stop the walk; nodes[1] is the
  // exception and stays enabled.
  JzUtils::setEventEnable(nodes, false, nodes[1]);
  EXPECT_FALSE(ZKBase::convertToZKBase(nodes[0])->isEnabled());
  EXPECT_TRUE(ZKBase::convertToZKBase(nodes[1])->isEnabled());
  EXPECT_FALSE(ZKBase::convertToZKBase(nodes[2])->isEnabled());
  JzUtils::setEventEnable(nodes, true, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ZKBase::convertToZKBase(nodes[i])->isEnabled());
}

// --- Goods ---

TEST_F(JzUtilsTest, AnEmptyRowOfGoodsEndsAfterAFifthOfASecond) {
  JzUtils* jz = added();
  std::vector<Node*> goods;
  int started = 0, landed = 0, ended = 0;
  const float total = jz->dropGoods(goods, [&] { ++started; }, [&] { ++landed; }, [&] { ++ended; }, 0);
  EXPECT_FLOAT_EQ(total, 0.2f);
  // The start callback runs inside dropGoods, before a frame is stepped, even with nothing to
  // drop.
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(jz->isScheduled(JzUtils::kDropGoodsEndKey));
  // 0.2 s is 12 frames.
  EXPECT_NEAR(framesUntil(ended, 1), 12, 1);
  EXPECT_EQ(landed, 0);
}

TEST_F(JzUtilsTest, GoodsDropToTheirSavedPlacesAndTheEndComesAfterTheLast) {
  JzUtils* jz = added();
  std::vector<Node*> goods;
  for (int i = 0; i < 4; ++i) {
    ZKSprite* s = ZKSprite::create("arrow.png");
    s->setPosition(100.0f * i, 300);
    s->setRotation(15);
    // Records (100 * i, 300) and 15 degrees as the place to land. The changes after it only set
    // the pose before the drop; saved later, they would become the target.
    s->saveCurrentProperties();
    s->setPosition(100.0f * i, 900);  // above the screen
    s->setRotation(40);
    s->setVisible(false);
    scene()->addChild(s);
    goods.push_back(s);
  }
  // landedAtEnd copies landed at the moment the end callback runs, so it shows the order of the
  // two; -1 means the end never came.
  int started = 0, landed = 0, ended = 0, landedAtEnd = -1;
  const float total =
      jz->dropGoods(goods, [&] { ++started; }, [&] { ++landed; }, [&] { ++ended, landedAtEnd = landed; }, 0.5f);
  // 0.5 s delay, 0.1 to 0.4 s random wait, 0.5 s of moves, then 0.2 s.
  EXPECT_GE(total, 1.3f);
  EXPECT_LE(total, 1.6f);
  EXPECT_EQ(started, 1);
  stepFrames(1);
  // The 0.5 s delay is still running, yet the goods are already shown and turned back to their
  // saved rotation.
  for (Node* g : goods) {
    EXPECT_TRUE(g->isVisible());
    EXPECT_FLOAT_EQ(g->getRotation(), 15);
  }
  // The 1 adds the frame stepped before the loop above.
  const int frames = framesUntil(ended, 1, 200) + 1;
  EXPECT_NEAR(frames, total * 60, 1.5);
  EXPECT_EQ(landedAtEnd, 4);
  for (size_t i = 0; i < goods.size(); ++i) {
    // Goods need not land exactly on the saved place: up to 9 to the right and 19 up are accepted.
    const Vec2 offset = goods[i]->getPosition() - Vec2(100.0f * i, 300);
    EXPECT_GE(offset.x, 0);
    EXPECT_LE(offset.x, 9);
    EXPECT_GE(offset.y, 0);
    EXPECT_LE(offset.y, 19);
  }
}

TEST_F(JzUtilsTest, ANullOrNonSpriteGoodStopsTheDropWithoutSchedulingTheEnd) {
  JzUtils* jz = added();
  ZKSprite* first = ZKSprite::create("arrow.png");
  scene()->addChild(first);
  first->setVisible(false);
  int started = 0, ended = 0;
  // The bad entry is a null in the first round and a plain Node in the second. Each time the
  // result is -1 instead of a duration, and neither the start nor the end callback may run.
  for (Node* bad : {static_cast<Node*>(nullptr), Node::create()}) {
    std::vector<Node*> goods{first, bad};
    EXPECT_FLOAT_EQ(jz->dropGoods(goods, [&] { ++started; }, nullptr, [&] { ++ended; }, 0), -1);
  }
  stepFrames(1);
  EXPECT_TRUE(first->isVisible());  // the goods before it already move
  EXPECT_FALSE(jz->isScheduled(JzUtils::kDropGoodsEndKey));
  seconds(2);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(ended, 0);
}

// --- Instances ---

TEST_F(JzUtilsTest, AfterDestoryANewInstanceStartsFreshWithTipsOff) {
  // Holding a reference also keeps the first instance's address from being used again, without
  // which comparing the two pointers would prove nothing.
  engine::RefPtr<JzUtils> first(added());  // kept alive to compare
  first->setIsTips(true);
  first->setTipStep("dome");
  first->initHand("arrow.png");
  EXPECT_EQ(JzUtils::getInstance(), first.get());
  JzUtils::destory();
  // destory takes the node out of its parent and out of the count even though the test still
  // refers to it.
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(JzUtils::instanceCountForTests(), 0u);
  JzUtils* second = JzUtils::getInstance();
  EXPECT_NE(second, first.get());
  EXPECT_FALSE(second->isTips());
  EXPECT_EQ(second->getTipStep(), "");
  EXPECT_EQ(second->getHand(), nullptr);
  EXPECT_EQ(second->getParent(), nullptr);
  JzUtils::destory();
  JzUtils::destory();  // nothing left: does nothing
  EXPECT_EQ(JzUtils::instanceCountForTests(), 0u);
}

TEST_F(JzUtilsTest, AnInstanceWhoseSceneDiedWithoutDestoryIsForgotten) {
  Node* holder = Node::create();
  scene()->addChild(holder);
  JzUtils* old = JzUtils::getInstance();
  holder->addChild(old, 1000);
  old->setIsTips(true);
  holder->removeFromParent();
  stepFrames(1);  // the holder dies with its child list
  JzUtils* fresh = JzUtils::getInstance();
  // The old pointer may dangle by now, so the fresh instance is recognised by its state: tips were
  // on in the old one. The count of 1 shows that the dead one is no longer listed.
  EXPECT_FALSE(fresh->isTips());
  EXPECT_EQ(JzUtils::instanceCountForTests(), 1u);
}

// A mini-game scene as the Parts write them: it takes the instance in its set-up, keeps it
// in a field, adds it at z 1000 and calls destory from its destructor.
class MiniGame : public PBase {
 public:
  static MiniGame* make(bool* destroyed) {
    auto* game = new MiniGame();
    // From here the autorelease pool owns the game, so a caller must add it to a parent or retain
    // it before the next frame.
    game->autorelease();
    game->destroyed = destroyed;
    game->ZKLayer::init();
    game->jz = JzUtils::getInstance();
    // The callback holds a raw pointer to the game; the destory in the destructor takes down the
    // instance that would call it.
    game->jz->setGamTip([game] { ++game->tips; });
    game->addChild(game->jz, 1000);
    return game;
  }
  ~MiniGame() override {
    JzUtils::destory();
    if (destroyed) *destroyed = true;
  }
  GameNumber getGameNumber() override { return kGameNumberP005; }
  // Without the host's services (ads): the layer's own lifecycle only.
  void onEnterTransitionDidFinish() override { ZKLayer::onEnterTransitionDidFinish(); }
  void onExit() override { ZKLayer::onExit(); }

  JzUtils* jz = nullptr;
  int tips = 0;
  // Points to a flag in the test, which must outlive the game because the destructor writes to it.
  bool* destroyed = nullptr;
};

TEST_F(JzUtilsTest, ANewSceneNeverReceivesTheInstanceThatTheOldScenesDestructorDestroys) {
  bool oldDestroyed = false, newDestroyed = false;
  engine::Scene* first = engine::Scene::create();
  MiniGame* old = MiniGame::make(&oldDestroyed);
  first->addChild(old);
  engine::Director::getInstance()->replaceScene(first);
  stepFrames(2);
  JzUtils* oldJz = old->jz;
  EXPECT_EQ(JzUtils::getInstance(), oldJz);  // the old scene keeps getting its own

  // The old scene builds the next one itself and replaces itself with a fade.
  engine::Scene* second = engine::Scene::create();
  MiniGame* next = MiniGame::make(&newDestroyed);
  second->addChild(next);
  // The first game is still running and holding its instance when the second is built, so each
  // must keep its own, under its own parent.
  EXPECT_NE(next->jz, oldJz);
  EXPECT_EQ(next->jz->getParent(), next);
  EXPECT_EQ(oldJz->getParent(), old);
  engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, second));
  // Covers the 0.5 s fade, after which the old scene is let go and its destructor calls destory
  // while the new game already has its instance.
  seconds(1);
  ASSERT_TRUE(oldDestroyed);
  EXPECT_FALSE(newDestroyed);

  // The new scene's instance survived the old destructor and still works.
  EXPECT_EQ(JzUtils::getInstance(), next->jz);
  EXPECT_EQ(next->jz->getParent(), next);
  EXPECT_EQ(JzUtils::instanceCountForTests(), 1u);
  next->jz->setIsTips(true);
  seconds(3.1f);
  EXPECT_EQ(next->tips, 1);

  // Leaving through the loading screen: the old scene dies before the next is built.
  engine::Director::getInstance()->replaceScene(engine::Scene::create());
  stepFrames(2);
  EXPECT_TRUE(newDestroyed);
  EXPECT_EQ(JzUtils::instanceCountForTests(), 0u);
}

TEST_F(JzUtilsTest, AnOldSceneThatNeverAddedItsInstanceDestroysItsOwnNotTheNewOne) {
  JzUtils* oldJz = JzUtils::getInstance();  // taken, never added
  oldJz->setIsTips(true);
  bool newDestroyed = false;
  MiniGame* next = MiniGame::make(&newDestroyed);
  // The game is never added to a scene, so the test takes a reference of its own beside the
  // pool's.
  next->retain();
  EXPECT_NE(next->jz, oldJz);
  EXPECT_EQ(JzUtils::instanceCountForTests(), 2u);
  // Two instances exist here: the one taken first, without a parent, must go, and the one under
  // next must stay.
  JzUtils::destory();  // the old scene's destructor
  EXPECT_EQ(JzUtils::instanceCountForTests(), 1u);
  EXPECT_EQ(JzUtils::getInstance(), next->jz);
  EXPECT_FALSE(next->jz->isTips());
  // Gives up only the test's reference; the pool's remains until the frame below, and the game's
  // destructor then removes the last instance.
  next->release();
  stepFrames(1);  // the autorelease pool lets go of the scene
  EXPECT_TRUE(newDestroyed);
  EXPECT_EQ(JzUtils::instanceCountForTests(), 0u);
}

}  // namespace
