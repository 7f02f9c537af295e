// Pixel functions: range-checked reads and writes on RGBA and RGB pictures, colour
// comparison, premultiplying both ways, and the scan-line flood fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "framework/pixels/ZKGraphics.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using engine::Color4B;
using engine::Image;

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
// Differs from black by 12 in each of three channels, 36 in all, which is exactly the tolerance of
// the fill case that treats it as a boundary.
constexpr Color4B kDarkGrey{12, 12, 12, 255};

// The pointer takes its own reference first, then the one from new is given up, which leaves the
// pointer as sole owner. In the opposite order the image would be destroyed before it could be
// wrapped.
engine::RefPtr<Image> adopt(Image* image) {
  engine::RefPtr<Image> p(image);
  image->release();
  return p;
}

// A picture drawn from rows of characters (first row first): '.' white, '#' black, 'g' dark grey.
engine::RefPtr<Image> imageFromMap(const std::vector<std::string>& rows, bool rgba = true) {
  // The width comes from the first row, so there must be at least one row and all rows must be
  // equally long.
  int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  int bpp = rgba ? 4 : 3;
  std::vector<unsigned char> data(static_cast<size_t>(w) * h * bpp);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Color4B c = rows[y][x] == '#' ? kBlack : rows[y][x] == 'g' ? kDarkGrey : kWhite;
      // Rows are packed without padding. In an 8-wide RGBA picture, pixel (3, 1) starts at (1 * 8
      // + 3) * 4 = 44.
      unsigned char* p = &data[(static_cast<size_t>(y) * w + x) * bpp];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      if (rgba) p[3] = c.a;
    }
  }
  auto image = adopt(new Image());
  // Width, height and bit depth are the same for both layouts, so only the data length tells them
  // apart: 8 x 6 gives 192 bytes for RGBA and 144 for RGB. EXPECT is used because ASSERT cannot
  // stand in a function that returns a value.
  EXPECT_TRUE(image->initWithRawData(data.data(), data.size(), w, h, 8));
  return image;
}

// The picture back as characters: 'R' red, '.' white, '#' black, 'g' grey, '?' other.
std::vector<std::string> mapOf(const Image* image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image->getHeight(); ++y) {
    std::string row;
    for (int x = 0; x < image->getWidth(); ++x) {
      Color4B c = ZKGraphics::getImagePointColor(image, x, y);
      // Alpha is forced opaque so that the comparison rests on colour alone.
      c.a = 255;
      row += c == kRed ? 'R' : c == kWhite ? '.' : c == kBlack ? '#' : c == kDarkGrey ? 'g' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

engine::RefPtr<Image> onePixel(const Color4B& c) {
  unsigned char data[4] = {c.r, c.g, c.b, c.a};
  auto image = adopt(new Image());
  EXPECT_TRUE(image->initWithRawData(data, 4, 1, 1, 8));
  return image;
}

}  // namespace

TEST(ZKGraphicsFill, TenByTenWhiteFillsTheInnerSquare) {
  auto image = imageFromMap(std::vector<std::string>(10, std::string(10, '.')));
  ZKGraphics::fillColor(image.get(), engine::Vec2(5, 5), kRed, kBlack, 0);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // A start inside the picture leaves the outermost ring of pixels unpainted. The table below
      // shows the exception: a start on the first or last row paints that row too, though still
      // not its end columns.
      bool ring = x == 0 || y == 0 || x == 9 || y == 9;
      EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), x, y), ring ? kWhite : kRed) << x << "," << y;
    }
  }
}

// One fill to try. Start is x, y with y counted from the first row down, and expected must have
// the same shape as picture, since the two are compared row by row.
struct FillCase {
  const char* name;
  std::vector<std::string> picture;
  engine::Vec2 start;
  std::vector<Color4B> boundaries;
  int tolerance;
  std::vector<std::string> expected;
};

class ZKGraphicsFillTable : public testing::TestWithParam<FillCase> {};

TEST_P(ZKGraphicsFillTable, PaintsTheRegionItReaches) {
  const FillCase& c = GetParam();
  // Both layouts run through each case, because the step between pixels differs (4 or 3 bytes).
  // The picture is built anew each time since the fill changes it in place.
  for (bool rgba : {true, false}) {
    auto image = imageFromMap(c.picture, rgba);
    ZKGraphics::fillColor(image.get(), c.start, kRed, c.boundaries, c.tolerance);
    EXPECT_EQ(mapOf(image.get()), c.expected) << (rgba ? "RGBA" : "RGB");
  }
}

// The expected maps follow from the unpainted ring. In the first case the wall fills column 3 from
// row 1 to 4 and rows 0 and 5 are never painted, so the fill cannot get round it and takes columns
// 4 to 6 only. Opening row 3 lets it reach columns 1 and 2. A start of (-5, 50) in a 6 x 4 picture
// is clamped to (0, 3).
INSTANTIATE_TEST_SUITE_P(
    Cases, ZKGraphicsFillTable,
    testing::Values(
        FillCase{"WallStopsTheFill",
                 {"........", "...#....", "...#....", "...#....", "...#....", "........"},
                 {6, 2},
                 {kBlack},
                 0,
                 {"........", "...#RRR.", "...#RRR.", "...#RRR.", "...#RRR.", "........"}},
        FillCase{"GapInTheWallLetsItThrough",
                 {"........", "...#....", "...#....", "........", "...#....", "........"},
                 {6, 2},
                 {kBlack},
                 0,
                 {"........", ".RR#RRR.", ".RR#RRR.", ".RRRRRR.", ".RR#RRR.", "........"}},
        FillCase{"StartOnTheFirstRowPaintsIt",
                 {"......", "......", "......", "......"},
                 {2, 0},
                 {kBlack},
                 0,
                 {".RRRR.", ".RRRR.", ".RRRR.", "......"}},
        FillCase{"StartOutsideIsClampedOntoTheLastRowAndColumnZero",
                 {"......", "......", "......", "......"},
                 {-5, 50},
                 {kBlack},
                 0,
                 {"......", ".RRRR.", ".RRRR.", ".RRRR."}},
        FillCase{"NearColourIsNoBoundaryWithoutTolerance",
                 {"......", "..g...", "..g...", "......"},
                 {4, 1},
                 {kBlack},
                 0,
                 {"......", ".RRRR.", ".RRRR.", "......"}},
        FillCase{"NearColourIsABoundaryWithinTolerance",
                 {"......", "..g...", "..g...", "......"},
                 {4, 1},
                 {kBlack},
                 36,
                 {"......", "..gRR.", "..gRR.", "......"}},
        FillCase{"StartOnABoundaryPaintsLeftOfIt",
                 {"......", "...#..", "...#..", "......"},
                 {3, 1},
                 {kBlack},
                 0,
                 {"......", ".RR#..", ".RR#..", "......"}},
        FillCase{"AnyOfSeveralBoundaries",
                 {"........", "..#..g..", "..#..g..", "........"},
                 {3, 1},
                 {kBlack, kDarkGrey},
                 0,
                 {"........", "..#RRg..", "..#RRg..", "........"}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(ZKGraphicsFill, AFillColourTheImageCannotHoldStillEnds) {
  // An RGB picture keeps alpha 255, so a half-transparent fill reads back as its opaque self.
  auto image = imageFromMap(std::vector<std::string>(6, std::string(6, '.')), false);
  // A painted pixel reads back with alpha 255 and so never equals the requested colour with alpha
  // 128. The fill must not depend on that match to know where it has been, or it would not end.
  ZKGraphics::fillColor(image.get(), engine::Vec2(3, 3), Color4B(255, 0, 0, 128), kBlack, 0);
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 3, 3), kRed);
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 0, 3), kWhite);
}

TEST(ZKGraphicsFill, NullImageDoesNothing) {
  testing_support::LogCapture log;
  ZKGraphics::fillColor(nullptr, engine::Vec2(1, 1), kRed, kBlack, 0);
  EXPECT_TRUE(log.contains("fillColor"));
}

// One comparison: color against each entry of list, with tolerance as the largest accepted
// difference.
struct CompareCase {
  Color4B color;
  std::vector<Color4B> list;
  int tolerance;
  bool expected;
};

TEST(ZKGraphicsCompare, ToleranceIsTheSumOfChannelDifferences) {
  // The four channel differences, alpha included, are added up and the limit itself still counts
  // as equal: a difference of 1 in each channel passes at 4 and fails at 3. The largest possible
  // sum is 4 * 255 = 1020. An empty list matches nothing, whatever the tolerance.
  const std::vector<CompareCase> cases = {
      {{10, 20, 30, 40}, {{10, 20, 30, 40}}, 0, true},
      {{10, 20, 30, 40}, {{11, 20, 30, 40}}, 0, false},
      {{10, 20, 30, 40}, {{11, 21, 31, 41}}, 4, true},
      {{10, 20, 30, 40}, {{11, 21, 31, 41}}, 3, false},
      {{10, 20, 30, 40}, {{9, 19, 29, 39}}, 4, true},   // differences count either way
      {{0, 0, 0, 0}, {{255, 255, 255, 255}}, 1020, true},
      {{0, 0, 0, 0}, {{255, 255, 255, 255}}, 1019, false},
      {{10, 20, 30, 40}, {{0, 0, 0, 0}, {10, 20, 30, 42}}, 2, true},  // any colour of the list
      {{10, 20, 30, 40}, {}, 1000, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(ZKGraphics::ccc4BEqual(cases[i].color, cases[i].list, cases[i].tolerance), cases[i].expected)
        << "case " << i;
  }
}

TEST(ZKGraphicsAlpha, StraighteningAndPremultiplyingOnePixel) {
  struct Case {
    Color4B in, unblended, blended;
  };
  // Results are cut down to whole numbers, not rounded. For 100 with alpha 200, unblending gives
  // 100 * 255 / 200 = 127.5, so 127, and blending gives 100 * 200 / 255 = 78.4, so 78. Alpha
  // itself is not changed by either.
  const std::vector<Case> cases = {
      {{100, 50, 0, 200}, {127, 63, 0, 200}, {78, 39, 0, 200}},
      {{250, 10, 5, 100}, {255, 25, 12, 100}, {98, 3, 1, 100}},  // above alpha: held at 255
      {{30, 40, 50, 0}, {30, 40, 50, 0}, {0, 0, 0, 0}},           // alpha 0 left alone by unblend
      {{200, 100, 7, 255}, {200, 100, 7, 255}, {200, 100, 7, 255}},
      {{1, 1, 1, 1}, {255, 255, 255, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    auto a = onePixel(c.in);
    ZKGraphics::unblendAlpha(a.get());
    EXPECT_EQ(ZKGraphics::getImagePointColor(a.get(), 0, 0), c.unblended);
    // A fresh pixel, because unblendAlpha has already altered the first one in place.
    auto b = onePixel(c.in);
    ZKGraphics::blendAlpha(b.get());
    EXPECT_EQ(ZKGraphics::getImagePointColor(b.get(), 0, 0), c.blended);
  }
}

TEST(ZKGraphicsAlpha, RGBPicturesAreLeftAsTheyAre) {
  // Three bytes for one pixel make an RGB picture, which has no alpha to scale by; reading it
  // reports alpha 255.
  unsigned char data[3] = {100, 50, 25};
  auto image = adopt(new Image());
  ASSERT_TRUE(image->initWithRawData(data, 3, 1, 1, 8));
  ZKGraphics::unblendAlpha(image.get());
  ZKGraphics::blendAlpha(image.get());
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 0, 0), Color4B(100, 50, 25, 255));
}

TEST(ZKGraphicsPixels, ReadsAndWritesOutsideThePictureAreRefused) {
  testing_support::LogCapture log;
  auto image = imageFromMap({"...", "..."});  // 3 x 2
  const std::vector<unsigned char> before(image->getData(), image->getData() + image->getDataLen());
  struct Point {
    int x, y;
  };
  // Each side is overstepped by one, then a corner. Checking the buffer length alone would not be
  // enough: in this 3-wide picture (3, 0) works out to the same offset as (0, 1), which is valid
  // memory but the wrong pixel.
  for (Point p : std::vector<Point>{{3, 0}, {0, 2}, {-1, 0}, {0, -1}, {3, 2}}) {
    // Starts with non-zero values so that the check below proves a refused read clears the output
    // instead of leaving it alone.
    Color4B out(1, 2, 3, 4);
    EXPECT_FALSE(ZKGraphics::getPointColor(image.get(), p.x, p.y, out)) << p.x << "," << p.y;
    EXPECT_EQ(out, Color4B(0, 0, 0, 0));
    EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), p.x, p.y), Color4B(0, 0, 0, 0));
    EXPECT_FALSE(ZKGraphics::setPointColor(image.get(), p.x, p.y, kRed));
  }
  EXPECT_EQ(std::vector<unsigned char>(image->getData(), image->getData() + image->getDataLen()), before);
  EXPECT_TRUE(log.contains("(3, 0) outside the 3 x 2 image"));
  EXPECT_EQ(ZKGraphics::getImagePointColor(nullptr, 0, 0), Color4B(0, 0, 0, 0));

  // The corners themselves are inside.
  EXPECT_TRUE(ZKGraphics::setImagePointColor(image.get(), 2, 0, kRed));
  EXPECT_TRUE(ZKGraphics::setImagePointColor(image.get(), 0, 1, kBlack));
  EXPECT_EQ(mapOf(image.get()), (std::vector<std::string>{"..R", "#.."}));
}

TEST(ZKGraphicsPixels, RGBPixelsAreThreeBytes) {
  auto image = imageFromMap({"...", "..."}, false);
  ASSERT_FALSE(image->hasAlpha());
  EXPECT_TRUE(ZKGraphics::setImagePointColor(image.get(), 1, 0, Color4B(1, 2, 3, 4)));
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 1, 0), Color4B(1, 2, 3, 255));
  // The neighbours are untouched: the write did not spill a fourth byte.
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 0, 0), kWhite);
  // Pixel (1, 0) occupies bytes 3 to 5, so a fourth byte would land on byte 6, the red channel of
  // this neighbour, and turn it from 255 to 4.
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 2, 0), kWhite);
  EXPECT_EQ(ZKGraphics::getImagePointColor(image.get(), 2, 1), kWhite);
}

TEST(ZKGraphicsPixels, DecodedJPEGReadsAsRGB) {
  testing_support::TempFolder folder;
  unsigned char data[2 * 2 * 3];
  // All four pixels get the same blue, so the compression has no neighbouring colours to mix.
  for (int i = 0; i < 4; ++i) {
    data[i * 3] = 0;
    data[i * 3 + 1] = 0;
    data[i * 3 + 2] = 255;
  }
  auto source = adopt(new Image());
  ASSERT_TRUE(source->initWithRawData(data, sizeof data, 2, 2, 8));
  ASSERT_TRUE(source->saveToFile(folder.file("blue.jpg")));
  auto jpeg = adopt(new Image());
  ASSERT_TRUE(jpeg->initWithImageFile(folder.file("blue.jpg")));
  ASSERT_FALSE(jpeg->hasAlpha());
  Color4B c = ZKGraphics::getImagePointColor(jpeg.get(), 1, 1);
  // JPEG is lossy, so the colour is checked within a margin; alpha is exact because the format has
  // none and the read fills in 255.
  EXPECT_LT(c.r, 16);
  EXPECT_GT(c.b, 239);
  EXPECT_EQ(c.a, 255);
  // The last pixel of the last row is read from inside the three-byte data.
  EXPECT_TRUE(ZKGraphics::getPointColor(jpeg.get(), 1, 1, c));
  EXPECT_FALSE(ZKGraphics::getPointColor(jpeg.get(), 2, 1, c));
}
