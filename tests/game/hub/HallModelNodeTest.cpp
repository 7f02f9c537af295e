// The walking visitor node: placement by status, walks along planned routes on the virtual
// clock (with the wait at the street crossing) and the tap test on its click box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/FileUtils.h"
#include "framework/nodes/ZKSprite.h"
#include "game/hub/HallModel.h"
#include "game/hub/P031.h"
#include "game/ThoughtBubble.h"
#include "tests/game/poppy/PoppyFixture.h"

using engine::Vec2;

namespace {

// Stands in for the hub with a plain node holding two street layers under the names HallModel
// looks for. Each test plans one visitor, creates its model on this node and steps the clock,
// comparing it with the points placed here.
class HallModelNodeTest : public poppy_test::PoppyTestBase {
 protected:
  void SetUp() override {
    PoppyTestBase::SetUp();
    gm = GameManager::getInstance();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/hub/", true);
    hub = engine::Node::create();
    front = engine::Node::create();
    front->setName("frontLayer3");
    back = engine::Node::create();
    back->setName("LayerBack");
    hub->addChild(front);
    hub->addChild(back);
    // Every named point plus the table's extra crossing point, front ones in the front layer.
    for (int i = 0; i <= HallModel::kModelPosCount; ++i) {
      const std::string name = i < HallModel::kModelPosCount ? HallModel::posName(i) : "front_toBack_1";
      engine::Node* point = engine::Node::create();
      point->setName(name);
      const bool isBack = name.rfind("back", 0) == 0;
      // The points get spread-out, predictable places: index 20 lands at x = 40 + 23 * 2 = 86. The
      // back street lies at y 300 and the front one near 100, so a model on the wrong street also
      // fails the position checks.
      point->setPosition(Vec2(40.0f + 23.0f * static_cast<float>(i % 18), isBack ? 300.0f : 100.0f + i % 3));
      (isBack ? back : front)->addChild(point, 10 * i);
    }
    scene()->addChild(hub);
  }

  // Replaces the whole plan with this one record and returns a copy, so a second call drops the
  // first visitor from the list. Without a prevGameId the record names no ride to start from.
  PlayInfo visitor(int status, int gameId, int side, int prevGameId = -1, int prevSide = 1) {
    PlayInfo v;
    v.modelNo = 0;
    // Must equal the index plannedSeconds() gives planWalk(), because the walking speed depends on
    // it. With another value the planned and the real times would drift apart.
    v.index = 2;
    v.gameId = gameId;
    v.side = side;
    v.status = status;
    v.prevGameId = prevGameId;
    v.prevSide = prevSide;
    gm->playInfoList.clear();
    gm->playInfoList.push_back(v);
    return v;
  }

  // The prefix test repeats the one in SetUp, so "front_toBack" counts as a front point. The child
  // is used unchecked, so p must be a named position.
  Vec2 pos(int p) const {
    const std::string name = HallModel::posName(p);
    engine::Node* layer = name.rfind("back", 0) == 0 ? back : front;
    return layer->getChildByName(name)->getPosition();
  }
  // SetUp gave each point ten times its index as z order, so the value also tells which point a
  // model took it from.
  int z(int p) const {
    const std::string name = HallModel::posName(p);
    engine::Node* layer = name.rfind("back", 0) == 0 ? back : front;
    return layer->getChildByName(name)->getLocalZOrder();
  }

  // The planned walking time from one point to another for list index 2.
  float plannedSeconds(int from, int to, bool* crosses) {
    // Looks points up by name rather than by index, which lets a route pass "front_toBack_1", a
    // point pos() cannot reach. False tells the planner that the layout lacks the name.
    auto positions = [this](const std::string& name, Vec2* out) {
      engine::Node* layer = name.rfind("back", 0) == 0 ? back : front;
      engine::Node* node = layer->getChildByName(name);
      if (!node) return false;
      *out = node->getPosition();
      return true;
    };
    RoadRoute::Path route =
        RoadRoute::find(HallModel::posName(from), HallModel::posName(to), RoadRoute::roadTable(), positions);
    float total = 0;
    *crosses = false;
    for (const auto& step : HallModel::planWalk(route, 2, positions)) {
      total += step.duration;
      // A step that is no move is a change of street. Its waiting time is already in the total, so
      // callers can compare the sum with the clock directly.
      if (step.kind != HallModel::WalkStep::kMove) *crosses = true;
    }
    return total;
  }

  GameManager* gm = nullptr;
  engine::Node* hub = nullptr;
  engine::Node* front = nullptr;
  engine::Node* back = nullptr;
};

TEST_F(HallModelNodeTest, PlacedByStatus) {
  struct Case {
    PlayInfo record;
    int queuePlace;
    int expectedPos;
    bool frontStreet;
    float scaleX;
  };
  // All the records are built before the loop starts, and each visitor() call clears the list, so
  // by then only the last one is still listed. That is why the loop hands each saved record to
  // create().
  const Case cases[] = {
      {visitor(0, 5, 1), 1, HallModel::front_start, true, 1.2f},
      {visitor(1, 5, 1), 2, HallModel::front_game01_2, true, -1.2f},
      {visitor(2, 5, 1), 0, HallModel::front_start, true, 1.2f},
      {visitor(3, 2, 2), 0, HallModel::back_game02, false, 1.2f},
      {visitor(3, 2, 2, 11, 1), 0, HallModel::front_game11, true, 1.2f},
      {visitor(4, 14, 1), 0, HallModel::front_game14, true, 1.2f}  // a placement after the turn sets 1.2 again,
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedPos);
    PlayInfo record = c.record;
    HallModel* model = HallModel::create(record, hub, c.queuePlace);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getCurrentPos(), c.expectedPos);
    EXPECT_EQ(model->getPosition(), pos(c.expectedPos));
    EXPECT_EQ(model->getLocalZOrder(), z(c.expectedPos) + 0);
    EXPECT_EQ(model->getParent(), c.frontStreet ? front : back);
    EXPECT_EQ(model->isOnFrontStreet(), c.frontStreet);
    // A negative x scale mirrors the visitor without changing its size, as the queue case with
    // -1.2 expects.
    EXPECT_FLOAT_EQ(model->getScaleX(), c.scaleX);
    EXPECT_FLOAT_EQ(model->getScaleY(), 1.2f);
    EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
    ASSERT_NE(model->getShadow(), nullptr);
    // Points are 10 apart in z order, so 7 below keeps the shadow above the model of the previous
    // point: at index 14 the model has 140, its shadow 133, and a model at index 13 has 130.
    EXPECT_EQ(model->getShadow()->getLocalZOrder(), model->getLocalZOrder() - 7);
    ASSERT_NE(model->getThoughtBubble(), nullptr);
    EXPECT_FALSE(model->getThoughtBubble()->isVisible());
    EXPECT_EQ(model->getPlayingAnimationName(0), c.record.status == 4 ? "aniIdle" : "");
  }
}

TEST_F(HallModelNodeTest, MissingSkeletonOrStreetLayersGiveNull) {
  PlayInfo record = visitor(0, 5, 1);
  engine::Node* bare = engine::Node::create();
  EXPECT_EQ(HallModel::create(record, bare, 0), nullptr);
  // The casts choose between the two overloads of create(), which take different hub types.
  EXPECT_EQ(HallModel::create(record, static_cast<engine::Node*>(nullptr), 0), nullptr);
  EXPECT_EQ(HallModel::create(record, static_cast<P031*>(nullptr), 0), nullptr);
  record.modelNo = 3;  // no skeleton of this model among the fixtures
  EXPECT_EQ(HallModel::create(record, hub, 0), nullptr);
}

TEST_F(HallModelNodeTest, WalksItsPlannedRouteInThePlannedTime) {
  PlayInfo record = visitor(2, 15, 1);  // ticket done: walks to its ride once the hub is shown
  HallModel* model = HallModel::create(record, hub, 0);
  ASSERT_NE(model, nullptr);
  // Starts as the opposite of the expected answer, so the check below cannot pass on the initial
  // value.
  bool crosses = true;
  const float planned = plannedSeconds(HallModel::front_start, HallModel::front_game15, &crosses);
  ASSERT_GT(planned, 0.5f);
  EXPECT_FALSE(crosses);
  model->onHubShown();
  // The plan and the model each keep a record of the visitor, and starting the walk must update
  // both.
  EXPECT_EQ(gm->getPlayInfoByModelNo(0).status, 3);
  EXPECT_EQ(model->getPlayInfo().status, 3);
  // Stops about 0.1 s before the planned arrival, and the 12 frames further down go just past it.
  // A plan of 2.0 s gives 114 frames, or 1.9 s, and then 126 frames, or 2.1 s.
  stepFrames(static_cast<int>(std::floor((planned - 0.1f) * 60)));
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusWalking);
  EXPECT_EQ(model->getPlayingAnimationName(0), "aniWalk");
  EXPECT_NE(model->getPosition(), pos(HallModel::front_game15));
  stepFrames(12);
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
  EXPECT_EQ(model->getCurrentPos(), HallModel::front_game15);
  EXPECT_EQ(model->getPosition(), pos(HallModel::front_game15));
  EXPECT_EQ(model->getLocalZOrder(), z(HallModel::front_game15));
  EXPECT_TRUE(model->getThoughtBubble()->isVisible());  // waiting at its ride
  model->onHubShown();                                  // once only
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
}

TEST_F(HallModelNodeTest, CrossingToTheBackStreetWaitsThenChangesLayer) {
  PlayInfo record = visitor(3, 2, 2, 11, 1);  // served at front ride 11, now wants back ride 2
  HallModel* model = HallModel::create(record, hub, 0);
  ASSERT_NE(model, nullptr);
  bool crosses = false;
  const float planned = plannedSeconds(HallModel::front_game11, HallModel::back_game02, &crosses);
  ASSERT_TRUE(crosses);
  model->onHubShown();
  // The previous ride is cleared as the walk starts. Were it kept in the plan, a model created
  // again from that record would be placed at ride 11 instead of ride 2.
  EXPECT_EQ(gm->getPlayInfoByModelNo(0).prevGameId, -1);
  stepFrames(static_cast<int>(std::floor((planned - 0.1f) * 60)));
  EXPECT_EQ(model->getParent(), back);
  EXPECT_FALSE(model->isOnFrontStreet());
  // The bubble and the shadow are siblings of the model, not its children, so each has to change
  // layer along with it.
  EXPECT_EQ(model->getThoughtBubble()->getParent(), back);
  EXPECT_EQ(model->getShadow()->getParent(), back);
  EXPECT_NE(model->getCurrentPos(), HallModel::back_game02);
  stepFrames(12);
  EXPECT_EQ(model->getCurrentPos(), HallModel::back_game02);
  EXPECT_EQ(model->getPosition(), pos(HallModel::back_game02));
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
}

TEST_F(HallModelNodeTest, AWalkBackToTheFrontStreetPassesTheTablesExtraCrossingPoint) {
  // Every way from the back street to the front runs through "front_toBack_1", a road point
  // that is none of the named positions: the visitor walks through it and on to its ride.
  PlayInfo record = visitor(3, 11, 1, 2, 2);  // served at back ride 2, now wants front ride 11
  HallModel* model = HallModel::create(record, hub, 0);
  ASSERT_NE(model, nullptr);
  ASSERT_FALSE(model->isOnFrontStreet());
  bool crosses = false;
  const float planned = plannedSeconds(HallModel::back_game02, HallModel::front_game11, &crosses);
  ASSERT_TRUE(crosses);
  // This path is made of position indexes, and the extra crossing point has none, so only the
  // destination at its end is checked.
  const std::vector<int> named = model->createPathAuto(HallModel::back_game02, HallModel::front_game11);
  ASSERT_FALSE(named.empty());
  EXPECT_EQ(named.back(), HallModel::front_game11);
  model->onHubShown();
  stepFrames(static_cast<int>(std::ceil(planned * 60)) + 2);
  EXPECT_EQ(model->getParent(), front);
  EXPECT_TRUE(model->isOnFrontStreet());
  EXPECT_EQ(model->getCurrentPos(), HallModel::front_game11);
  EXPECT_EQ(model->getPosition(), pos(HallModel::front_game11));
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
}

TEST_F(HallModelNodeTest, TheCrossingItselfTakesTheTwoWaits) {
  PlayInfo record = visitor(0, 2, 2);
  HallModel* model = HallModel::create(record, hub, 0);
  ASSERT_NE(model, nullptr);
  // Puts the visitor straight on the crossing point, so the walk below consists of the street
  // change alone: 0.1 s, the change, then 1.3 s.
  model->setToTarget(HallModel::front_toBack);
  model->walkToTarget(HallModel::back_start);
  stepFrames(3);  // inside the first 0.1 s: still walking on the front street
  EXPECT_EQ(model->getParent(), front);
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusWalking);
  stepFrames(6);  // past 0.1 s: idle while the street changes
  EXPECT_EQ(model->getParent(), back);
  EXPECT_EQ(model->getCurrentPos(), HallModel::back_start);
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
  stepFrames(70);  // 1.3 s not over yet
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
  // The status is idle during the second wait and after it, so only the running action shows that
  // the crossing goes on. By here 79 frames, about 1.32 s of the 1.4 s, have passed; 15 more end
  // it.
  EXPECT_EQ(model->getNumberOfRunningActions(), 1);
  stepFrames(15);
  EXPECT_EQ(model->getNumberOfRunningActions(), 0);
  EXPECT_EQ(model->getModelStatus(), HallModel::kModelStatusIdle);
}

TEST_F(HallModelNodeTest, ATapCountsOnlyInsideTheClickBoxOnTheShownStreet) {
  PlayInfo record = visitor(1, 5, 1);
  HallModel* model = HallModel::create(record, hub, 1);
  ASSERT_NE(model, nullptr);
  stepFrames(1);
  const Vec2 at = model->getPosition();  // the layers sit at the origin
  TouchAt outside(at + Vec2(0, 150));
  model->onModelClick(model, &outside.event, false);
  EXPECT_NE(model->getPlayingAnimationName(0), "aniThink");

  bool frontShown = false;
  // The callback captures the flag by reference, so setting it later changes the street shown
  // without another call. The flag must outlive every tap on the model.
  model->setShownStreet([&] { return frontShown; });
  TouchAt inside(at + Vec2(0, 30));
  model->onModelClick(model, &inside.event, false);  // the other street is shown
  EXPECT_NE(model->getPlayingAnimationName(0), "aniThink");

  frontShown = true;
  model->onModelClick(model, &inside.event, false);
  EXPECT_EQ(model->getPlayingAnimationName(0), "aniThink");
  // Gives the tap time to play out before checking that this visitor has become the current one,
  // with its status still 1, and that the animation is back to idle.
  seconds(0.6f);
  EXPECT_EQ(gm->currentPlayInfo.modelNo, 0);
  EXPECT_EQ(gm->currentPlayInfo.status, 1);
  EXPECT_EQ(model->getAnimationName(0), "aniIdle");
}

}  // namespace
