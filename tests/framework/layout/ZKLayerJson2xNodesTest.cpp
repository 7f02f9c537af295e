// The node kinds of newer-format layouts: sprites, labels, bitmap-font labels, particles,
// tile maps and scroll layers, with their option keys and defaults.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKHScrollLayer.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKVScrollLayer.h"
#include "tests/framework/layout/LayoutFixture.h"
#include "tests/support/LogCapture.h"

namespace layout_tests {
namespace {

using engine::Node;
using engine::Vec2;

// Loads the shared layout anew for each test, so changes made by one test do not reach the next. A
// test that needs another file loads it beside this one.
class ZKLayerJson2xNodesTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    layout = load("layout/v2_nodes.json");
    ASSERT_TRUE(layout);
  }
  ZKLayerJson* layout = nullptr;
};

TEST_F(ZKLayerJson2xNodesTest, SpritesTakeTheirPictureFlipsAndBlend) {
  ZKSprite* red = layout->getSubSprite("red");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->getSpriteFileName(), "framework/red.png");
  EXPECT_NE(red->getTexture(), nullptr);
  EXPECT_TRUE(red->isFlippedX());
  EXPECT_FALSE(red->isFlippedY());
  EXPECT_EQ(red->getBlendFunc().src, 770u);
  EXPECT_EQ(red->getBlendFunc().dst, 1u);
  EXPECT_EQ(red->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(red->getAnimationActionTag(), 21);
  EXPECT_EQ(red->getUserString(), "u");
  EXPECT_TRUE(red->isCascadeOpacityEnabled());
  // The typed getters look up the same name but return the node only if it is of the asked type. A
  // wrong type gives null, just as an unknown name does.
  EXPECT_EQ(layout->getSubBase("red"), red);
  EXPECT_EQ(layout->getSubLayer("red"), nullptr);
  EXPECT_EQ(layout->getSubLabel("red"), nullptr);
  EXPECT_EQ(layout->getSubButton("red"), nullptr);  // a sprite is not a button
  // A picture that does not exist leaves the sprite registered.
  EXPECT_NE(layout->getSubSprite("missing"), nullptr);
}

TEST_F(ZKLayerJson2xNodesTest, LabelsTakeSizeAlignmentTextAndColour) {
  engine::Label* title = layout->getSubLabel("title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->getDimensions(), engine::Size(200, 40));
  EXPECT_EQ(title->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
  EXPECT_EQ(title->getVerticalAlignment(), engine::TextVAlignment::CENTER);
  EXPECT_EQ(title->getSystemFontSize(), 30);
  EXPECT_EQ(title->getString(), "Hello");
  EXPECT_EQ(title->getTextColor(), engine::Color4B(10, 20, 30, 255));
  // The node colour must stay white, because the two colours multiply when drawn and setting both
  // would darken the text.
  EXPECT_EQ(title->getColor(), engine::Color3B::WHITE);  // "CColor" is the text colour here
  EXPECT_TRUE(title->isShadowEnabled());

  engine::Label* right = layout->getSubLabel("right");
  EXPECT_EQ(right->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
  EXPECT_EQ(right->getVerticalAlignment(), engine::TextVAlignment::BOTTOM);
  EXPECT_EQ(right->getSystemFontSize(), 14);

  engine::Label* plain = layout->getSubLabel("plainLabel");
  EXPECT_EQ(plain->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
  EXPECT_EQ(plain->getVerticalAlignment(), engine::TextVAlignment::TOP);
  EXPECT_EQ(plain->getDimensions(), engine::Size(0, 0));  // a size without "IsCustomSize"
  EXPECT_EQ(plain->getString(), "");
  EXPECT_FALSE(plain->isShadowEnabled());

  engine::Label* ttf = layout->getSubLabel("ttf");
  // The font is loaded from an absolute system path, so this part needs that font installed on the
  // machine running the tests.
  ASSERT_TRUE(ttf);
  EXPECT_EQ(ttf->getLabelType(), engine::Label::LabelType::TTF);
  EXPECT_EQ(ttf->getTTFConfig().fontFilePath, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(ttf->getTTFConfig().fontSize, 22);
  EXPECT_EQ(ttf->getOutlineSize(), 3);
  EXPECT_EQ(ttf->getEffectColor(), engine::Color4B(9, 8, 7, 255));

  engine::Label* score = layout->getSubLabel("score");
  ASSERT_TRUE(score);
  EXPECT_EQ(score->getLabelType(), engine::Label::LabelType::BMFONT);
  EXPECT_EQ(score->getString(), "12");
}

TEST_F(ZKLayerJson2xNodesTest, ParticlesAndTileMapsComeFromTheirFilesOrAreDropped) {
  auto* spark = layout->getSubParticle("spark");
  ASSERT_TRUE(spark);
  EXPECT_EQ(spark->getBlendFunc().src, 770u);
  EXPECT_EQ(spark->getBlendFunc().dst, 1u);
  EXPECT_TRUE(spark->isCascadeColorEnabled());
  // Unlike a sprite with a missing picture, which stays registered, a particle or tile map whose
  // file cannot be loaded leaves no node behind.
  EXPECT_EQ(layout->getSubNode("noSpark"), nullptr);
  EXPECT_NE(layout->getSubTMXTiledMap("map"), nullptr);
  EXPECT_EQ(layout->getSubNode("noMap"), nullptr);
  EXPECT_EQ(layout->getSubTMXTiledMap("spark"), nullptr);
}

TEST_F(ZKLayerJson2xNodesTest, ScrollLayersByDirectionAndKind) {
  // Direction and page mode are independent: "row" and "pages" are both horizontal and differ in
  // page mode alone.
  struct Case {
    const char* name;
    bool vertical;
    bool pageMode;
  } cases[] = {{"list", true, false}, {"row", false, false}, {"pages", false, true}, {"scroll", true, false}};
  for (const Case& c : cases) {
    ZKScrollLayer* scroll = layout->getSubScrollLayer(c.name);
    ASSERT_TRUE(scroll) << c.name;
    EXPECT_EQ(dynamic_cast<ZKVScrollLayer*>(scroll) != nullptr, c.vertical) << c.name;
    EXPECT_EQ(dynamic_cast<ZKHScrollLayer*>(scroll) != nullptr, !c.vertical) << c.name;
    EXPECT_EQ(scroll->isPageMode(), c.pageMode) << c.name;
    // A scroll layer is also a layer, so both getters must return the same node.
    EXPECT_EQ(layout->getSubLayer(c.name), scroll);
  }
  ZKScrollLayer* list = layout->getSubScrollLayer("list");
  EXPECT_EQ(list->getItemCount(), 2);  // handed its sub-nodes once added
  EXPECT_TRUE(list->isClipAreaEnabled());
  // Checked with a fatal assertion, as the next line dereferences the protected node.
  ASSERT_TRUE(list->hasProtectedNode());
  // The background hangs under the protected node and is found by its tag. It is therefore not
  // among the list's items, whose count stays at 2.
  EXPECT_NE(dynamic_cast<engine::LayerColor*>(list->getProtectedNode()->getChildByTag(ZKLayerJson::kBackgroundTag)),
            nullptr);
}

TEST_F(ZKLayerJson2xNodesTest, VerticalListMovesItsRowsDownWhenTheFirstSticksOut) {
  // The first row's top (180 + 50) is 30 above the list's 200.
  ZKLayer* row1 = layout->getSubLayer("row1");
  ZKLayer* row2 = layout->getSubLayer("row2");
  // Both rows move down by the 30 that sticks out, keeping their distance: 180 - 30 = 150 for the
  // first and 100 - 30 = 70 for the second. The saved positions must follow, not just the current
  // ones.
  EXPECT_EQ(row1->getSavedPosition(), Vec2(0, 150));
  EXPECT_EQ(row2->getSavedPosition(), Vec2(0, 70));
}

TEST_F(ZKLayerJson2xNodesTest, LayerBackgroundImagesSitInTheMiddle) {
  Node* nine = layout->getSubLayer("nine")->getProtectedNode()->getChildByTag(ZKLayerJson::kBackgroundTag);
  auto* scale9 = dynamic_cast<engine::Scale9Sprite*>(nine);
  ASSERT_TRUE(scale9);
  EXPECT_EQ(scale9->getContentSize(), engine::Size(90, 60));
  EXPECT_EQ(scale9->getCapInsets(), engine::Rect(2, 3, 4, 5));
  // The middle of the 90 x 60 background is (90 / 2, 60 / 2) = (45, 30).
  EXPECT_EQ(scale9->getPosition(), Vec2(45, 30));
  Node* plain = layout->getSubLayer("pictured")->getProtectedNode()->getChildByTag(ZKLayerJson::kBackgroundTag);
  ASSERT_TRUE(dynamic_cast<engine::Sprite*>(plain));
  // Both casts are needed to tell the two kinds apart: this background has to be a sprite, but not
  // the nine-part kind used for "nine".
  EXPECT_EQ(dynamic_cast<engine::Scale9Sprite*>(plain), nullptr);
  EXPECT_EQ(plain->getPosition(), Vec2(45, 30));
  EXPECT_EQ(plain->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(ZKLayerJson2xNodesTest, PictureKeyFramesSwapTheSpritesImage) {
  auto* animated = load("layout/v2_texture.json");
  ASSERT_TRUE(animated);
  ZKSprite* pic = animated->getSubSprite("pic");
  auto* cache = engine::TextureCache::getInstance();
  auto* files = engine::FileUtils::getInstance();
  // The cache returns the same texture object for the same full path, so comparing pointers is
  // enough to tell which picture the sprite shows.
  engine::Texture2D* red = cache->addImage(files->fullPathForFilename("framework/red.png"));
  engine::Texture2D* blue = cache->addImage(files->fullPathForFilename("framework/blue.png"));
  EXPECT_EQ(pic->getTexture(), red);
  animated->playAllAnimation(true, false);
  // Ten frames are a sixth of a second at 60 a second, enough here to reach the key that swaps the
  // picture.
  stepFrames(10);
  EXPECT_EQ(pic->getTexture(), blue);
  // After a picture key the sprite reports the full path, whereas a sprite built from its node
  // entry reports the path as written, such as "framework/red.png".
  EXPECT_EQ(pic->getSpriteFileName(), files->fullPathForFilename("framework/blue.png"));
}

}  // namespace
}  // namespace layout_tests
