/*
 * Puts sprites drawn by the ZKSpriteShader classes on screen and checks the colour of one pixel
 * against a value worked out by hand. The usual path is show, which places the sprite in the
 * scene, then drawn, which steps a frame and reads the pixel in its middle, then near, which
 * compares. Masks are plain textures, so position and filtering have no say in the result. Sprites
 * share the point (50, 50), so one has to leave the scene before the next is measured.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "framework/shaders/ZKSpriteShaderBlur.h"
#include "framework/shaders/ZKSpriteShaderBlurQuick.h"
#include "framework/shaders/ZKSpriteShaderColorHSL.h"
#include "framework/shaders/ZKSpriteShaderGray.h"
#include "framework/shaders/ZKSpriteShaderHue.h"
#include "framework/shaders/ZKSpriteShaderMosaic.h"
#include "framework/shaders/ZKSpriteShaderMultiply.h"
#include "framework/shaders/ZKSpriteShaderOverlay.h"
#include "framework/shaders/ZKSpriteShaderScreen.h"
#include "tests/framework/FrameworkRenderFixture.h"

using engine::Color4B;
using engine::Vec2;

namespace {

class ZKSpriteShaderTest : public framework_tests::FrameworkRenderFixture {
 protected:
  // Shown at (50, 50), scaled up so a whole block of pixels shows the effect.
  template <class T>
  T* show(T* sprite) {
    // ASSERT macros leave with a bare return, which a function with a result cannot do, so the
    // null case is reported with EXPECT and passed on for the caller to check.
    EXPECT_NE(sprite, nullptr);
    if (sprite == nullptr) return nullptr;
    sprite->setPosition(Vec2(50, 50));
    sprite->setScale(2);
    scene()->addChild(sprite);
    return sprite;
  }
  // Steps a frame first, so that settings changed since the last call are in the pixel. The step
  // also empties the autorelease pool.
  Color4B drawn() {
    stepFrames(1);
    return pixel(50, 50);
  }
  // A 16 x 16 texture of one straight colour, owned by the test.
  engine::Texture2D* plainTexture(const Color4B& c) {
    std::vector<unsigned char> data(16 * 16 * 4);
    for (size_t i = 0; i < data.size(); i += 4) {
      data[i] = c.r;
      data[i + 1] = c.g;
      data[i + 2] = c.b;
      data[i + 3] = c.a;
    }
    auto* texture = new engine::Texture2D();
    texture->initWithData(data.data(), data.size(), engine::Texture2D::PixelFormat::RGBA8888, 16, 16,
                          engine::Size(16, 16));
    // The pool holds the test's reference, so the texture has to be given to a sprite before the
    // next frame is stepped.
    texture->autorelease();
    return texture;
  }
  // Compares the channels one by one and leaves alpha out: with the default tolerance an expected
  // 128 accepts 125 to 131.
  static bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
  }
};

TEST_F(ZKSpriteShaderTest, ProgramsAreBuiltOncePerNameAndUnknownNamesAreNull) {
  ASSERT_TRUE(hasGL());
  auto* a = ZKSpriteShaderHue::create("red.png");
  auto* b = ZKSpriteShaderHue::create("blue.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getGLProgram(), b->getGLProgram());
  EXPECT_EQ(a->getGLProgram(), ZKSpriteShader::getShader("hue"));
  // GL reports -1 for a uniform that the linked program does not have.
  EXPECT_NE(a->getMaskUniform(), -1);
  // Each sprite keeps its own uniforms.
  EXPECT_NE(a->getGLProgramState(), b->getGLProgramState());
  EXPECT_EQ(ZKSpriteShader::getShader("never-added"), nullptr);
  // Asked for through the class before the lookup by name, since a name that was never added gives
  // null.
  engine::GLProgram* gray = ZKSpriteShaderGray::getShader();
  EXPECT_EQ(gray, ZKSpriteShader::getShader("gray"));
  EXPECT_EQ(ZKSpriteShaderHue::create("missing.png"), nullptr);
  // A failed compile returns null and must not leave an entry under its name, which the next
  // lookup checks.
  EXPECT_EQ(ZKSpriteShader::addShader("broken", "void main() { this is not GLSL }"), nullptr);
  EXPECT_EQ(ZKSpriteShader::getShader("broken"), nullptr);
}

TEST_F(ZKSpriteShaderTest, GreyKeepsWhiteAndTurnsRedIntoItsLuma) {
  ASSERT_TRUE(hasGL());
  auto* white = show(ZKSpriteShaderGray::create("white.png"));
  ASSERT_NE(white, nullptr);
  EXPECT_TRUE(white->isGrayEnabled());
  EXPECT_EQ(drawn(), Color4B(255, 255, 255, 255));
  white->removeFromParent();
  show(ZKSpriteShaderGray::create("red.png"));
  // Red weighs 0.299 in the luma: 0.299 x 255 = 76.2. A plain average would give 85, well outside
  // the tolerance of 1.
  EXPECT_TRUE(near(drawn(), Color4B(76, 76, 76, 255), 1));
}

TEST_F(ZKSpriteShaderTest, ScreenMultiplyAndOverlayEachComputeTheirOwnBlend) {
  ASSERT_TRUE(hasGL());
  // Red over a blue mask: screen lightens to magenta, multiply darkens to black.
  struct Case {
    // A factory instead of a ready sprite: sprites made up front would be lost from the
    // autorelease pool when the first case steps a frame.
    ZKSpriteShader* (*make)();
    Color4B expected;
  };
  // Channel by channel, screen is 1 - (1 - a)(1 - b) and multiply is a x b. Overlay goes by the
  // picture's channel: 1 stays 1 and 0 stays 0 whatever the mask holds, so red stays red. With the
  // two inputs exchanged it would come out blue.
  const Case cases[] = {
      {[]() -> ZKSpriteShader* { return ZKSpriteShaderScreen::create("red.png"); }, Color4B(255, 0, 255, 255)},
      {[]() -> ZKSpriteShader* { return ZKSpriteShaderMultiply::create("red.png"); }, Color4B(0, 0, 0, 255)},
      {[]() -> ZKSpriteShader* { return ZKSpriteShaderOverlay::create("red.png"); }, Color4B(255, 0, 0, 255)},
  };
  for (const Case& c : cases) {
    ZKSpriteShader* sprite = c.make();
    ASSERT_NE(sprite, nullptr);
    sprite->setMaskTexture(plainTexture(Color4B(0, 0, 255, 255)));
    show(sprite);
    Color4B got = drawn();
    EXPECT_TRUE(near(got, c.expected)) << int(got.r) << "," << int(got.g) << "," << int(got.b);
    sprite->removeFromParent();
  }
  // The blend reads the picture, the tint applies afterwards: white tinted 64 stays 64.
  auto* overlay = show(ZKSpriteShaderOverlay::create("white.png"));
  // Tinting before the blend would give 2 x 0.25 x 1 = 0.5, about 128, so the order of the two
  // steps is visible here.
  overlay->setColor(engine::Color3B(64, 64, 64));
  overlay->setMaskTexture(plainTexture(Color4B(255, 255, 255, 255)));
  EXPECT_TRUE(near(drawn(), Color4B(64, 64, 64, 255), 3));
}

TEST_F(ZKSpriteShaderTest, HueTakesTheMaskHueUnlessTheMaskIsTransparent) {
  ASSERT_TRUE(hasGL());
  auto* hue = show(ZKSpriteShaderHue::create("blue.png"));
  hue->setMaskTexture(plainTexture(Color4B(255, 0, 0, 255)));
  EXPECT_TRUE(near(drawn(), Color4B(255, 0, 0, 255)));
  hue->setMaskTexture(plainTexture(Color4B(0, 0, 0, 0)));
  EXPECT_TRUE(near(drawn(), Color4B(0, 0, 255, 255)));
  // Without a mask the picture is its own mask.
  hue->setMaskTexture(nullptr);
  EXPECT_TRUE(near(drawn(), Color4B(0, 0, 255, 255)));
}

TEST_F(ZKSpriteShaderTest, ColorHslRecoloursWithTheMaskColour) {
  ASSERT_TRUE(hasGL());
  auto* s = show(ZKSpriteShaderColorHSL::create("red.png"));
  ASSERT_NE(s, nullptr);
  s->setMaskColor(engine::Color3B(0, 0, 255));
  // Hue of blue, full saturation, lightness 0.5 x 0.5.
  EXPECT_TRUE(near(drawn(), Color4B(0, 0, 128, 255)));
  // Doubling brings the lightness from 0.25 back to 0.5, where a fully saturated blue reaches 255;
  // at 0.25 its peak is half of that.
  s->setLuminosityScale(2);
  EXPECT_TRUE(near(drawn(), Color4B(0, 0, 255, 255)));
}

TEST_F(ZKSpriteShaderTest, BlursAndMosaicKeepAPlainPictureAndIgnoreBadSettings) {
  ASSERT_TRUE(hasGL());
  auto* blur = ZKSpriteShaderBlur::create("red.png");
  ASSERT_NE(blur, nullptr);
  // Both values are refused and the old ones stay. The 2 and 1.5 accepted below are smaller than 5
  // and 3, so those are starting values and not lower limits.
  blur->setBlurRadius(0);
  blur->setBlurSampleNum(1);
  EXPECT_FLOAT_EQ(blur->getBlurRadius(), 5.0f);
  EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 3.0f);
  blur->setBlurRadius(2);
  blur->setBlurSampleNum(1.5f);
  EXPECT_FLOAT_EQ(blur->getBlurRadius(), 2.0f);
  EXPECT_FLOAT_EQ(blur->getBlurSampleNum(), 1.5f);
  auto* mosaic = ZKSpriteShaderMosaic::create("red.png");
  ASSERT_NE(mosaic, nullptr);
  mosaic->setMosaic(0);
  EXPECT_FLOAT_EQ(mosaic->getMosaic(), 12.0f);
  mosaic->setMosaic(4);
  ZKSpriteShader* sprites[] = {blur, ZKSpriteShaderBlurQuick::create("red.png"), mosaic};
  for (ZKSpriteShader* s : sprites) s->retain();  // frames empty the autorelease pool
  for (ZKSpriteShader* s : sprites) {
    ASSERT_NE(s, nullptr);
    show(s);
    // The middle of a plain picture averages only red; the loops compile and end.
    EXPECT_TRUE(near(drawn(), Color4B(255, 0, 0, 255), 2)) << s->getGLProgram();
    s->removeFromParent();
  }
  // Gives back the references taken before the loop, now that the sprites have left the scene.
  for (ZKSpriteShader* s : sprites) s->release();
}

}  // namespace
