/*
 * Decodes, saves and uploads pictures, comparing single pixels with known values. The first half
 * works on images in memory: files go in, rows come out from the top as RGB or RGBA, and saved
 * files are loaded again to close the loop. The second half turns images into textures, draws them
 * one texel to a pixel in an offscreen frame and reads the result back. Bad input must return
 * false and leave a log line, and the captures count those lines. Premultiplying is a global
 * switch, so a test that changes it must restore it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/GLTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::asset;

namespace {
RefPtr<Image> load(const std::string& name) {
  RefPtr<Image> image(new Image());
  // The new image already counts one reference and the RefPtr adds another. Giving up the first
  // leaves the RefPtr as sole owner, so the image is freed when it goes, also on the failure path
  // below.
  image->release();
  if (!image->initWithImageFile(asset(name))) return nullptr;
  return image;
}

Color4B rgbaAt(const Image& img, int x, int yFromTop) {
  // The step is 4 bytes with alpha and 3 without: in a 3-wide RGB image (2, 1) starts at (3 + 2) *
  // 3 = 15. Without alpha the result is reported as opaque, so one expected colour type serves
  // both layouts.
  const unsigned char* p = img.getData() + (static_cast<size_t>(yFromTop) * img.getWidth() + x) * (img.hasAlpha() ? 4 : 3);
  return Color4B(p[0], p[1], p[2], img.hasAlpha() ? p[3] : 255);
}

// Each channel, alpha included, may differ by up to tol. JPEG is lossy, so its colours can't be
// compared exactly.
bool near(Color4B a, Color4B b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
         std::abs(a.a - b.a) <= tol;
}

std::string tempPath(const std::string& name) {
  return std::string(::testing::TempDir()) + "render_" + name;
}
}  // namespace

TEST(Image, DecodesPngLayoutsIntoRgbOrRgbaRowsFromTheTop) {
  // The first alpha.png value is worked out from the stored pixel (200, 100, 50, 128): (200 * 128
  // + 127) / 255 gives 100, and the other channels give 50 and 25 in the same way.
  struct Case {
    const char* file;
    int w, h;
    bool alpha;
    int x, y;
    Color4B expected;
  } cases[] = {
      {"quad.png", 4, 4, true, 0, 0, Color4B(255, 0, 0, 255)},        // first row is the top
      {"quad.png", 4, 4, true, 3, 3, Color4B(255, 255, 255, 255)},
      {"quad.png", 4, 4, true, 0, 3, Color4B(0, 0, 255, 255)},
      {"alpha.png", 2, 1, true, 0, 0, Color4B(100, 50, 25, 128)},     // premultiplied while loading
      {"alpha.png", 2, 1, true, 1, 0, Color4B(0, 0, 0, 0)},
      {"rgb.png", 3, 2, false, 2, 1, Color4B(160, 170, 180, 255)},
      {"gray.png", 2, 2, false, 1, 0, Color4B(85, 85, 85, 255)},
      {"palette.png", 2, 1, true, 0, 0, Color4B(255, 0, 0, 255)},
      {"palette.png", 2, 1, true, 1, 0, Color4B(0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    auto img = load(c.file);
    ASSERT_TRUE(img) << c.file;
    EXPECT_EQ(img->getWidth(), c.w) << c.file;
    EXPECT_EQ(img->getHeight(), c.h) << c.file;
    EXPECT_EQ(img->hasAlpha(), c.alpha) << c.file;
    EXPECT_EQ(img->getFileType(), Image::Format::PNG);
    // The length leaves no room for row padding: the 3x2 RGB file must give exactly 18 bytes.
    EXPECT_EQ(img->getDataLen(), size_t(c.w) * c.h * (c.alpha ? 4 : 3));
    EXPECT_EQ(rgbaAt(*img, c.x, c.y), c.expected) << c.file << " at " << c.x << "," << c.y;
  }
}

TEST(Image, SwitchLoadsPngsWithStraightColours) {
  Image::setPNGPremultipliedAlphaEnabled(false);
  auto img = load("alpha.png");
  // Restored straight after the load and before the first assertion, since a failed ASSERT leaves
  // the test and would pass the changed switch on to later ones.
  Image::setPNGPremultipliedAlphaEnabled(true);
  ASSERT_TRUE(img);
  EXPECT_FALSE(img->hasPremultipliedAlpha());
  EXPECT_EQ(rgbaAt(*img, 0, 0), Color4B(200, 100, 50, 128));
  // Straight loading keeps the white under a fully transparent pixel. Premultiplying turns it to
  // zero, and the colour can't be recovered from that.
  EXPECT_EQ(rgbaAt(*img, 1, 0), Color4B(255, 255, 255, 0));
  auto again = load("alpha.png");
  EXPECT_TRUE(again->hasPremultipliedAlpha());
}

// Every colour value under every alpha, in pictures whose pixel counts also leave a remainder
// past any block of pixels and hold opaque runs, must load as (c * a + 127) / 255.
TEST(Image, PremultipliesEveryValueAsTheRoundedProduct) {
  struct Case {
    int w, h;
  } cases[] = {{256, 256}, {7, 3}, {1, 1}, {5, 13}};
  for (const auto& c : cases) {
    std::vector<unsigned char> raw(static_cast<size_t>(c.w) * c.h * 4);
    for (size_t i = 0; i < raw.size() / 4; ++i) {
      // In the 256x256 picture the low byte of the index is the colour and the high byte the
      // alpha, so its 65536 pixels hold each pair once.
      unsigned v = static_cast<unsigned>(i) % 256, a = static_cast<unsigned>(i) / 256 % 256;
      // The small pictures can't cover all pairs, so every third pixel is opaque and the others
      // get scattered alphas: index 1 gives 37, index 2 gives 74.
      if (c.w != 256) a = i % 3 == 0 ? 255 : static_cast<unsigned>(i * 37 % 256);
      raw[i * 4] = static_cast<unsigned char>(v);
      raw[i * 4 + 1] = static_cast<unsigned char>(255 - v);
      // The cast wraps the product to a byte, so 100 becomes 700 and then 188, which gives the
      // third channel a different sequence from the first two.
      raw[i * 4 + 2] = static_cast<unsigned char>(v * 7);
      raw[i * 4 + 3] = static_cast<unsigned char>(a);
    }
    RefPtr<Image> straight(new Image());
    straight->release();
    ASSERT_TRUE(straight->initWithRawData(raw.data(), raw.size(), c.w, c.h, 8));
    std::string path = tempPath("premultiply.png");
    // The file is written with its alpha and the colours unscaled, so the multiplication under
    // test happens in the load that follows.
    ASSERT_TRUE(straight->saveToFile(path, false));
    RefPtr<Image> img(new Image());
    img->release();
    ASSERT_TRUE(img->initWithImageFile(path));
    std::remove(path.c_str());
    ASSERT_TRUE(img->hasPremultipliedAlpha());
    ASSERT_EQ(img->getDataLen(), raw.size());
    const unsigned char* got = img->getData();
    size_t wrong = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
      // Setting the two low bits gives the pixel's alpha byte, as pixels start at multiples of 4:
      // for byte 5 that is byte 7.
      unsigned a = raw[i | 3];
      unsigned want = i % 4 == 3 ? a : (raw[i] * a + 127) / 255;
      // Every mismatch is counted, but only the first five are printed, so a broken routine
      // doesn't flood the output with thousands of lines.
      if (got[i] != want && wrong++ < 5) ADD_FAILURE() << c.w << "x" << c.h << " byte " << i << ": " << int(got[i]) << " != " << want;
    }
    EXPECT_EQ(wrong, 0u) << c.w << "x" << c.h;
  }
}

TEST(Image, DecodesJpegsAsRgb) {
  auto photo = load("photo.jpg");
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->getWidth(), 16);
  EXPECT_FALSE(photo->hasAlpha());
  EXPECT_EQ(photo->getFileType(), Image::Format::JPG);
  EXPECT_TRUE(near(rgbaAt(*photo, 2, 3), Color4B(255, 0, 0, 255), 8));
  EXPECT_TRUE(near(rgbaAt(*photo, 13, 12), Color4B(0, 0, 255, 255), 8));
  auto gray = load("gray.jpg");
  ASSERT_TRUE(gray);
  // A grey JPEG is widened to three equal channels, so 8x8 pixels take 192 bytes.
  EXPECT_EQ(gray->getDataLen(), 8u * 8 * 3);
  EXPECT_TRUE(near(rgbaAt(*gray, 4, 4), Color4B(128, 128, 128, 255), 3));
}

TEST(Image, BadInputFailsWithOneLogLine) {
  const char* files[] = {"missing.png", "truncated.png", "truncated.jpg", "notimage.png"};
  for (const char* f : files) {
    testing_support::LogCapture logs;
    Image img;
    EXPECT_FALSE(img.initWithImageFile(asset(f))) << f;
    EXPECT_EQ(logs.lines().size(), 1u) << f;
    // A truncated file may fail after its header was read, so size and data must be back at zero
    // and not show a half-loaded picture.
    EXPECT_EQ(img.getDataLen(), 0u);
    EXPECT_EQ(img.getWidth(), 0);
  }
  testing_support::LogCapture logs;
  Image img;
  unsigned char px[16] = {};
  EXPECT_FALSE(img.initWithImageData(nullptr, 0));
  EXPECT_FALSE(img.initWithRawData(px, 10, 2, 2, 8));  // fits neither RGBA nor RGB of 2x2
  // The length fits RGBA, so it is the 16 in the last argument that is refused.
  EXPECT_FALSE(img.initWithRawData(px, 16, 2, 2, 16));
  EXPECT_TRUE(img.initWithRawData(px, 12, 2, 2, 8));   // RGB
  EXPECT_FALSE(img.hasAlpha());
  EXPECT_TRUE(img.initWithRawData(px, 16, 2, 2, 8));   // RGBA
  EXPECT_TRUE(img.hasAlpha());
  // One line for each of the three refusals and none for the two that succeed, on an object that
  // had already failed.
  EXPECT_EQ(logs.lines().size(), 3u);
}

TEST(Image, SavesByExtensionAndReadsBack) {
  auto quad = load("quad.png");
  ASSERT_TRUE(quad);
  // The upper-case PNG and the longer jpeg spelling check that the format is chosen from the
  // extension whatever its case or form.
  std::string withAlpha = tempPath("alpha.PNG"), noAlpha = tempPath("rgb.png"), jpeg = tempPath("photo.jpeg");
  EXPECT_TRUE(quad->saveToFile(withAlpha, false));
  EXPECT_TRUE(quad->saveToFile(noAlpha, true));
  EXPECT_TRUE(quad->saveToFile(jpeg));
  Image a, b, c;
  ASSERT_TRUE(a.initWithImageFile(withAlpha));
  ASSERT_TRUE(b.initWithImageFile(noAlpha));
  ASSERT_TRUE(c.initWithImageFile(jpeg));
  EXPECT_TRUE(a.hasAlpha());
  EXPECT_FALSE(b.hasAlpha());
  EXPECT_FALSE(c.hasAlpha());
  EXPECT_EQ(c.getFileType(), Image::Format::JPG);
  EXPECT_EQ(rgbaAt(a, 2, 0), Color4B(0, 255, 0, 255));
  EXPECT_EQ(rgbaAt(b, 0, 3), Color4B(0, 0, 255, 255));
  // The tolerance is wide because the whole 4x4 picture falls inside one 8x8 JPEG block, where
  // sharp colour edges bleed into their neighbours.
  EXPECT_TRUE(near(rgbaAt(c, 3, 3), Color4B(255, 255, 255, 255), 40));

  testing_support::LogCapture logs;
  EXPECT_FALSE(quad->saveToFile(tempPath("picture.bmp")));
  EXPECT_FALSE(quad->saveToFile("/nonexistent-folder/x.png"));
  // An image that was never filled has no pixels to write, so even a good path must fail.
  EXPECT_FALSE(Image().saveToFile(tempPath("empty.png")));
  EXPECT_EQ(logs.lines().size(), 3u);
  std::remove(withAlpha.c_str());
  std::remove(noAlpha.c_str());
  std::remove(jpeg.c_str());
}

// A link where a picture is to be saved is refused, and what it points at stays as it was.
TEST(Image, SavingThroughALinkIsRefused) {
  auto quad = load("quad.png");
  ASSERT_TRUE(quad);
  const std::string target = tempPath("target.txt"), link = tempPath("link.png");
  FILE* f = std::fopen(target.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("keep", f);
  std::fclose(f);
  // A link left by an interrupted run would make symlink fail, as it doesn't replace an existing
  // name.
  std::remove(link.c_str());
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  for (const char* ext : {".png", ".jpg"}) {
    const std::string viaLink = link.substr(0, link.size() - 4) + ext;
    // The first round uses the link made above. The second swaps the four-character ending for
    // .jpg and needs a link of its own, so both writers are tried.
    if (viaLink != link) {
      ASSERT_EQ(::symlink(target.c_str(), viaLink.c_str()), 0);
    }
    testing_support::LogCapture logs;
    EXPECT_FALSE(quad->saveToFile(viaLink));
    EXPECT_TRUE(logs.contains("it is a link"));
    std::remove(viaLink.c_str());
  }
  char text[8] = {};
  f = std::fopen(target.c_str(), "r");
  ASSERT_TRUE(f);
  // One byte less than the buffer is read, so the text stays zero-terminated. Exactly four bytes
  // shows that the target was neither emptied nor extended.
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 4u);
  std::fclose(f);
  EXPECT_STREQ(text, "keep");
  std::remove(target.c_str());
}

namespace {
class TextureTest : public render_test::GLTest {
 protected:
  Renderer renderer;
  void SetUp() override {
    GLTest::SetUp();
    // The base set-up has made the GL context current by now, which the renderer needs before it
    // can create GL objects.
    renderer.initGLView();
  }
  // The quad and the command are locals passed by address, so the renderer must run before this
  // returns. Blending is off by default, so the frame receives the texel itself and not a mix with
  // what was there.
  void draw(Texture2D* t, float x, float y, float w, float h, BlendFunc blend = BlendFunc::DISABLE) {
    auto q = render_test::quadAt(x, y, w, h);
    QuadCommand cmd;
    cmd.init(0, t, GLProgramState::getOrCreateWithGLProgram(t->getGLProgram()), blend, &q, 1, Mat4::IDENTITY, 0);
    renderer.addCommand(&cmd);
    renderer.render();
  }
};
}  // namespace

TEST_F(TextureTest, EveryPixelFormatDrawsItsImage) {
  auto img = load("alpha.png");  // (100, 50, 25, 128) premultiplied, then transparent
  struct Case {
    Texture2D::PixelFormat format;
    Color4B expected;
    int bits;
  } cases[] = {
      {Texture2D::PixelFormat::RGBA8888, Color4B(100, 50, 25, 128), 32},
      {Texture2D::PixelFormat::RGBA4444, Color4B(102, 51, 17, 136), 16},  // 4 bits per channel: x >> 4 * 17
      {Texture2D::PixelFormat::RGB888, Color4B(100, 50, 25, 255), 24},
      {Texture2D::PixelFormat::A8, Color4B(255, 255, 255, 128), 8},       // tinted by the white vertex colour
  };
  for (const auto& c : cases) {
    RefPtr<Texture2D> t(new Texture2D());
    t->release();
    ASSERT_TRUE(t->initWithImage(img.get(), c.format));
    EXPECT_EQ(t->getBitsPerPixel(), c.bits);
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    EXPECT_EQ(t->getContentSize(), Size(2, 1));
    // Without the clear, a draw that did nothing could pass on the pixel left by the previous
    // format.
    glClear(GL_COLOR_BUFFER_BIT);
    draw(t.get(), 0, 0, 2, 1);
    EXPECT_EQ(pixel(0, 0), c.expected) << int(c.format);
  }
}

TEST_F(TextureTest, UpdateWithImageReplacesPixelsOfTheSameSize) {
  auto quad = load("quad.png");
  auto alpha = load("alpha.png");
  RefPtr<Texture2D> t(new Texture2D());
  t->release();
  // The texture holds 16-bit texels while the replacement has four bytes a pixel, so the update
  // must convert to the texture's format. Pure green survives this, since 255 keeps 15 in four
  // bits and widens to 255 again.
  ASSERT_TRUE(t->initWithImage(quad.get(), Texture2D::PixelFormat::RGBA4444));
  unsigned char green[4 * 4 * 4];
  for (int i = 0; i < 16; ++i) green[i * 4] = 0, green[i * 4 + 1] = 255, green[i * 4 + 2] = 0, green[i * 4 + 3] = 255;
  RefPtr<Image> replacement(new Image());
  replacement->release();
  ASSERT_TRUE(replacement->initWithRawData(green, sizeof green, 4, 4, 8, true));
  EXPECT_TRUE(t->updateWithImage(replacement.get()));
  draw(t.get(), 0, 0, 4, 4);
  EXPECT_EQ(pixel(0, 3), Color4B(0, 255, 0, 255));
  EXPECT_EQ(pixel(3, 0), Color4B(0, 255, 0, 255));

  testing_support::LogCapture logs;
  // A 2x1 image can't replace 4x4 texels. Updating never resizes the texture.
  EXPECT_FALSE(t->updateWithImage(alpha.get()));
  EXPECT_FALSE(t->updateWithImage(nullptr));
  EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(TextureTest, RepeatOnNonPowerOfTwoFallsBackToClampWithoutSupport) {
  auto npot = load("npot.png");
  RefPtr<Texture2D> t(new Texture2D());
  t->release();
  ASSERT_TRUE(t->initWithImage(npot.get()));
  auto wrapS = [&] {
    GLint v = 0;
    glBindTexture(GL_TEXTURE_2D, t->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
    // The bind above went straight to GL, so the cache's record of the bound texture is stale and
    // has to be forgotten.
    GLStateCache::invalidate();
    return v;
  };
  Texture2D::TexParams repeat{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  {
    testing_support::LogCapture logs;
    GLStateCache::overrideNPOTSupportForTests(0);
    t->setTexParameters(repeat);
    // The override is global, so it is lifted before the checks and doesn't reach later tests.
    GLStateCache::overrideNPOTSupportForTests(-1);
    EXPECT_EQ(wrapS(), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(logs.count("not a power of two"), 1u);
  }
  {
    testing_support::LogCapture logs;
    GLStateCache::overrideNPOTSupportForTests(1);
    t->setTexParameters(repeat);
    GLStateCache::overrideNPOTSupportForTests(-1);
    EXPECT_EQ(wrapS(), GL_REPEAT);
    EXPECT_EQ(logs.lines().size(), 0u);
  }
}

TEST_F(TextureTest, RejectsImpossibleTextures) {
  testing_support::LogCapture logs;
  Texture2D t;
  EXPECT_FALSE(t.initWithImage(nullptr));
  EXPECT_FALSE(t.initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 0, 4, Size(0, 4)));
  EXPECT_FALSE(t.initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 1 << 20, 4, Size(1 << 20, 4)));
  unsigned char few[4] = {};
  // Four bytes are given where 2x2 RGBA needs 16. Accepting them would let the upload read past
  // the array.
  EXPECT_FALSE(t.initWithData(few, sizeof few, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2)));
  EXPECT_EQ(logs.lines().size(), 4u);
  // Zero is GL's name for no texture, so none of the refused calls left one behind.
  EXPECT_EQ(t.getName(), 0u);
}
