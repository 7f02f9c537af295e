/*
 * Builds atlases from an asset file or inline text and compares the pages and regions read with
 * hand-worked pixel numbers and texture coordinates. Coordinates are fractions of the page size,
 * so a test whose text gives no size calls setPageSize() before it expects useful ones. The page
 * and region pointers come from the atlas and are used while the local atlas is alive. Malformed
 * text is checked from the other side: a null atlas plus a reason in the error string.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Bone.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine::skeleton;
using skeleton_test::assetPath;

TEST(SkeletonAtlas, ReadsPagesAndRegionsOfTheExportedFormat) {
  std::string error;
  auto atlas = Atlas::createFromFile(assetPath("chain.atlas"), &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->getPages().size(), 1u);
  const AtlasPage& page = *atlas->getPages()[0];
  EXPECT_EQ(page.name, "chain.png");
  // The page path is the page name placed in the folder of the atlas file, not the bare name from
  // the text.
  EXPECT_EQ(page.path, assetPath("chain.png"));
  EXPECT_EQ(page.width, 64);
  EXPECT_EQ(page.format, "RGBA8888");
  EXPECT_EQ(page.minFilter, AtlasPage::Filter::Linear);
  ASSERT_EQ(atlas->getRegions().size(), 3u);

  const AtlasRegion* green = atlas->findRegion("green");
  ASSERT_TRUE(green);
  EXPECT_EQ(green->page, &page);
  // On the 64-pixel page u runs from 16/64 to 32/64, and v ends at 16/64.
  EXPECT_FLOAT_EQ(green->u, 0.25f);
  EXPECT_FLOAT_EQ(green->u2, 0.5f);
  EXPECT_FLOAT_EQ(green->v2, 0.25f);

  // Rotated: 16 x 8 unrotated, so it covers 8 x 16 pixels of the page.
  const AtlasRegion* blue = atlas->findRegion("blue");
  ASSERT_TRUE(blue);
  EXPECT_EQ(blue->degrees, 90);
  // The unrotated width of 16 lies along the page's y axis, so the right edge is 32 + 8 = 40 and
  // the bottom edge is 16.
  EXPECT_FLOAT_EQ(blue->u2, 40.0f / 64);
  EXPECT_FLOAT_EQ(blue->v2, 16.0f / 64);
  // The original size is that of the image before its empty border was trimmed: 20 wide here
  // against 16 packed.
  EXPECT_EQ(blue->originalWidth, 20);
  EXPECT_EQ(blue->offsetY, 1);
  EXPECT_EQ(atlas->findRegion("none"), nullptr);
}

TEST(SkeletonAtlas, ReadsTheNewerFormatAndSeveralPages) {
  // The blank line after "nine" ends the first page. That is what makes "two.png" a page name and
  // not another region.
  const char* text =
      "one.png\n"
      "\tsize: 100,50\n"
      "\tfilter: Nearest, Nearest\n"
      "\trepeat: xy\n"
      "\tpma: true\n"
      "a\n"
      "\tbounds: 10, 20, 30, 40\n"
      "\toffsets: 1, 2, 33, 44\n"
      "\trotate: 90\n"
      "nine\n"
      "\tbounds: 0,0,5,5\n"
      "\tsplit: 1, 2, 3, 4\n"
      "\tpad: -1, -1, 2, 2\n"
      "\n"
      "two.png\n"
      "b\n"
      "\tbounds: 0, 0, 8, 8\n";
  std::string error;
  auto atlas = Atlas::createFromText(text, "img/", &error);
  ASSERT_TRUE(atlas) << error;
  ASSERT_EQ(atlas->getPages().size(), 2u);
  const AtlasPage& one = *atlas->getPages()[0];
  EXPECT_EQ(one.path, "img/one.png");
  EXPECT_TRUE(one.premultipliedAlpha);
  EXPECT_EQ(one.minFilter, AtlasPage::Filter::Nearest);
  EXPECT_EQ(one.wrapU, AtlasPage::Wrap::Repeat);
  EXPECT_EQ(one.wrapV, AtlasPage::Wrap::Repeat);
  const AtlasRegion* a = atlas->findRegion("a");
  ASSERT_TRUE(a);
  // "bounds" packs x, y, width and height into one line, and the last two numbers of "offsets" are
  // the original size, hence 40 and 44.
  EXPECT_EQ(a->x, 10);
  EXPECT_EQ(a->height, 40);
  EXPECT_EQ(a->originalHeight, 44);
  EXPECT_EQ(a->degrees, 90);
  const AtlasRegion* nine = atlas->findRegion("nine");
  ASSERT_TRUE(nine && nine->hasSplits && nine->hasPads);
  EXPECT_EQ(nine->splits[3], 4);
  EXPECT_EQ(nine->pads[0], -1);
  // The second page gives no size: its coordinates wait for the texture's size.
  const AtlasRegion* b = atlas->findRegion("b");
  EXPECT_EQ(b->page, atlas->getPages()[1].get());
  EXPECT_EQ(b->u2, 0);
  // Setting the size works out the coordinates of regions already read: 8/16 = 0.5 across and 8/32
  // = 0.25 down.
  atlas->setPageSize(*atlas->getPages()[1], 16, 32);
  EXPECT_FLOAT_EQ(b->u2, 0.5f);
  EXPECT_FLOAT_EQ(b->v2, 0.25f);
}

// The one-region atlas that is generated in memory to show any image in a slot,
// with decimals, no page size and (flipped) a negative original height.
TEST(SkeletonAtlas, GeneratedOneRegionTextWithFlip) {
  auto text = [](bool flip) {
    // The text opens with a blank line, which has to be skipped before the page name.
    std::string t =
        "\n_slotTextureKey_\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nzkattachment\n"
        "  rotate: false\n  xy: 0, 0\n  size: 64.000000, 32.000000\n";
    t += flip ? "  orig: 64.000000, -32.000000\n  offset: 0, -32.000000\n" : "  orig: 64.000000, 32.000000\n  offset: 0, 0\n";
    t += "  index: -1\n";
    return t;
  };
  for (bool flip : {false, true}) {
    std::string error;
    auto atlas = Atlas::createFromText(text(flip), "", &error);
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(atlas->getPages()[0]->path, "_slotTextureKey_");
    AtlasRegion* region = atlas->findRegion("zkattachment");
    ASSERT_TRUE(region);
    EXPECT_EQ(region->originalHeight, flip ? -32 : 32);
    // The region fills the page, so with this size its v runs from 0 to 32/32 = 1, the values
    // expected below.
    atlas->setPageSize(*atlas->getPages()[0], 64, 32);

    RegionAttachment attachment("zkattachment");
    attachment.setRegion(region);
    attachment.width = 64;
    attachment.height = 32;
    // The corners are worked out from the region and the size, so this call comes after both are
    // set.
    attachment.updateOffset();
    // Corners bottom-left, top-left, top-right, bottom-right: the image's bottom row (v = 1)
    // sits at the bottom normally and at the top when flipped.
    const float* o = attachment.getOffset();
    float uv[8];
    attachment.computeUVs(uv);
    // Offsets are x, y pairs around the centre: 64 / 2 gives 32 and 32 / 2 gives 16. The negative
    // original height changes the sign of y only, while the texture coordinates stay the same, and
    // that turns the picture over.
    EXPECT_FLOAT_EQ(o[0], -32);
    EXPECT_FLOAT_EQ(o[1], flip ? 16 : -16);
    EXPECT_FLOAT_EQ(o[3], flip ? -16 : 16);
    EXPECT_FLOAT_EQ(uv[1], 1);
    EXPECT_FLOAT_EQ(uv[3], 0);
  }
}

TEST(SkeletonAtlas, BadTextGivesNullAndAReason) {
  // The reason is a fragment looked for inside the error, so the rest of the message may change
  // freely. The number cases cover a word, too few values, a value beyond float range (1e40) and
  // nan.
  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "no page"},
      {"\n\n  \n", "no page"},
      {"p.png\nsize: wide, 10\n", "bad page size"},
      {"p.png\nr\n  xy: 1\n", "bad value for \"xy\""},
      {"p.png\nr\n  size: 1e40, 2\n", "bad value for \"size\""},
      {"p.png\nr\n  rotate: 45\n", "multiple of 90"},
      {"p.png\nr\n  split: 1, 2, 3\n", "bad value for \"split\""},
      {"p.png\nr\n  index: nan\n", "bad value for \"index\""},
  };
  for (auto& c : cases) {
    std::string error;
    EXPECT_EQ(Atlas::createFromText(c.text, "", &error), nullptr) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  EXPECT_EQ(Atlas::createFromFile(assetPath("missing.atlas"), &error), nullptr);
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

TEST(SkeletonAtlas, RotatedRegionMapsItsCornersTurned) {
  auto atlas = Atlas::createFromText("p.png\nsize: 100, 100\nr\n  rotate: true\n  xy: 10, 20\n  size: 40, 20\n", "");
  ASSERT_TRUE(atlas);
  const AtlasRegion& r = *atlas->findRegion("r");
  // On the page the region covers x 10..30, y 20..60; the image's top-left corner lands at the
  // page rectangle's bottom-left.
  float u, v;
  // mapUV() takes fractions of the upright image, with (0, 0) at its top-left. The image's width
  // of 40 runs up the page, so going from x = 0 to 1 moves v from 60/100 to 20/100 and leaves u at
  // 10/100.
  r.mapUV(0, 0, u, v);
  EXPECT_FLOAT_EQ(u, 0.1f);
  EXPECT_FLOAT_EQ(v, 0.6f);
  r.mapUV(1, 0, u, v);
  EXPECT_FLOAT_EQ(u, 0.1f);
  EXPECT_FLOAT_EQ(v, 0.2f);
  // Going down the image moves right on the page: its height of 20 takes u from 10/100 to 30/100.
  r.mapUV(1, 1, u, v);
  EXPECT_FLOAT_EQ(u, 0.3f);
  EXPECT_FLOAT_EQ(v, 0.2f);
}
