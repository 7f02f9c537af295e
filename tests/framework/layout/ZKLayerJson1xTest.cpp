// Building older-format layouts: the root as the layer, positions in the parent's anchor
// space, own z-orders, skeleton entries, atlas lists and the key-frame animations.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/actions/MoveTo.h"
#include "framework/LayoutNodeHooks.h"
#include "framework/ZKLayerJson1x.h"
#include "tests/framework/layout/LayoutFixture.h"
#include "tests/support/LogCapture.h"

namespace layout_tests {
namespace {

using engine::Node;
using engine::Vec2;

// Skeleton hooks that make plain nodes and record what the reader asks of them.
struct RecordingSkeletons {
  std::vector<std::string> calls;
  LayoutNodeHooks saved = LayoutNodeHooks::get();
  RecordingSkeletons() {
    auto& s = LayoutNodeHooks::get().skeleton;
    s.create = [this](const std::string& json, const std::string& atlas) -> Node* {
      calls.push_back("create " + json + " " + atlas);
      return Node::create();
    };
    s.setSkin = [this](Node*, const std::string& skin) { calls.push_back("skin " + skin); };
    s.playAnimation = [this](Node*, const std::string& name, bool loop) {
      calls.push_back("play " + name + (loop ? " loop" : " once"));
    };
    s.setTouchAbleSize = [this](Node*, const engine::Size& size) {
      calls.push_back("touch " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    };
  }
  ~RecordingSkeletons() { LayoutNodeHooks::get() = saved; }
};

class ZKLayerJson1xTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    skeletons = std::make_unique<RecordingSkeletons>();
    layout = load<ZKLayerJson1x>("layout/v1_basic.json");  // "Content" too, but "widgetTree" decides
    ASSERT_TRUE(layout);
  }
  void TearDown() override {
    skeletons.reset();
    LayoutFixture::TearDown();
  }
  std::unique_ptr<RecordingSkeletons> skeletons;
  ZKLayerJson1x* layout = nullptr;
};

TEST_F(ZKLayerJson1xTest, TheRootPanelIsTheLayoutItself) {
  EXPECT_EQ(layout->getContentSize(), engine::Size(300, 200));
  EXPECT_EQ(layout->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(layout->getTag(), 5);
  EXPECT_EQ(layout->getSubNode("root"), nullptr);  // never registered
  std::vector<std::string> names;
  for (int i = 0; i < layout->getSubNodeCount(); ++i) names.push_back(layout->getSubKeyByIndex(i));
  EXPECT_EQ(names, (std::vector<std::string>{"parent", "child", "second", "spine"}));
}

TEST_F(ZKLayerJson1xTest, ChildPositionsMoveIntoTheParentsAnchorSpace) {
  ZKLayer* child = layout->getSubLayer("child");
  ASSERT_TRUE(child);
  // (10, 20) under a 200 x 100 parent anchored at its middle.
  EXPECT_EQ(child->getPosition(), Vec2(110, 70));
  EXPECT_EQ(child->getSavedPosition(), Vec2(110, 70));
  EXPECT_EQ(child->getAnchorPoint(), Vec2(0.5f, 0.5f));
  ZKLayer* parent = layout->getSubLayer("parent");
  EXPECT_EQ(parent->getPosition(), Vec2(0, 0));  // the layout's anchor is (0, 0)
  EXPECT_EQ(parent->getContentSize(), engine::Size(200, 100));
  EXPECT_TRUE(parent->isClipAreaEnabled());
  EXPECT_EQ(parent->getClipArea(), engine::Rect(0, 0, 200, 100));
  EXPECT_EQ(child->getTag(), 0);
  EXPECT_FALSE(layout->getSubNode("second")->isVisible());
}

TEST_F(ZKLayerJson1xTest, ChildrenTakeTheirOwnZOrder) {
  EXPECT_EQ(layout->getSubNode("parent")->getLocalZOrder(), 3);
  EXPECT_EQ(layout->getSubNode("second")->getLocalZOrder(), 1);
  layout->sortAllChildren();
  EXPECT_EQ(layout->getChildren().front(), layout->getSubNode("spine"));  // z 0
  EXPECT_EQ(layout->getChildren().back(), layout->getSubNode("parent"));
}

TEST_F(ZKLayerJson1xTest, SkeletonEntriesNeedBothFiles) {
  EXPECT_EQ(layout->getSubNode("nofiles"), nullptr);
  EXPECT_EQ(layout->getSubNode("unknown"), nullptr);
  ASSERT_TRUE(layout->getSubNode("spine"));
  EXPECT_EQ(skeletons->calls,
            (std::vector<std::string>{"create s.json s.atlas", "skin blue", "play idle once", "touch 30x40"}));
}

TEST_F(ZKLayerJson1xTest, AtlasListsOfDifferentLengthLoadNoAtlas) {
  EXPECT_FALSE(layout->isUsingAtlas());
}

TEST_F(ZKLayerJson1xTest, AnimationDurationsAndLoopFlags) {
  // "unittime" missing: 0.1 s a frame; frames 0, 10, 30 last 0, 1 and 2 seconds.
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("move"), 3.0f);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("spin"), 1.0f);
  EXPECT_EQ(layout->getAnimationDuration("nope"), 0.0f);
  EXPECT_EQ(layout->getAnimationDuration(nullptr), 0.0f);
  EXPECT_FALSE(layout->isAnimationLoop("move"));
  EXPECT_TRUE(layout->isAnimationLoop("spin"));
  EXPECT_FALSE(layout->isAnimationLoop("nope"));
  // A later animation of the same name takes the place of the earlier one.
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("twice"), 2.0f);
  // The timeline forms do nothing in this format.
  EXPECT_EQ(layout->getActionTimeline(), nullptr);
  EXPECT_EQ(layout->playAnimationOnly("move", true, false), nullptr);
  EXPECT_EQ(layout->playAnimationRelative(layout, "move", true, false), nullptr);
}

TEST_F(ZKLayerJson1xTest, PlayingMovesInTheParentsAnchorSpace) {
  ZKLayer* child = layout->getSubLayer("child");
  EXPECT_EQ(layout->playAnimation("move", true, true), nullptr);
  EXPECT_FALSE(layout->isAnimationLoop("move"));  // the file decides, not the flag
  EXPECT_TRUE(layout->isAnimationPlaying("move"));
  stepFrames(60);  // 1.0 s: the second key
  EXPECT_NEAR(child->getPositionX(), 120, 0.01);
  EXPECT_NEAR(child->getPositionY(), 70, 0.01);
  stepFrames(121);
  EXPECT_NEAR(child->getPositionX(), 140, 0.01);
  EXPECT_FALSE(layout->isAnimationPlaying("move"));
  // Played again, the same action runs afresh from the start.
  layout->playAnimation("move", false, false);
  stepFrames(1);
  EXPECT_NEAR(child->getPositionX(), 110 + 10.0 / 60, 0.01);
  EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
  layout->stopAllAnimation();
  EXPECT_FALSE(layout->isAnimationPlaying("move"));
}

TEST_F(ZKLayerJson1xTest, LoopingAnimationsRunUntilStopped) {
  Node* second = layout->getSubNode("second");
  layout->playAllAnimation(true, false);
  EXPECT_TRUE(layout->isAnimationPlaying("spin"));
  EXPECT_TRUE(layout->isAnimationPlaying("move"));
  stepFrames(30);  // half a pass of "spin"
  EXPECT_NEAR(second->getRotation(), 45, 0.01);
  stepFrames(60);  // the next pass starts over
  EXPECT_NEAR(second->getRotation(), 45, 0.01);
  stepFrames(600);
  EXPECT_TRUE(layout->isAnimationPlaying("spin"));
  layout->stopAnimation("spin");
  EXPECT_FALSE(layout->isAnimationPlaying("spin"));
  layout->stopAnimation("nope");
  layout->playAnimation("nope", true, false);
}

TEST_F(ZKLayerJson1xTest, AnimatedNodesRemovedFromTheLayoutStaySafe) {
  layout->removeSubNode("child", true);
  layout->playAnimation("move", true, false);  // the animation holds its node: no dangling use
  stepFrames(10);
  EXPECT_TRUE(layout->isAnimationPlaying("move"));
}

TEST(ZKLayerJson1x, TweenTypesPickTheirEasing) {
  auto step = [] { return engine::MoveTo::create(1, Vec2(1, 1)); };
  EXPECT_NE(dynamic_cast<engine::EaseElasticIn*>(ZKLayerJson1x::easeOfTweenType(22, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseBackOut*>(ZKLayerJson1x::easeOfTweenType(23, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseSineIn*>(ZKLayerJson1x::easeOfTweenType(1, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseBounceInOut*>(ZKLayerJson1x::easeOfTweenType(27, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseCircleInOut*>(ZKLayerJson1x::easeOfTweenType(21, step())), nullptr);
  for (int linear : {0, 28, -3}) {
    engine::ActionInterval* move = step();
    EXPECT_EQ(ZKLayerJson1x::easeOfTweenType(linear, move), move) << linear;
  }
  engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
}  // namespace layout_tests
