// Building older-format layouts: the root as the layer, positions in the parent's anchor
// space, own z-orders, skeleton entries, atlas lists and the key-frame animations.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/actions/MoveTo.h"
#include "framework/layout/LayoutNodeHooks.h"
#include "engine/nodes/Label.h"
#include "framework/scroll/ZKHScrollLayer.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKVScrollLayer.h"
#include "tests/framework/layout/LayoutFixture.h"
#include "tests/support/LogCapture.h"

namespace layout_tests {
namespace {

using engine::Node;
using engine::Vec2;

// Skeleton hooks that make plain nodes and record what the reader asks of them.
struct RecordingSkeletons {
  // Holds one entry per hook call, in the order the calls came. Tests compare the whole list, so a
  // missing, extra or reordered call fails them.
  std::vector<std::string> calls;
  // Member initialisers run before the constructor body, so this copy is taken while the previous
  // hooks are still in place. Filling it inside the body after the assignments would save the
  // recording hooks instead.
  LayoutNodeHooks saved = LayoutNodeHooks::get();
  RecordingSkeletons() {
    auto& s = LayoutNodeHooks::get().skeleton;
    // The hooks capture this, so the recorder must stay at one address and outlive every use of
    // the hooks. That is why the fixture holds it through a unique_ptr.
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
  // Puts the whole hook table back, not just the skeleton part. Without it, later tests would call
  // lambdas that point at a destroyed recorder.
  ~RecordingSkeletons() { LayoutNodeHooks::get() = saved; }
};

class ZKLayerJson1xTest : public LayoutFixture {
 protected:
  // The recorder must be in place before the load, because skeleton nodes are made while the
  // layout is being built. If the load fails, the fatal assertion here keeps the test body from
  // running on a null layout.
  void SetUp() override {
    LayoutFixture::SetUp();
    skeletons = std::make_unique<RecordingSkeletons>();
    layout = load<ZKLayerJson1x>("layout/v1_basic.json");  // "Content" too, but "widgetTree" decides
    ASSERT_TRUE(layout);
  }
  // The hooks are restored first, so the base tear-down already runs with the original table.
  void TearDown() override {
    skeletons.reset();
    LayoutFixture::TearDown();
  }
  std::unique_ptr<RecordingSkeletons> skeletons;
  // A plain pointer that this fixture does not delete. It is set anew in SetUp for each test.
  ZKLayerJson1x* layout = nullptr;
};

TEST_F(ZKLayerJson1xTest, TheRootPanelIsTheLayoutItself) {
  EXPECT_EQ(layout->getContentSize(), engine::Size(300, 200));
  EXPECT_EQ(layout->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(layout->getTag(), 5);
  EXPECT_EQ(layout->getSubNode("root"), nullptr);  // never registered
  std::vector<std::string> names;
  // Keys come back in registration order, and a node is registered before its children: "child"
  // sits under "parent" and so comes ahead of its sibling "second".
  for (int i = 0; i < layout->getSubNodeCount(); ++i) names.push_back(layout->getSubKeyByIndex(i));
  EXPECT_EQ(names, (std::vector<std::string>{"parent", "child", "second", "spine"}));
}

TEST_F(ZKLayerJson1xTest, ChildPositionsMoveIntoTheParentsAnchorSpace) {
  ZKLayer* child = layout->getSubLayer("child");
  ASSERT_TRUE(child);
  // (10, 20) under a 200 x 100 parent anchored at its middle.
  EXPECT_EQ(child->getPosition(), Vec2(110, 70));
  // The saved position holds the shifted value too, not the raw numbers of the file: 10 + 200 *
  // 0.5 = 110 and 20 + 100 * 0.5 = 70.
  EXPECT_EQ(child->getSavedPosition(), Vec2(110, 70));
  EXPECT_EQ(child->getAnchorPoint(), Vec2(0.5f, 0.5f));
  ZKLayer* parent = layout->getSubLayer("parent");
  EXPECT_EQ(parent->getPosition(), Vec2(0, 0));  // the layout's anchor is (0, 0)
  EXPECT_EQ(parent->getContentSize(), engine::Size(200, 100));
  EXPECT_TRUE(parent->isClipAreaEnabled());
  // The clip rectangle is in the panel's own space, starting at (0, 0) and covering its full 200 x
  // 100.
  EXPECT_EQ(parent->getClipArea(), engine::Rect(0, 0, 200, 100));
  EXPECT_EQ(child->getTag(), 0);
  EXPECT_FALSE(layout->getSubNode("second")->isVisible());
}

TEST_F(ZKLayerJson1xTest, ChildrenTakeTheirOwnZOrder) {
  EXPECT_EQ(layout->getSubNode("parent")->getLocalZOrder(), 3);
  EXPECT_EQ(layout->getSubNode("second")->getLocalZOrder(), 1);
  // The child list has to be sorted before front and back mean lowest and highest z. "spine" was
  // registered last, yet its z of 0 brings it ahead of "second" (1) and "parent" (3).
  layout->sortAllChildren();
  EXPECT_EQ(layout->getChildren().front(), layout->getSubNode("spine"));  // z 0
  EXPECT_EQ(layout->getChildren().back(), layout->getSubNode("parent"));
}

TEST_F(ZKLayerJson1xTest, SkeletonEntriesNeedBothFiles) {
  EXPECT_EQ(layout->getSubNode("nofiles"), nullptr);
  EXPECT_EQ(layout->getSubNode("unknown"), nullptr);
  ASSERT_TRUE(layout->getSubNode("spine"));
  // A single "create" shows that the two rejected entries never reached the hook. The order
  // matters as well: the skin is set before the animation starts, and the touch size comes last.
  EXPECT_EQ(skeletons->calls,
            (std::vector<std::string>{"create s.json s.atlas", "skin blue", "play idle once", "touch 30x40"}));
}

TEST_F(ZKLayerJson1xTest, AtlasListsOfDifferentLengthLoadNoAtlas) {
  EXPECT_FALSE(layout->isUsingAtlas());
}

// A step lasts for the gap between its frame and the one before: (10 - 0) * 0.1 = 1 s, then (30 -
// 10) * 0.1 = 2 s. The duration of "move" is their sum, 3 s.
TEST_F(ZKLayerJson1xTest, AnimationDurationsAndLoopFlags) {
  // "unittime" missing: 0.1 s a frame; frames 0, 10, 30 last 0, 1 and 2 seconds.
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("move"), 3.0f);
  EXPECT_FLOAT_EQ(layout->getAnimationDuration("spin"), 1.0f);
  // An unknown name and a null name both give 0 and do not fail, so a caller cannot tell a missing
  // animation from an empty one by its duration.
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
  // The return value is null even though the animation starts, so success has to be read from
  // isAnimationPlaying().
  EXPECT_EQ(layout->playAnimation("move", true, true), nullptr);
  EXPECT_FALSE(layout->isAnimationLoop("move"));  // the file decides, not the flag
  EXPECT_TRUE(layout->isAnimationPlaying("move"));
  stepFrames(60);  // 1.0 s: the second key
  EXPECT_NEAR(child->getPositionX(), 120, 0.01);
  EXPECT_NEAR(child->getPositionY(), 70, 0.01);
  // The last step takes 2 s, which is 120 frames at 60 a second. One frame more lets the whole
  // sequence finish, so that it no longer counts as playing.
  stepFrames(121);
  EXPECT_NEAR(child->getPositionX(), 140, 0.01);
  EXPECT_FALSE(layout->isAnimationPlaying("move"));
  // Played again, the same action runs afresh from the start.
  layout->playAnimation("move", false, false);
  stepFrames(1);
  // The first key puts the node back at 110 before it moves, so one frame later it has covered a
  // sixtieth of the 10 units to the second key. Carrying on from the old end would leave it near
  // 140.
  EXPECT_NEAR(child->getPositionX(), 110 + 10.0 / 60, 0.01);
  // Replaying must not stack a second copy of the action on the node, or two moves would fight
  // over its position.
  EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
  layout->stopAllAnimation();
  EXPECT_FALSE(layout->isAnimationPlaying("move"));
}

TEST_F(ZKLayerJson1xTest, KeyFramesKeepTheParentsSizeOfWhenTheLayoutWasBuilt) {
  ZKLayer* child = layout->getSubLayer("child");
  ASSERT_TRUE(child && child->getParent());
  EXPECT_FALSE(layout->isAnimationPlaying("move"));
  layout->stopAnimation("move");  // nothing played yet: nothing to stop
  // The second key is (20, 20) in the file, shifted by half of 200 x 100 to (120, 70). Were the
  // shift worked out at play time, the tripled size and the new anchor would give (20 + 600, 20 +
  // 300) = (620, 320).
  child->getParent()->setContentSize(child->getParent()->getContentSize() * 3);
  child->getParent()->setAnchorPoint(Vec2(1, 1));
  layout->playAnimation("move", true, false);
  stepFrames(60);
  EXPECT_NEAR(child->getPositionX(), 120, 0.01);
  EXPECT_NEAR(child->getPositionY(), 70, 0.01);
}

TEST_F(ZKLayerJson1xTest, LoopingAnimationsRunUntilStopped) {
  Node* second = layout->getSubNode("second");
  layout->playAllAnimation(true, false);
  EXPECT_TRUE(layout->isAnimationPlaying("spin"));
  EXPECT_TRUE(layout->isAnimationPlaying("move"));
  // At 60 frames a second this is 0.5 s of a 1 s pass, so a reading of 45 means 90 degrees for a
  // full pass.
  stepFrames(30);  // half a pass of "spin"
  EXPECT_NEAR(second->getRotation(), 45, 0.01);
  // Now 1.5 s in. A pass that added to the previous one would read 135, while one that starts over
  // reads 45 again.
  stepFrames(60);  // the next pass starts over
  EXPECT_NEAR(second->getRotation(), 45, 0.01);
  // Ten more seconds, far beyond the length of one pass, show that the loop does not end by
  // itself.
  stepFrames(600);
  EXPECT_TRUE(layout->isAnimationPlaying("spin"));
  layout->stopAnimation("spin");
  EXPECT_FALSE(layout->isAnimationPlaying("spin"));
  // Stopping or playing an unknown name is simply ignored. Nothing is checked afterwards: the test
  // passes if both calls return.
  layout->stopAnimation("nope");
  layout->playAnimation("nope", true, false);
}

TEST_F(ZKLayerJson1xTest, AnimatedNodesRemovedFromTheLayoutStaySafe) {
  // The node leaves before the first play, so the animation must have taken hold of it while the
  // layout was built and not when playing starts.
  layout->removeSubNode("child", true);
  layout->playAnimation("move", true, false);  // the animation holds its node: no dangling use
  stepFrames(10);
  EXPECT_TRUE(layout->isAnimationPlaying("move"));
}

TEST(ZKLayerJson1x, TweenTypesPickTheirEasing) {
  // Makes a fresh action for each call, since an easing wraps the action it is given and one
  // action should not be shared between several wrappers.
  auto step = [] { return engine::MoveTo::create(1, Vec2(1, 1)); };
  EXPECT_NE(dynamic_cast<engine::EaseElasticIn*>(ZKLayerJson1x::easeOfTweenType(22, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseBackOut*>(ZKLayerJson1x::easeOfTweenType(23, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseSineIn*>(ZKLayerJson1x::easeOfTweenType(1, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseBounceInOut*>(ZKLayerJson1x::easeOfTweenType(27, step())), nullptr);
  EXPECT_NE(dynamic_cast<engine::EaseCircleInOut*>(ZKLayerJson1x::easeOfTweenType(21, step())), nullptr);
  // Zero, the number just past the highest one eased above (27) and a negative number all fall
  // through to linear. The very same action must come back, unwrapped.
  for (int linear : {0, 28, -3}) {
    engine::ActionInterval* move = step();
    EXPECT_EQ(ZKLayerJson1x::easeOfTweenType(linear, move), move) << linear;
  }
  // The actions are autoreleased and no frames run in this plain test, so the pool is emptied by
  // hand to free them here.
  engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
}  // namespace layout_tests

namespace layout_tests {
namespace {

// Keeps no layout of its own, as the tests below load or build different ones.
class ZKLayerJson1xNodesTest : public LayoutFixture {};

TEST_F(ZKLayerJson1xNodesTest, SpritesLabelsAndLists) {
  auto* layout = load<ZKLayerJson1x>("layout/v1_nodes.json");
  ASSERT_TRUE(layout);
  ZKSprite* pic = layout->getSubSprite("pic");
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->getSpriteFileName(), "framework/red.png");
  EXPECT_EQ(pic->getColor(), engine::Color3B(10, 20, 255));
  EXPECT_EQ(pic->getOpacity(), 90);
  EXPECT_TRUE(pic->isFlippedY());
  EXPECT_EQ(pic->getContentSize(), engine::Size(33, 44));  // "ignoreSize" false
  EXPECT_EQ(pic->getPosition(), Vec2(5, 6));                // the layout's anchor is (0, 0)
  EXPECT_EQ(pic->getSavedPosition(), Vec2(5, 6));
  EXPECT_NE(layout->getSubSprite("sized")->getContentSize(), engine::Size(33, 44));

  engine::Label* text = layout->getSubLabel("text");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->getString(), "Hi");
  EXPECT_EQ(text->getDimensions(), engine::Size(120, 30));  // cut to whole numbers
  EXPECT_EQ(text->getSystemFontSize(), 25);
  EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
  EXPECT_EQ(text->getVerticalAlignment(), engine::TextVAlignment::CENTER);
  // The text colour keeps its full alpha of 255. Opacity is a separate value on the node, 100
  // here, and is not folded into the colour.
  EXPECT_EQ(text->getTextColor(), engine::Color4B(255, 255, 0, 255));
  EXPECT_EQ(text->getOpacity(), 100);
  engine::Label* defaults = layout->getSubLabel("defaults");
  EXPECT_EQ(defaults->getDimensions(), engine::Size(0, 0));  // both area sizes are needed
  EXPECT_EQ(defaults->getSystemFontSize(), 20);
  EXPECT_EQ(defaults->getHorizontalAlignment(), engine::TextHAlignment::CENTER);

  engine::Label* digits = layout->getSubLabel("digits");
  ASSERT_TRUE(digits);
  EXPECT_EQ(digits->getLabelType(), engine::Label::LabelType::BMFONT);
  EXPECT_EQ(digits->getString(), "42");
  // For a bitmap-font label the colour lands on the node itself, whereas the system-font label
  // above carries it as its text colour.
  EXPECT_EQ(digits->getColor(), engine::Color3B(0, 255, 255));

  ZKScrollLayer* list = layout->getSubScrollLayer("list");
  ASSERT_TRUE(list);
  EXPECT_NE(dynamic_cast<ZKVScrollLayer*>(list), nullptr);
  EXPECT_EQ(list->getItemCount(), 1);
  EXPECT_TRUE(list->isClipAreaEnabled());  // the empty editor rectangle became the list's box
  EXPECT_NE(list->getClipArea(), engine::Rect(0, 0, 0, 0));
  EXPECT_NE(dynamic_cast<ZKHScrollLayer*>(layout->getSubScrollLayer("row")), nullptr);  // "direction" missing
  EXPECT_FALSE(layout->getSubScrollLayer("row")->isClipAreaEnabled());
  ZKScrollLayer* pages = layout->getSubScrollLayer("pages");
  EXPECT_TRUE(pages->isPageMode());
  EXPECT_NE(dynamic_cast<ZKVScrollLayer*>(pages), nullptr);
}

// An image view is made with its picture at once. One whose picture is missing is still built,
// empty, and ends as an empty sprite given the file and its options would; the miss is logged once.
TEST_F(ZKLayerJson1xNodesTest, ImageViewsOfMissingAndPresentPictures) {
  const std::string text = R"({"widgetTree": {"classname": "Panel", "options": {}, "children": [
      {"classname": "ImageView", "options": {"classname": "ImageView", "name": "gone", "x": 4, "y": 5,
       "width": 30, "height": 20, "ignoreSize": false, "opacity": 70,
       "fileNameData": {"path": "no/such/picture.png"}}},
      {"classname": "ImageView", "options": {"classname": "ImageView", "name": "pic", "ignoreSize": true,
       "fileNameData": {"path": "framework/red.png"}}}]}})";
  LayoutJson::DocumentPtr document(LayoutJson::readJsonFromData(text.data(), text.size(), "inline"));
  ASSERT_TRUE(document);
  // Capturing has to begin before the layout is built, or the message about the missing picture
  // would be lost.
  testing_support::LogCapture log;
  // The path serves to get a layout object. The nodes checked below come from the inline document
  // handed to initFromJson().
  engine::RefPtr<ZKLayerJson> layout(ZKLayerJson::create("layout/v1_root_list.json"));
  ASSERT_TRUE(layout && layout->initFromJson(*document, "inline.json"));
  // Count before the comparison sprite is made further down, because that one asks for the same
  // missing file and could log it again.
  EXPECT_EQ(log.count("no/such/picture.png"), 1u);

  ZKSprite* gone = layout->getSubSprite("gone");
  ASSERT_TRUE(gone);
  // The expected state is taken from a real empty sprite that failed to load the same file, so the
  // checks follow whatever ZKSprite does on a miss. The result of initWithFile() is ignored on
  // purpose.
  ZKSprite* expected = ZKSprite::create();
  expected->initWithFile("no/such/picture.png", true);
  EXPECT_EQ(gone->getTexture(), nullptr);
  EXPECT_EQ(gone->getSpriteFileName(), expected->getSpriteFileName());
  EXPECT_EQ(gone->isSpriteLoaded(), expected->isSpriteLoaded());
  EXPECT_EQ(gone->getTextureRect(), expected->getTextureRect());
  EXPECT_EQ(gone->getGLProgramState(), expected->getGLProgramState());
  // With "ignoreSize" false the size comes from the options, so it holds even without a picture.
  EXPECT_EQ(gone->getContentSize(), engine::Size(30, 20));
  EXPECT_EQ(gone->getOpacity(), 70);
  // The shift is half the root's size, which gives (4 + 681.5, 5 + 384) = (685.5, 389).
  EXPECT_EQ(gone->getPosition(), Vec2(4 + 1363 / 2.0f, 5 + 384));  // the root is 1363 x 768, anchored mid
  EXPECT_TRUE(gone->isCascadeColorEnabled() && gone->isCascadeOpacityEnabled());

  ZKSprite* pic = layout->getSubSprite("pic");
  ASSERT_TRUE(pic);
  ZKSprite* loaded = ZKSprite::create("framework/red.png");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(pic->getTexture(), loaded->getTexture());
  EXPECT_EQ(pic->getTextureRect(), loaded->getTextureRect());
  EXPECT_EQ(pic->getContentSize(), loaded->getContentSize());
  EXPECT_EQ(pic->getGLProgramState(), loaded->getGLProgramState());
  EXPECT_EQ(pic->getSpriteFileName(), "framework/red.png");
}

TEST_F(ZKLayerJson1xNodesTest, ARootOfAKindThatMakesItsOwnNodeStaysTheLayout) {
  // The root names a vertical list: it must neither replace the layout nor move its children.
  auto* layout = load<ZKLayerJson1x>("layout/v1_root_list.json");
  ASSERT_TRUE(layout);
  // Going up to Node first makes the dynamic_cast look at the object's real type, which must not
  // be a scroll layer.
  EXPECT_EQ(dynamic_cast<ZKScrollLayer*>(static_cast<engine::Node*>(layout)), nullptr);
  ASSERT_TRUE(layout->getSubNode("tall"));
  EXPECT_EQ(layout->getSubNode("tall")->getParent(), layout);
  // (0, 90) in the layout's anchor space (its default anchor is the middle of 1363 x 768).
  EXPECT_EQ(layout->getSubNode("tall")->getPosition(), Vec2(1363 / 2.0f, 90 + 384));
}

TEST_F(ZKLayerJson1xNodesTest, AtlasListsOfEqualLengthGiveFramesToSprites) {
  auto* layout = load<ZKLayerJson1x>("layout/v1/atlas.json");
  ASSERT_TRUE(layout);
  EXPECT_TRUE(layout->isUsingAtlas());
  ZKSprite* framed = layout->getSubSprite("framed");
  ASSERT_TRUE(framed);
  EXPECT_NE(framed->getTexture(), nullptr);
  // The sprite reports the name of its frame, while the texture checked above is the one it draws
  // from.
  EXPECT_EQ(framed->getSpriteFileName(), "quad.png");
}

}  // namespace
}  // namespace layout_tests
