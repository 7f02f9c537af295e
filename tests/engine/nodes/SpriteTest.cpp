/*
 * Draws sprites into a small GL frame and compares single pixels with the expected colours,
 * covering placement, flipping, atlas frames, colour cascading, draw order, batching, blending and
 * custom shaders. A test adds sprites to the fixture's scene, calls frame() to render, and then
 * reads the result with pixel(), where y grows upwards. Changes to a sprite show up in the pixels
 * after the next frame(), so each check follows a fresh one. Failure cases also count log lines
 * through LogCapture.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::renderAsset;

namespace {
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255), kYellow(255, 255, 0, 255);

class SpriteTest : public render_test::NodeRenderFixture {
 protected:
  // quad.png (4x4: red | green over blue | white) centred at (100, 100): pixels 98..101.
  Sprite* addQuad(Node* parent = nullptr) {
    Sprite* s = Sprite::create(renderAsset("quad.png"));
    EXPECT_NE(s, nullptr);
    s->setPosition(100, 100);
    (parent ? parent : scene())->addChild(s);
    return s;
  }
  // A texture-less sprite: a w x h rectangle in its colour at (x, y) (anchor bottom-left).
  Sprite* addBox(float x, float y, float w, float h, Color3B color, Node* parent = nullptr) {
    // Without a texture there is no picture to take a size from, so the texture rectangle supplies
    // it. With the anchor at the bottom-left, (x, y) is the first pixel covered.
    Sprite* s = Sprite::create();
    s->setTextureRect(Rect(0, 0, w, h));
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(x, y);
    s->setColor(color);
    (parent ? parent : scene())->addChild(s);
    return s;
  }
};
}  // namespace

TEST_F(SpriteTest, DrawsItsPictureUprightAtItsPosition) {
  Sprite* s = addQuad();
  EXPECT_EQ(s->getContentSize(), Size(4, 4));
  frame();
  EXPECT_EQ(pixel(98, 101), kRed);
  EXPECT_EQ(pixel(101, 101), kGreen);
  EXPECT_EQ(pixel(98, 98), kBlue);
  EXPECT_EQ(pixel(101, 98), kWhite);
  // The next three pixels lie just outside the 98..101 square, so a picture that is one pixel too
  // large or shifted is noticed as well.
  EXPECT_EQ(pixel(97, 98), kBlack);
  EXPECT_EQ(pixel(102, 101), kBlack);
  EXPECT_EQ(pixel(100, 102), kBlack);
}

TEST_F(SpriteTest, FlipsMirrorThePicture) {
  struct Case {
    bool x, y;
    Color4B topLeft, bottomRight;
  } cases[] = {{true, false, kGreen, kBlue}, {false, true, kBlue, kGreen}, {true, true, kWhite, kRed}};
  Sprite* s = addQuad();
  for (const auto& c : cases) {
    // Both flags are set for every case, so no flip carries over from the previous one. Two
    // opposite corners tell the flips apart: mirroring x puts green at the top left and blue at
    // the bottom right.
    s->setFlippedX(c.x);
    s->setFlippedY(c.y);
    frame();
    EXPECT_EQ(pixel(98, 101), c.topLeft) << c.x << c.y;
    EXPECT_EQ(pixel(101, 98), c.bottomRight) << c.x << c.y;
  }
}

TEST_F(SpriteTest, AtlasFramesDrawTurnedAndTrimmedPicturesInPlace) {
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderAsset("atlas2.plist")));
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderAsset("atlas3.plist")));
  for (const char* name : {"wide.png", "f3_wide.png"}) {
    // The 4x2 picture stored a quarter turned: top row red red green green, bottom blue blue white white.
    Sprite* wide = Sprite::createWithSpriteFrameName(name);
    ASSERT_NE(wide, nullptr);
    // The content size is that of the upright picture, 4x2, although the frame is stored turned in
    // the atlas. At (20, 30) it covers x 20..23 and y 30..31.
    EXPECT_EQ(wide->getContentSize(), Size(4, 2));
    wide->setAnchorPoint(Vec2(0, 0));
    wide->setPosition(20, 30);
    scene()->addChild(wide);
    frame();
    EXPECT_EQ(pixel(20, 31), kRed) << name;
    EXPECT_EQ(pixel(23, 31), kGreen) << name;
    EXPECT_EQ(pixel(21, 30), kBlue) << name;
    EXPECT_EQ(pixel(23, 30), kWhite) << name;
    // Both names draw at the same spot, so the first sprite has to go or it could stand in for a
    // second one that fails to draw.
    wide->removeFromParent();
  }
  // 2x2 yellow, trimmed out of a 4x4 picture with its centre moved by (1, 1): the top-right quarter.
  Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
  ASSERT_NE(trimmed, nullptr);
  // The size is the untrimmed 4x4, which covers 98..101 around (100, 100). The offset moves the
  // centre of the 2x2 part to (101, 101), so yellow fills 100..101 and the trimmed border stays
  // black.
  EXPECT_EQ(trimmed->getContentSize(), Size(4, 4));
  trimmed->setPosition(100, 100);
  scene()->addChild(trimmed);
  frame();
  EXPECT_EQ(pixel(100, 100), kYellow);
  EXPECT_EQ(pixel(101, 101), kYellow);
  EXPECT_EQ(pixel(99, 100), kBlack);
  EXPECT_EQ(pixel(100, 99), kBlack);
}

TEST_F(SpriteTest, OpacityAndColourCascadeToChildren) {
  Node* parent = Node::create();
  scene()->addChild(parent);
  Sprite* box = addBox(10, 10, 10, 10, Color3B::WHITE, parent);
  struct Case {
    bool cascadeOpacity, cascadeColor;
    uint8_t parentOpacity;
    Color3B parentColor, childColor;
    Color4B expected;
  } cases[] = {
      {false, false, 128, Color3B(255, 0, 0), Color3B::WHITE, kWhite},
      {true, false, 128, Color3B(255, 0, 0), Color3B::WHITE, Color4B(128, 128, 128, 255)},
      {false, true, 255, Color3B(255, 128, 0), Color3B::WHITE, Color4B(255, 128, 0, 255)},
      {true, true, 51, Color3B(255, 128, 0), Color3B(0, 255, 255), Color4B(0, 25, 0, 255)},
  };
  // All parent settings are rewritten for each case, so the cases do not build on each other. In
  // the last one the colours multiply to (0, 128, 0), and opacity 51 of 255 scales 128 to 25.6,
  // expected as 25.
  for (const auto& c : cases) {
    parent->setCascadeOpacityEnabled(c.cascadeOpacity);
    parent->setCascadeColorEnabled(c.cascadeColor);
    parent->setOpacity(c.parentOpacity);
    parent->setColor(c.parentColor);
    box->setColor(c.childColor);
    frame();
    EXPECT_EQ(pixel(15, 15), c.expected) << c.cascadeOpacity << c.cascadeColor;
  }
  // A straight-alpha texture blends with (src alpha, 1 - src alpha).
  Image::setPNGPremultipliedAlphaEnabled(false);
  Sprite* straight = Sprite::create(renderAsset("alpha.png"));
  // The setting is global, so it is switched back right after the load; otherwise PNGs loaded
  // later would keep straight alpha too.
  Image::setPNGPremultipliedAlphaEnabled(true);
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
  EXPECT_FALSE(straight->isOpacityModifyRGB());
  straight->setAnchorPoint(Vec2(0, 0));
  straight->setPosition(40, 40);
  scene()->addChild(straight);
  frame();
  EXPECT_EQ(pixel(40, 40), Color4B(100, 50, 25, 255));  // (200, 100, 50) at alpha 128 over black
}

TEST_F(SpriteTest, LocalZThenGlobalZDecideWhatIsOnTop) {
  Sprite* a = addBox(0, 0, 20, 20, Color3B::RED);
  Sprite* b = addBox(10, 0, 20, 20, Color3B::GREEN);
  frame();
  // The boxes cover x 0..19 and 10..29, so x = 15 lies in the overlap and shows whichever is drawn
  // last.
  EXPECT_EQ(pixel(15, 5), kGreen) << "later sibling on top";
  a->setLocalZOrder(1);
  frame();
  EXPECT_EQ(pixel(15, 5), kRed) << "higher local z on top";
  b->setGlobalZOrder(1);
  frame();
  EXPECT_EQ(pixel(15, 5), kGreen) << "global z beats tree order";
  // The blue box sits under a parent with local z -10, which would put it behind the other two.
  // Its global z of 2 has to beat both that and the green box's 1.
  Node* deep = Node::create();
  scene()->addChild(deep, -10);
  Sprite* c = addBox(12, 0, 4, 4, Color3B::BLUE, deep);
  c->setGlobalZOrder(2);
  frame();
  EXPECT_EQ(pixel(13, 1), kBlue);
}

TEST_F(SpriteTest, OneDrawCallForSpritesOfOneTextureCulledOffScreen) {
  for (int i = 0; i < 10; ++i) addQuad()->setPosition(10.0f + i * 6, 50);
  frame();
  // Ten sprites with four vertices each give 40. A single batch also requires the sprites, each
  // created from the file name, to share one texture.
  EXPECT_EQ(renderer()->getDrawnBatches(), 1u);
  EXPECT_EQ(renderer()->getDrawnVertices(), 40u);
  addQuad()->setPosition(-50, 50);  // wholly outside the visible area
  addQuad()->setPosition(300, 50);
  frame();
  EXPECT_EQ(renderer()->getDrawnVertices(), 40u);
}

TEST_F(SpriteTest, ReinitialisingALiveSpriteKeepsItsPlaceAndChildren) {
  Sprite* s = addQuad();
  Sprite* child = addBox(0, 0, 2, 2, Color3B::YELLOW, s);
  s->setScale(2);
  frame();
  // The file differs from the first one in size, so the content size must change while position,
  // scale and children stay.
  ASSERT_TRUE(s->initWithFile(renderAsset("npot.png")));  // 3x3 yellow
  EXPECT_EQ(s->getContentSize(), Size(3, 3));
  EXPECT_EQ(s->getChildrenCount(), 1u);
  EXPECT_EQ(child->getParent(), s);
  EXPECT_EQ(s->getPosition(), Vec2(100, 100));
  EXPECT_EQ(s->getScale(), 2.0f);
  frame();
  EXPECT_EQ(pixel(97, 97), kYellow);  // 6x6 on screen around (100, 100)
  EXPECT_EQ(pixel(102, 102), kYellow);
  EXPECT_EQ(pixel(103, 103), kBlack);
  // The texture-less look, then a texture again.
  s->setTexture(static_cast<Texture2D*>(nullptr));
  s->setColor(Color3B::BLUE);
  frame();
  // The child's 2x2 box is scaled to cover 97..100, so (102, 102) shows the sprite itself. Blue
  // there means the 3x3 size outlived the removal of the texture.
  EXPECT_EQ(pixel(102, 102), kBlue);  // the yellow child covers the lower-left part
  s->setTexture(renderAsset("quad.png"));
  // The sprite's colour multiplies the texture, so blue left in place would turn the red corner
  // black.
  s->setColor(Color3B::WHITE);
  s->setScale(1);
  frame();
  EXPECT_EQ(pixel(98, 101), kRed);
}

TEST_F(SpriteTest, MissingPicturesAndFramesGiveNullAndOneLogLine) {
  struct Case {
    const char* what;
    std::function<Sprite*()> make;
  } cases[] = {
      {"missing file", [] { return Sprite::create(renderAsset("missing.png")); }},
      {"not a picture", [] { return Sprite::create(renderAsset("notimage.png")); }},
      {"truncated", [] { return Sprite::create(renderAsset("truncated.png")); }},
      {"unknown frame", [] { return Sprite::createWithSpriteFrameName("nothing.png"); }},
      {"empty name", [] { return Sprite::create(""); }},
  };
  for (const auto& c : cases) {
    testing_support::LogCapture logs;
    // The sprite is made here and not in the table, so that its message falls within this case's
    // log capture.
    EXPECT_EQ(c.make(), nullptr) << c.what;
    EXPECT_EQ(logs.lines().size(), 1u) << c.what;
  }
  EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
  // A failed re-initialisation leaves the sprite as it was.
  Sprite* s = addQuad();
  testing_support::LogCapture logs;
  EXPECT_FALSE(s->initWithFile(renderAsset("missing.png")));
  s->setTexture(renderAsset("missing.png"));
  // One line for each failed attempt: initWithFile and setTexture both report the missing file,
  // and both leave the old picture in place.
  EXPECT_EQ(logs.lines().size(), 2u);
  frame();
  EXPECT_EQ(pixel(98, 101), kRed);
}

TEST_F(SpriteTest, AdditiveBlendAddsToWhatIsBelow) {
  addBox(0, 0, 10, 10, Color3B(0, 0, 200));
  Sprite* top = addBox(0, 0, 10, 10, Color3B(100, 0, 0));
  // The top box is opaque, so ordinary blending would leave (100, 0, 0); adding keeps the 200 of
  // blue from below.
  top->setBlendFunc(BlendFunc::ADDITIVE);
  frame();
  EXPECT_EQ(pixel(5, 5), Color4B(100, 0, 200, 255));
}

namespace {
// CC_Texture0 is not declared here, so it has to be supplied when the program is built. The shader
// ignores v_fragmentColor, so the sprite's colour and opacity have no effect under it.
const char* kTintFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform vec4 u_tint;
void main() {
  gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_tint;
}
)";
// The weights add up to 1, so white stays white, and alpha passes through unchanged.
const char* kGreyFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  vec4 p = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
  float g = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
  gl_FragColor = vec4(g, g, g, p.a);
}
)";
}  // namespace

TEST_F(SpriteTest, CustomProgramsTakeUniformsAndSurviveReinitialisation) {
  GLProgram* tint = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kTintFrag);
  ASSERT_NE(tint, nullptr);
  Sprite* s = addQuad();
  // The test keeps its own reference, so the pointer is still valid for the comparison after the
  // sprite is initialised again.
  RefPtr<GLProgramState> state(GLProgramState::create(tint));
  state->setUniformVec4("u_tint", Vec4(0.5f, 1, 1, 1));
  s->setGLProgramState(state.get());
  frame();
  EXPECT_EQ(pixel(101, 98), Color4B(128, 255, 255, 255));
  EXPECT_EQ(pixel(98, 101), Color4B(128, 0, 0, 255));
  s->initWithFile(renderAsset("quad.png"));
  EXPECT_EQ(s->getGLProgramState(), state.get()) << "a program set on purpose stays";
  // Null takes the custom program off again, and the corner returns from the tinted 128 to full
  // red.
  s->setGLProgram(nullptr);
  frame();
  EXPECT_EQ(pixel(98, 101), kRed);
}

TEST_F(SpriteTest, GreyProgramKeepsWhiteAndTurnsRedIntoItsLuminance) {
  GLProgram* grey = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kGreyFrag);
  ASSERT_NE(grey, nullptr);
  GLProgramCache::getInstance()->addGLProgram(grey, "test_grey");
  Sprite* s = addQuad();
  s->setGLProgram(GLProgramCache::getInstance()->getGLProgram("test_grey"));
  frame();
  EXPECT_EQ(pixel(101, 98), kWhite);
  // Red gives 0.299 * 255 = 76.2, rounded to 76.
  EXPECT_EQ(pixel(98, 101), Color4B(76, 76, 76, 255));
  EXPECT_EQ(pixel(101, 101), Color4B(150, 150, 150, 255));  // 0.587 * 255
  EXPECT_EQ(pixel(98, 98), Color4B(29, 29, 29, 255));       // 0.114 * 255
}

TEST_F(SpriteTest, ARectangleWiderThanARepeatingTextureShowsItTwice) {
  Sprite* s = Sprite::create(renderAsset("quad.png"), Rect(0, 0, 8, 4));
  ASSERT_NE(s, nullptr);
  // The 8-wide rectangle runs across the 4-wide texture twice, so the copies cover x 10..13 and
  // 14..17. Clamping would stretch the last column over the second half instead. OpenGL ES 2
  // allows GL_REPEAT for power-of-two sizes, which 4x4 meets.
  s->getTexture()->setTexParameters(Texture2D::TexParams{GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
  s->setAnchorPoint(Vec2::ZERO);
  s->setPosition(10, 10);
  scene()->addChild(s);
  frame();
  EXPECT_EQ(pixel(10, 13), kRed);
  EXPECT_EQ(pixel(13, 13), kGreen);
  EXPECT_EQ(pixel(14, 13), kRed);
  EXPECT_EQ(pixel(17, 10), kWhite);
  EXPECT_EQ(pixel(18, 10), kBlack);
}
