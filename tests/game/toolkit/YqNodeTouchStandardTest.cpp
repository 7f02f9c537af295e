// Clone dragging: the first drag makes the clone in the top layer, the next reuses it; the
// clone follows the hidden node to the finger and back; the end call or, without one, the
// hidden clone. The look-up of a node's root.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "game/toolkit/YqNodeTouchStandard.h"
#include "game/toolkit/YqUserObject.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

class YqNodeTouchStandardTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    dragSpace = engine::Node::create();
    dragSpace->setPosition(50, 0);
    scene()->addChild(dragSpace);
    cloneLayer = engine::Node::create();
    scene()->addChild(cloneLayer, 10);
    node = ZKSprite::create("star.png");
    ASSERT_NE(node, nullptr);
    node->setPosition(200, 200);
    node->setRotation(30);
    node->saveCurrentProperties();
    dragSpace->addChild(node);
    node->setUserObject(YqUserObject::create(dragSpace, cloneLayer, node));
  }
  YqUserObject* record() const { return dynamic_cast<YqUserObject*>(node->getUserObject()); }
  ZKTouchEvent at(const Vec2& p) {
    ZKTouchEvent event;
    event.location = p;
    return event;
  }

  engine::Node* dragSpace = nullptr;
  engine::Node* cloneLayer = nullptr;
  ZKSprite* node = nullptr;
};

TEST_F(YqNodeTouchStandardTest, CloneFollowsTheHiddenNodeThereAndBack) {
  int arrived = 0;
  ZKTouchEvent press = at(Vec2(300, 250));
  YqNodeTouchStandard::touchBegin(node, &press, [&] { ++arrived; });
  engine::Node* clone = record()->getCloneNode();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getParent(), cloneLayer);
  EXPECT_EQ(clone->getLocalZOrder(), 99999);
  EXPECT_FALSE(node->isVisible());
  EXPECT_TRUE(clone->isVisible());
  seconds(0.3f);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(node->getPosition(), Vec2(300, 250));
  EXPECT_EQ(clone->getPosition(), Vec2(350, 250));  // the node's world place in the layer
  EXPECT_FLOAT_EQ(clone->getRotation(), 30);

  // Without an end call the clone is hidden and stops following once the node is back.
  ZKTouchEvent lift = at(Vec2(300, 250));
  YqNodeTouchStandard::touchEnd(node, &lift, nullptr);
  seconds(0.3f);
  EXPECT_EQ(node->getPosition(), Vec2(200, 200));
  EXPECT_FALSE(node->isVisible());
  EXPECT_FALSE(clone->isVisible());
  EXPECT_EQ(ZKBase::convertToZKBase(clone)->getFollowingNode(), nullptr);

  // The second drag shows the same clone again over the node.
  ZKTouchEvent again = at(Vec2(100, 100));
  YqNodeTouchStandard::touchBegin(node, &again, nullptr);
  EXPECT_EQ(record()->getCloneNode(), clone);
  EXPECT_EQ(cloneLayer->getChildrenCount(), 1u);
  EXPECT_TRUE(clone->isVisible());
  EXPECT_EQ(clone->getPosition(), Vec2(250, 200));
  int back = 0;
  YqNodeTouchStandard::touchEnd(node, &again, [&] { ++back; });
  seconds(0.3f);
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(clone->isVisible());  // the end call decides
}

TEST_F(YqNodeTouchStandardTest, TouchEventsAndNodesWithoutARecord) {
  int ended = 0;
  YqNodeTouchStandard::setTouchEvent(node, [](engine::Node*, ZKTouchEvent*) { return true; },
                                     [](engine::Node*, ZKTouchEvent*) { return true; },
                                     [&](engine::Node*, ZKTouchEvent*) { ++ended; });
  EXPECT_TRUE(node->isMoveAble());

  testing_support::LogCapture log;
  node->setUserObject(nullptr);
  ZKTouchEvent press = at(Vec2(300, 250));
  YqNodeTouchStandard::touchBegin(node, &press, nullptr);
  YqNodeTouchStandard::touchEnd(node, &press, nullptr);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(log.count("no drag record"), 2u);
}

TEST_F(YqNodeTouchStandardTest, RootParentIsTheTopMostAncestor) {
  EXPECT_EQ(getNodeRootParent(node), scene());
  EXPECT_EQ(getNodeRootParent(dragSpace), scene());
  EXPECT_EQ(getNodeRootParent(scene()), nullptr);
  EXPECT_EQ(getNodeRootParent(nullptr), nullptr);
}

}  // namespace
