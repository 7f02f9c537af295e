// Buttons and image views of both layout generations, and the press-effect rule that tells
// them apart: the newer format drops the press effect only for a pressed picture that differs
// from the normal one, the older for any pressed picture.
#include <gtest/gtest.h>

#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "framework/nodes/ZKButton.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "framework/nodes/ZKSpriteImageView.h"
#include "tests/framework/layout/LayoutFixture.h"

namespace layout_tests {
namespace {

class ZKLayerJsonButtonTest : public LayoutFixture {};

TEST_F(ZKLayerJsonButtonTest, NewerFormatPressEffectRule) {
  auto* layout = load("layout/v2_buttons.json");
  ASSERT_TRUE(layout);
  struct Case {
    const char* name;
    bool effect;
  } cases[] = {{"same", true}, {"differ", false}, {"pressedOnly", true}};
  for (const Case& c : cases) {
    ZKButton* button = layout->getSubButton(c.name);
    ASSERT_TRUE(button) << c.name;
    EXPECT_EQ(button->getClickEffect(), c.effect) << c.name;
  }
  ZKButton* differ = layout->getSubButton("differ");
  EXPECT_EQ(differ->getNormalFileName(), "framework/red.png");
  EXPECT_EQ(differ->getSpriteFileName(), "framework/red.png");
  EXPECT_TRUE(differ->hasSelectedSuffix());
  // A button is a sprite and an image view; a sprite is not a button.
  EXPECT_EQ(layout->getSubSprite("differ"), differ);
  EXPECT_EQ(layout->getSubImageView("differ"), differ);
  EXPECT_EQ(layout->getSubButton("frame"), nullptr);
}

TEST_F(ZKLayerJsonButtonTest, NewerFormatTitlesAndDisplayState) {
  auto* layout = load("layout/v2_buttons.json");
  ASSERT_TRUE(layout);
  engine::Label* title = layout->getSubButton("differ")->getTitleControl();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->getString(), "OK");
  EXPECT_EQ(title->getSystemFontSize(), 20);
  EXPECT_EQ(title->getColor(), engine::Color3B(1, 2, 3));
  ZKButton* off = layout->getSubButton("off");
  ASSERT_TRUE(off->getTitleControl());
  EXPECT_EQ(off->getTitleControl()->getTTFConfig().fontFilePath, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(off->getTitleControl()->getTTFConfig().fontSize, 14);
  EXPECT_FALSE(off->isEnabled());
  EXPECT_TRUE(layout->getSubButton("same")->isEnabled());
}

TEST_F(ZKLayerJsonButtonTest, ImageViewsTakeSizeAndNineSlices) {
  auto* layout = load("layout/v2_buttons.json");
  ASSERT_TRUE(layout);
  ZKSpriteImageView* frame = layout->getSubImageView("frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->getContentSize(), engine::Size(50, 60));
  EXPECT_TRUE(frame->isScale9Enabled());
  EXPECT_EQ(frame->getCapInsets(), engine::Rect(1, 2, 3, 4));
  EXPECT_EQ(layout->getSubNode("gone"), nullptr);
}

TEST_F(ZKLayerJsonButtonTest, OlderFormatPressedPictureAlwaysDropsTheEffect) {
  auto* layout = load<ZKLayerJson1x>("layout/v1_buttons.json");
  ASSERT_TRUE(layout);
  ZKButton* same = layout->getSubButton("same");
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->getClickEffect());  // even though the pressed picture equals the normal one
  EXPECT_EQ(same->getNormalFileName(), "framework/red.png");
  ASSERT_TRUE(same->getTitleControl());
  EXPECT_EQ(same->getTitleControl()->getString(), "Go");
  EXPECT_EQ(same->getTitleControl()->getTTFConfig().fontSize, 20);
  EXPECT_EQ(same->getTitleControl()->getTextColor(), engine::Color4B(255, 0, 255, 255));
  ZKButton* plain = layout->getSubButton("plain");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->getClickEffect());
  EXPECT_EQ(plain->getTitleControl(), nullptr);  // a title needs both text and font
}

}  // namespace
}  // namespace layout_tests
