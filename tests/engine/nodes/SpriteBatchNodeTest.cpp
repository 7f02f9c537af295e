/*
 * Checks that a SpriteBatchNode draws sprites from one atlas in a single call and turns away
 * children it can't batch. The frame cache has to be filled before sprites are created by frame
 * name, and their texture has to match the batch's. Refusals are checked through the child count
 * and the captured log lines.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::renderAsset;

namespace {
class SpriteBatchNodeTest : public render_test::NodeRenderFixture {};
}  // namespace

TEST_F(SpriteBatchNodeTest, FramesOfOneAtlasDrawInOneCall) {
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderAsset("atlas2.plist")));
  SpriteBatchNode* batch = SpriteBatchNode::create(renderAsset("atlas.png"));
  ASSERT_NE(batch, nullptr);
  scene()->addChild(batch);
  const char* names[] = {"quad.png", "wide.png", "trimmed.png"};
  for (int i = 0; i < 30; ++i) {
    Sprite* s = Sprite::createWithSpriteFrameName(names[i % 3]);
    s->setPosition(10.0f + (i % 10) * 8, 10.0f + (i / 10) * 8);
    // Cycling z through 0 to 3 makes the batch reorder sprites with different frames. The draw
    // count must stay at 1 all the same.
    batch->addChild(s, i % 4);
    EXPECT_EQ(s->getBatchNode(), batch);
  }
  frame();
  EXPECT_EQ(batch->getChildrenCount(), 30u);
  EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
  // The first sprite is centred on (10, 10), so this pixel lies up and to the left of its middle.
  EXPECT_EQ(pixel(8, 11), Color4B(255, 0, 0, 255));  // the first quad's top-left
}

TEST_F(SpriteBatchNodeTest, RefusesNodesOfAnotherKindOrTexture) {
  SpriteBatchNode* batch = SpriteBatchNode::create(renderAsset("atlas.png"));
  testing_support::LogCapture logs;
  // Refused because it isn't a Sprite; the next one is a Sprite but uses another texture. Each
  // refusal leaves one log line and no child.
  batch->addChild(Node::create());
  batch->addChild(Sprite::create(renderAsset("quad.png")), 0, "other");
  EXPECT_EQ(batch->getChildrenCount(), 0u);
  EXPECT_EQ(logs.lines().size(), 2u);
  // Loaded from the same file as the batch, so its texture matches.
  Sprite* own = Sprite::create(renderAsset("atlas.png"));
  batch->addChild(own);
  batch->removeChild(own, true);
  EXPECT_EQ(batch->getChildrenCount(), 0u);
  // A file that can't be loaded gives a null batch, so callers have to check the result before
  // using it.
  EXPECT_EQ(SpriteBatchNode::create(renderAsset("missing.png")), nullptr);
}
