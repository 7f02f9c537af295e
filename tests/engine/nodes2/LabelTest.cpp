#include <gtest/gtest.h>

#include <vector>

#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/nodes/FontFreeType.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;
using nodes2_test::kDejaVu;

namespace {
class LabelTest : public nodes2_test::Nodes2Test {};

// The fixture font: line height 16, baseline 12; "A" and "B" advance 10 with 8x10 boxes at
// offset (1, 2); "i" advances 4; space 5; "A" then "B" kerns by -2.
Label* boxes(const std::string& text) {
  Label* l = Label::createWithBMFont(asset("font.fnt"), text);
  EXPECT_NE(l, nullptr);
  return l;
}
}  // namespace

TEST_F(LabelTest, BitmapFontReadsLinesCharsAndKerning) {
  BMFontConfiguration* c = BMFontConfiguration::create(asset("font.fnt"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getCommonHeight(), 16);
  EXPECT_EQ(c->getBase(), 12);
  EXPECT_EQ(c->getFaceName(), "Boxes");
  ASSERT_EQ(c->getPageFiles().size(), 1u);
  EXPECT_EQ(c->getPageFiles()[0], asset("font.png"));
  const auto* a = c->getCharacter('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rect, Rect(0, 0, 8, 10));
  EXPECT_EQ(a->xAdvance, 10);
  EXPECT_EQ(c->getKerning('A', 'B'), -2);
  EXPECT_EQ(c->getKerning('B', 'A'), 0);
  EXPECT_EQ(c->getCharacter('Z'), nullptr);
}

TEST_F(LabelTest, BadBitmapFontsGiveNullAndOneLine) {
  for (const char* file : {"font_nocommon.fnt", "font_badpage.fnt", "font_badnumber.fnt", "font_nopicture.fnt",
                           "font_binary.fnt", "font_xml.fnt", "no_such_font.fnt"}) {
    SCOPED_TRACE(file);
    testing_support::LogCapture logs;
    EXPECT_EQ(Label::createWithBMFont(asset(file), "A"), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
  }
  testing_support::LogCapture logs;
  EXPECT_EQ(BMFontConfiguration::create(asset("font_xml.fnt")), nullptr);
  EXPECT_TRUE(logs.contains("is an XML font; only the text form is read"));
}

TEST_F(LabelTest, CoveragePagesDrawTheirGlyphsInTheLabelColour) {
  // "A" covers the left half of its 8x10 box, "B" all of it at half strength, in each form:
  // alpha of white glyphs, an 8-bit grayscale page, an opaque page with the glyph in the colour.
  for (const char* file : {"font_alpha.fnt", "font_gray.fnt", "font_colour.fnt"}) {
    SCOPED_TRACE(file);
    Label* l = Label::createWithBMFont(asset(file), "AB");
    ASSERT_NE(l, nullptr);
    l->setAnchorPoint(Vec2::ZERO);
    l->setPosition(10, 10);
    l->setColor(Color3B(255, 0, 0));
    drawNode(l);
    // "A" at (1, 4) inside the label, "B" 10 further; the rows 14 to 24 of the frame.
    EXPECT_EQ(pixel(13, 18), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(17, 18), Color4B(0, 0, 0, 0));  // no box behind the glyph
    Color4B half = pixel(25, 18);
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(half.b, 0);
  }
}

TEST_F(LabelTest, BitmapFontMetricsAndKerning) {
  Label* l = boxes("AB");
  EXPECT_EQ(l->getContentSize(), Size(18, 16));  // 10 - 2 kerning + 10
  EXPECT_EQ(l->getStringNumLines(), 1);
  EXPECT_EQ(l->getLetterRect(0), Rect(1, 4, 8, 10));  // y: 16 - yoffset 2 - height 10
  EXPECT_EQ(l->getLetterRect(1), Rect(9, 4, 8, 10));
  // A character the font lacks takes no room.
  l->setString("AZB");
  EXPECT_EQ(l->getLetterRect(2), Rect(11, 4, 8, 10));
  EXPECT_EQ(l->getLetterRect(1), Rect::ZERO);
  EXPECT_EQ(l->getStringLength(), 3);
}

TEST_F(LabelTest, LinesBreakAtSpacesNewlinesAndInsideLongWords) {
  struct Case {
    const char* text;
    float maxWidth;
    int lines;
    Size size;
    std::vector<int> lineOf;  // line of each character
  };
  const Case cases[] = {
      {"AB AB", 0, 1, Size(41, 16), {0, 0, 0, 0, 0}},     // 18 + 5 + 18
      {"AB AB", 25, 2, Size(18, 32), {0, 0, 0, 1, 1}},    // the space stays at the end of line 0
      {"A\nB", 0, 2, Size(10, 32), {0, 0, 1}},
      {"AAAA", 25, 2, Size(20, 32), {0, 0, 1, 1}},        // a word wider than a line breaks by letter
      {"i i i", 9, 3, Size(4, 48), {0, 0, 1, 1, 2}},
      {"", 0, 0, Size(0, 0), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* l = boxes(c.text);
    l->setMaxLineWidth(c.maxWidth);
    EXPECT_EQ(l->getStringNumLines(), c.lines);
    EXPECT_EQ(l->getContentSize(), c.size);
    for (size_t i = 0; i < c.lineOf.size(); ++i) EXPECT_EQ(l->getLetterLine(int(i)), c.lineOf[i]) << "letter " << i;
  }
}

TEST_F(LabelTest, AlignmentInsideDimensions) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    Vec2 firstA;  // bottom-left of the first "A" glyph
  };
  // "AB AB" is 41 wide, so in a 40 x 40 box it makes two lines of width 18 (32 high in all).
  const Case cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP, Vec2(1, 28)},        // 40 - yoffset 2 - height 10
      {TextHAlignment::CENTER, TextVAlignment::CENTER, Vec2(12, 24)},  // (40-18)/2 + 1; 40 - 4 - 2 - 10
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, Vec2(23, 20)},   // 40-18 + 1; 40 - 8 - 2 - 10
  };
  for (const Case& c : cases) {
    Label* l = boxes("AB AB");
    l->setDimensions(40, 40);
    l->setAlignment(c.h, c.v);
    EXPECT_EQ(l->getContentSize(), Size(40, 40));
    EXPECT_EQ(l->getStringNumLines(), 2);
    EXPECT_EQ(l->getLetterRect(0).origin, c.firstA);
    EXPECT_EQ(l->getLetterRect(3).origin.x, c.firstA.x);  // the second line aligns the same way
    EXPECT_EQ(l->getLetterRect(3).origin.y, c.firstA.y - 16);
  }
}

TEST_F(LabelTest, TrueTypeMetricsFollowTheFontSize) {
  Label* small = Label::createWithTTF("Hello", kDejaVu, 20);
  Label* big = Label::createWithTTF("Hello", kDejaVu, 40);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(small->getLabelType(), Label::LabelType::TTF);
  EXPECT_EQ(small->getTTFConfig().fontFilePath, kDejaVu);
  float h = small->getContentSize().height;
  EXPECT_GE(h, 20);
  EXPECT_LE(h, 30);
  EXPECT_NEAR(big->getContentSize().width, 2 * small->getContentSize().width, 4);
  EXPECT_NEAR(big->getContentSize().height, 2 * h, 3);
  // Glyphs sit inside the line, "H" starting near the left edge.
  Rect hRect = small->getLetterRect(0);
  EXPECT_GT(hRect.size.height, 10);
  EXPECT_GE(hRect.origin.y, 0);
  EXPECT_LE(hRect.origin.y + hRect.size.height, h);
  EXPECT_LT(hRect.origin.x, 4);
}

TEST_F(LabelTest, TrueTypeWrapsWordsAndCentresLines) {
  Label* probe = Label::createWithTTF("Hello", kDejaVu, 20);
  float hello = probe->getContentSize().width;
  Label* l = Label::createWithTTF(TTFConfig(kDejaVu, 20), "Hello Hello Hi", TextHAlignment::CENTER, hello * 2);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->getStringNumLines(), 2);  // "Hello " / "Hello Hi"
  EXPECT_EQ(l->getLetterLine(5), 0);
  EXPECT_EQ(l->getLetterLine(6), 1);
  EXPECT_EQ(l->getLetterLine(12), 1);
  l->setMaxLineWidth(0);
  EXPECT_EQ(l->getStringNumLines(), 1);
  l->setMaxLineWidth(hello + 2);
  EXPECT_EQ(l->getStringNumLines(), 3);
  EXPECT_EQ(l->getLetterLine(12), 2);
  // Centred: the short last line starts further right than the full first one.
  EXPECT_GT(l->getLetterRect(12).origin.x, l->getLetterRect(0).origin.x + 5);
}

TEST_F(LabelTest, SystemFontBreaksBetweenCjkCharacters) {
  Label* one = Label::createWithSystemFont("你", "Arial", 20);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->getLabelType(), Label::LabelType::STRING_TEXTURE);
  float w = one->getContentSize().width;
  ASSERT_GT(w, 10);
  EXPECT_GT(one->getLetterRect(0).size.width, 5);  // the face really has the glyph
  Label* l = Label::createWithSystemFont("你好世界", "Arial", 20, Size(w * 2.5f, 0));
  EXPECT_EQ(l->getStringNumLines(), 2);
  EXPECT_EQ(l->getLetterLine(1), 0);
  EXPECT_EQ(l->getLetterLine(2), 1);
  EXPECT_EQ(l->getContentSize().width, w * 2.5f);
}

TEST_F(LabelTest, TrueTypeFontWithoutCjkGlyphsFallsBackToAnInstalledFace) {
  Label* l = Label::createWithTTF("A中", kDejaVu, 24);
  ASSERT_NE(l, nullptr);
  EXPECT_GT(l->getLetterRect(1).size.width, 10);
  EXPECT_GT(l->getLetterRect(1).origin.x, l->getLetterRect(0).origin.x);
}

TEST_F(LabelTest, OutlineWidensTheLineAndMissingFontsAreRefused) {
  Label* l = Label::createWithTTF("Hi", kDejaVu, 20);
  ASSERT_NE(l, nullptr);
  float h = l->getContentSize().height;
  l->enableOutline(Color4B::BLACK, 2);
  EXPECT_EQ(l->getOutlineSize(), 2);
  EXPECT_EQ(l->getTTFConfig().outlineSize, 2);
  EXPECT_EQ(l->getContentSize().height, h + 4);
  l->disableEffect(LabelEffect::OUTLINE);
  EXPECT_EQ(l->getContentSize().height, h);

  testing_support::LogCapture logs;
  EXPECT_EQ(Label::createWithTTF("x", "fonts/none.ttf", 20), nullptr);
  EXPECT_EQ(logs.lines().size(), 1u);
  logs.clear();
  EXPECT_FALSE(l->setTTFConfig(TTFConfig(asset("font.fnt"), 20)));  // not a font
  EXPECT_EQ(logs.lines().size(), 1u);
  EXPECT_EQ(l->getTTFConfig().fontFilePath, kDejaVu);
  EXPECT_EQ(l->getContentSize().height, h);
}

TEST_F(LabelTest, SystemFontSizeAndConfigSwitches) {
  Label* l = Label::create();
  ASSERT_NE(l, nullptr);
  l->setString("Hi");
  float h12 = l->getContentSize().height;
  l->setSystemFontSize(24);
  EXPECT_NEAR(l->getContentSize().height, 2 * h12, 3);
  EXPECT_TRUE(l->getTTFConfig().fontFilePath.empty());
  TTFConfig c = l->getTTFConfig();
  c.fontFilePath = kDejaVu;
  c.fontSize = 30;
  EXPECT_TRUE(l->setTTFConfig(c));
  EXPECT_EQ(l->getLabelType(), Label::LabelType::TTF);
  EXPECT_TRUE(l->setBMFontFilePath(asset("font.fnt")));
  EXPECT_EQ(l->getContentSize(), Size(4, 16));  // the fixture font has no "H"; "i" advances 4
}

TEST_F(LabelTest, DrawsGlyphsInTheTextColourWithShadow) {
  Label* l = boxes("A");
  l->setAnchorPoint(Vec2::ZERO);
  l->setPosition(10, 10);
  l->setColor(Color3B(255, 0, 0));
  l->enableShadow(Color4B(0, 0, 255, 255), Size(20, 0));
  drawNode(l);
  // "A": box at (1, 4) size 8x10 inside the label, the label at (10, 10).
  EXPECT_EQ(pixel(15, 18), Color4B(255, 0, 0, 255));
  EXPECT_EQ(pixel(35, 18), Color4B(0, 0, 255, 255));  // the shadow, 20 to the right
  EXPECT_EQ(pixel(15, 12), Color4B(0, 0, 0, 0));

  Label* t = Label::createWithTTF("I", kDejaVu, 40);
  t->setAnchorPoint(Vec2::ZERO);
  t->setTextColor(Color4B(0, 255, 0, 255));
  drawNode(t);
  Rect bar = t->getLetterRect(0);
  Color4B mid = pixel(int(bar.getMidX()), int(bar.getMidY()));
  EXPECT_EQ(mid, Color4B(0, 255, 0, 255));
}

TEST_F(LabelTest, LettersColouredOneByOne) {
  Label* l = boxes("ABi");
  l->setAnchorPoint(Vec2::ZERO);
  ASSERT_NE(l->getLetter(0), nullptr);
  l->getLetter(0)->setColor(Color3B(0, 0, 255));
  l->getLetter(1)->setColor(Color3B(0, 0, 255));
  EXPECT_EQ(l->getLetter(3), nullptr);
  EXPECT_EQ(l->getLetter(-1), nullptr);
  EXPECT_EQ(l->getChildrenCount(), 2u);
  EXPECT_EQ(l->getLetter(0)->getPosition(), Vec2(5, 9));  // the centre of the glyph (1, 4, 8, 10)
  drawNode(l);
  EXPECT_EQ(pixel(4, 8), Color4B(0, 0, 255, 255));   // "A"
  EXPECT_EQ(pixel(12, 8), Color4B(0, 0, 255, 255));  // "B" at 8 + 1
  EXPECT_EQ(pixel(19, 8), Color4B(255, 255, 255, 255));  // "i" at 18 + 1, 2 wide

  // Removing the label's children gives every letter back in the text colour.
  l->removeAllChildren();
  l->setString("iA");
  drawNode(l);
  EXPECT_EQ(pixel(6, 8), Color4B(255, 255, 255, 255));
  Sprite* space = boxes("A A")->getLetter(1);
  ASSERT_NE(space, nullptr);
  EXPECT_FALSE(space->isVisible());
}

TEST_F(LabelTest, PurgingCachesKeepsTheAtlasesOfLiveLabels) {
  FontAtlasCache::purgeCachedData();
  RefPtr<Label> kept(boxes("A"));
  boxes("B")->setTTFConfig(TTFConfig(kDejaVu, 20));
  AutoreleasePool::getInstance().clear();  // the second label is gone
  EXPECT_EQ(FontAtlasCache::getAtlasCount(), 2u);
  Director::getInstance()->purgeCachedData();
  EXPECT_EQ(FontAtlasCache::getAtlasCount(), 1u);
  EXPECT_EQ(kept->getContentSize(), Size(10, 16));
  drawNode(kept.get());
}

TEST_F(LabelTest, AFontAskedForAgainGetsTheAtlasTheCacheHolds) {
  FontAtlasCache::purgeCachedData();
  // More sizes than the cache keeps at hand, each asked for twice.
  std::vector<FontAtlas*> first;
  for (int size = 10; size < 30; ++size) first.push_back(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVu, float(size))));
  for (int size = 10; size < 30; ++size)
    EXPECT_EQ(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVu, float(size))), first[size - 10]) << size;
  EXPECT_EQ(FontAtlasCache::getAtlasCount(), 20u);

  // Dropped atlases are made afresh, whichever way they were dropped.
  AutoreleasePool::getInstance().clear();  // only the cache holds them now
  FontAtlasCache::removeUnusedFontAtlases();
  ASSERT_NE(FontAtlasCache::getFontAtlasTTF(TTFConfig(kDejaVu, 10)), nullptr);
  EXPECT_EQ(FontAtlasCache::getAtlasCount(), 1u);
  FontAtlasCache::purgeCachedData();
  RefPtr<Label> label(Label::createWithTTF("Hi", kDejaVu, 10));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(FontAtlasCache::getAtlasCount(), 1u);
  EXPECT_GT(label->getContentSize().width, 0);
  drawNode(label.get());
}
