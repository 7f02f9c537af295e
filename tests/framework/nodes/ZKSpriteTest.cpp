/*
 * Exercises the framework sprite on a real scene: creation, lazy and background loading, picture
 * swaps by suffix or file name, grey mode, tiling, blend equations and cloning. Most tests add a
 * sprite to the scene, change it, then compare its file name, content size or drawn pixels. The
 * pictures have different sizes (placeholder 8 x 8, red.png 16 x 16, blue.png 32 x 16), so the
 * content size tells which one is installed. Background loads take effect only when
 * finishAsyncLoads runs, so checks placed before and after that call see the two halves of a load.
 */
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteBlendEquation.h"
#include "framework/shaders/ZKSpriteShaderGray.h"
#include "framework/nodes/ZKSpriteTile.h"
#include "tests/framework/FrameworkRenderFixture.h"
#include "tests/support/LogCapture.h"

using engine::Color4B;
using engine::Size;
using engine::Vec2;

namespace {

// Counts destructions, to see how long a background load keeps a sprite.
class CountedSprite : public ZKSprite {
 public:
  static int alive;
  // Installs the lazy placeholder first and only then names the file, so nothing is loaded yet.
  // After autorelease the creation reference belongs to the pool, and clearing the pool leaves
  // just the references taken by the scene and by a running load.
  static CountedSprite* withoutLoad(const std::string& file) {
    auto* s = new CountedSprite();
    s->init();
    s->loadLazySpriteTexture();
    s->setSpriteFileName(file);
    s->autorelease();
    return s;
  }
  CountedSprite() { ++alive; }
  ~CountedSprite() override { --alive; }
};
int CountedSprite::alive = 0;

class ZKSpriteTest : public framework_tests::FrameworkRenderFixture {
 protected:
  // Sprites are centred on their position unless a test moves the anchor, so a 16 x 16 picture at
  // the default (50, 50) covers 42 to 58 on both axes.
  ZKSprite* add(ZKSprite* sprite, const Vec2& position = Vec2(50, 50)) {
    sprite->setPosition(position);
    scene()->addChild(sprite);
    return sprite;
  }
};

TEST_F(ZKSpriteTest, CreationAndItsFailures) {
  testing_support::LogCapture log;
  ZKSprite* s = ZKSprite::create("red.png");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isSpriteLoaded());
  EXPECT_EQ(s->getSpriteFileName(), "red.png");
  EXPECT_EQ(s->getContentSize(), Size(16, 16));
  EXPECT_EQ(ZKBase::nodeZKInstanceType(s), 1);
  EXPECT_EQ(ZKSprite::create("missing.png"), nullptr);
  EXPECT_EQ(ZKSprite::create("broken.png"), nullptr);
  EXPECT_FALSE(log.lines().empty());
  EXPECT_EQ(ZKSprite::createWithSpriteFrame(nullptr), nullptr);
  EXPECT_EQ(ZKSprite::createWithSpriteFrameName("no-such-frame"), nullptr);
  ZKSprite* fromTexture = ZKSprite::createWithTexture(s->getTexture(), "named");
  ASSERT_NE(fromTexture, nullptr);
  EXPECT_EQ(fromTexture->getSpriteFileName(), "named");
}

TEST_F(ZKSpriteTest, LazyLoadShowsThePlaceholderAndKeepsTheLook) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::spriteWithoutLoad("red.png"));
  EXPECT_FALSE(s->isSpriteLoaded());
  EXPECT_EQ(s->getContentSize(), Size(8, 8));  // base/none.png
  // From here the sprite grows up and right from (50, 50). The loaded picture covers 50 to 66 and
  // the placeholder only 50 to 58, which is why pixel (58, 58) can tell them apart further down.
  s->setAnchorPoint(Vec2(0, 0));
  s->setOpacity(128);
  s->setFlippedX(true);
  s->loadSpriteTexture(false);
  EXPECT_TRUE(s->isSpriteLoaded());
  EXPECT_EQ(s->getContentSize(), Size(16, 16));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(s->getOpacity(), 128);
  EXPECT_TRUE(s->isFlippedX());
  // Back to full opacity, since a half-transparent sprite would mix with the background and not
  // read as pure red.
  s->setOpacity(255);
  stepFrames(1);
  EXPECT_EQ(pixel(58, 58), kRed);

  s->unloadSpriteTexture();
  EXPECT_FALSE(s->isSpriteLoaded());
  EXPECT_EQ(s->getContentSize(), Size(8, 8));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));  // kept through the unload
  stepFrames(1);
  EXPECT_EQ(pixel(58, 58), kBlack);

  ZKSprite* never = ZKSprite::spriteWithoutLoad("blue.png");
  never->setAnchorPoint(Vec2(1, 1));
  never->unloadSpriteTexture();  // never loaded: unchanged
  EXPECT_EQ(never->getAnchorPoint(), Vec2(1, 1));
}

TEST_F(ZKSpriteTest, BackgroundLoadSucceedsAndGivesBackItsReference) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::spriteWithoutLoad("blue.png"));
  // Drops the pool's pending reference before the count is taken. Left in place, it could be
  // released while the load runs and hide a reference the load failed to give back.
  engine::AutoreleasePool::getInstance().clear();
  unsigned before = s->getReferenceCount();
  s->loadSpriteTexture(true);
  // The flag records that a load was asked for, not that the picture is there: the size is still
  // the placeholder's 8 x 8 until the answer comes.
  EXPECT_TRUE(s->isSpriteLoaded());  // before the texture arrives
  EXPECT_EQ(s->getReferenceCount(), before + 1);
  EXPECT_EQ(s->getContentSize(), Size(8, 8));
  finishAsyncLoads();
  EXPECT_EQ(s->getContentSize(), Size(32, 16));
  EXPECT_EQ(s->getReferenceCount(), before);
}

TEST_F(ZKSpriteTest, BackgroundLoadFailureKeepsThePlaceholder) {
  ASSERT_TRUE(hasGL());
  testing_support::LogCapture log;
  ZKSprite* s = add(ZKSprite::spriteWithoutLoad("missing.png"));
  engine::AutoreleasePool::getInstance().clear();
  unsigned before = s->getReferenceCount();
  s->loadSpriteTexture(true);
  finishAsyncLoads();
  EXPECT_EQ(s->getReferenceCount(), before);
  // A failed load does not reset the flag; only the size shows that the placeholder is still in
  // use.
  EXPECT_TRUE(s->isSpriteLoaded());
  EXPECT_EQ(s->getContentSize(), Size(8, 8));
}

TEST_F(ZKSpriteTest, LateBackgroundAnswerDoesNotInstallAStalePicture) {
  ASSERT_TRUE(hasGL());
  // Two ways for an answer to come too late: the sprite was unloaded meanwhile, or a newer
  // foreground load replaced the picture. In both cases blue.png still arrives but its 32 x 16
  // must not show up.
  ZKSprite* unloaded = add(ZKSprite::spriteWithoutLoad("blue.png"));
  unloaded->loadSpriteTexture(true);
  unloaded->unloadSpriteTexture();
  ZKSprite* replaced = add(ZKSprite::spriteWithoutLoad("blue.png"), Vec2(150, 50));
  replaced->loadSpriteTexture(true);
  replaced->loadSpriteTexture("red.png", false, true);
  finishAsyncLoads();
  EXPECT_FALSE(unloaded->isSpriteLoaded());
  EXPECT_EQ(unloaded->getContentSize(), Size(8, 8));
  EXPECT_EQ(replaced->getSpriteFileName(), "red.png");
  EXPECT_EQ(replaced->getContentSize(), Size(16, 16));
}

TEST_F(ZKSpriteTest, SpriteRemovedDuringABackgroundLoadLivesUntilTheAnswer) {
  ASSERT_TRUE(hasGL());
  // The counter is static and outlives a single test, so it starts again from zero here.
  CountedSprite::alive = 0;
  ZKSprite* s = add(CountedSprite::withoutLoad("blue.png"));
  s->loadSpriteTexture(true);
  s->removeFromParentAndCleanup(true);
  // The scene has let go and the pool is now empty, so the one reference left is the running
  // load's. The count of 1 shows that the sprite survives on it, and the answer then releases it
  // and brings the count to 0.
  engine::AutoreleasePool::getInstance().clear();
  EXPECT_EQ(CountedSprite::alive, 1);
  finishAsyncLoads();
  EXPECT_EQ(CountedSprite::alive, 0);
}

TEST_F(ZKSpriteTest, SelectedSuffixSwapsWhilePressed) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::create("red.png"), Vec2(50, 50));
  s->setOnClick([](engine::Node*, ZKTouchEvent*) {});
  s->noClickMoveEffect();
  // The suffix goes in front of the extension: red.png becomes red_s.png while pressed and red.png
  // again on release.
  s->setSelectedSpriteSuffix("_s");
  press(0, Vec2(50, 50));
  EXPECT_EQ(s->getSpriteFileName(), "red_s.png");
  stepFrames(1);
  EXPECT_EQ(pixel(50, 50), kGreen);
  release(0, Vec2(50, 50));
  EXPECT_EQ(s->getSpriteFileName(), "red.png");
  stepFrames(1);
  EXPECT_EQ(pixel(50, 50), kRed);
}

TEST_F(ZKSpriteTest, WholeFileSuffixAndItsEdges) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::create("red.png"));
  s->setSelectedFileName("blue.png");
  s->setNormalFileName("red.png");
  // Switches the press look directly, without a touch; the swap hangs on this call, so true takes
  // the selected file and false the normal one.
  s->setEffect(true);
  EXPECT_EQ(s->getSpriteFileName(), "blue.png");
  s->setEffect(false);
  EXPECT_EQ(s->getSpriteFileName(), "red.png");

  // No normal file: the empty name does not load and the picture stays.
  ZKSprite* t = add(ZKSprite::create("red.png"), Vec2(150, 50));
  t->setSelectedFileName("blue.png");
  t->setEffect(true);
  t->setEffect(false);
  EXPECT_EQ(t->getSpriteFileName(), "");
  // 32 x 16 is blue.png's size, so the pressed picture is still the one installed although the
  // name has changed.
  EXPECT_EQ(t->getContentSize(), Size(32, 16));

  // No file name at all: suffix swaps do nothing.
  ZKSprite* empty = ZKSprite::create();
  empty->loadSpriteTextureAddSuffix("_s", "", false);
  EXPECT_EQ(empty->getSpriteFileName(), "");
  // The same name again reloads nothing (still loaded, same texture).
  engine::Texture2D* texture = s->getTexture();
  s->loadSpriteTextureRemoveSuffix("_x", false);
  EXPECT_EQ(s->getTexture(), texture);
}

TEST_F(ZKSpriteTest, DisabledSuffixFollowsTheEnabledState) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::create("red.png"));
  s->setDisabledSpriteSuffix("_d");
  s->setEnabled(false);
  EXPECT_EQ(s->getSpriteFileName(), "red_d.png");
  s->setEnabled(true);
  EXPECT_EQ(s->getSpriteFileName(), "red.png");
}

TEST_F(ZKSpriteTest, GreyModeAndItsOffState) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::create("red.png"));
  auto* plain = engine::Sprite::create("red.png");
  // A child's position counts from its parent's bottom-left corner, here (42, 42), so the child is
  // centred on (72, 42), the pixel sampled below. It is a plain engine sprite, which shows that
  // the grey mode reaches children that are not framework nodes.
  plain->setPosition(Vec2(30, 0));
  s->addChild(plain);
  s->setGrayEnabled(true, true);
  EXPECT_TRUE(s->isGrayEnabled());
  EXPECT_EQ(s->getGLProgram(), ZKSpriteShaderGray::getShader());
  EXPECT_EQ(plain->getGLProgram(), ZKSpriteShaderGray::getShader());
  stepFrames(1);
  EXPECT_EQ(pixel(50, 50), Color4B(76, 76, 76, 255));
  EXPECT_EQ(pixel(72, 42), Color4B(76, 76, 76, 255));
  s->setGrayEnabled(false, true);
  // Turning grey off must put back the shared program from the cache, compared here by pointer,
  // and not merely one that draws the same.
  EXPECT_EQ(s->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(
                                   engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
  stepFrames(1);
  EXPECT_EQ(pixel(50, 50), kRed);
}

TEST_F(ZKSpriteTest, TileRepeatsItsPicture) {
  ASSERT_TRUE(hasGL());
  ZKSpriteTile* tile = ZKSpriteTile::create("stripe.png", engine::Rect(0, 0, 32, 16));
  ASSERT_NE(tile, nullptr);
  tile->setAnchorPoint(Vec2(0, 0));
  tile->setPosition(Vec2(0, 0));
  scene()->addChild(tile);
  stepFrames(1);
  // Samples 16 apart have the same colour (4 and 20 red, 12 and 28 blue), so the stripe repeats
  // across the 32-wide rectangle instead of being stretched over it.
  EXPECT_EQ(pixel(4, 8), kRed);
  EXPECT_EQ(pixel(12, 8), kBlue);
  EXPECT_EQ(pixel(20, 8), kRed);
  EXPECT_EQ(pixel(28, 8), kBlue);
  EXPECT_EQ(ZKSpriteTile::create("missing.png", engine::Rect(0, 0, 4, 4)), nullptr);
}

TEST_F(ZKSpriteTest, BlendEquationSpriteSwitchesAroundItsOwnDrawing) {
  ASSERT_TRUE(hasGL());
  // A white backdrop makes the equation visible: on the scene's black background a subtraction
  // that gives black could not be told from a sprite that was not drawn.
  scene()->addChild(colourRect(engine::Color4B::WHITE, 0, 0, 256, 192));
  auto* s = ZKSpriteBlendEquation::create("red.png");
  s->setPosition(Vec2(50, 50));
  scene()->addChild(s);
  // Added after the special sprite so that it draws later; a blend equation left switched on would
  // spoil this one.
  auto* after = ZKSprite::create("red.png");
  after->setPosition(Vec2(150, 50));
  scene()->addChild(after);
  s->setBlendGlFuncReverseSutract();  // white minus nothing (opaque red leaves no white): black
  stepFrames(1);
  EXPECT_EQ(pixel(50, 50), kBlack);
  EXPECT_EQ(pixel(150, 50), kRed);  // the next sprite blends normally again
  s->setBlendGlFuncAdd();
  stepFrames(1);
  EXPECT_EQ(pixel(50, 50), kRed);
  ZKSpriteBlendEquation* missing = ZKSpriteBlendEquation::create("missing.png");
  EXPECT_NE(missing, nullptr);  // returned whatever its picture gives
}

TEST_F(ZKSpriteTest, CloneKeepsPictureLookAndProperties) {
  ASSERT_TRUE(hasGL());
  ZKSprite* s = add(ZKSprite::create("red.png"));
  s->setColor(engine::Color3B(10, 20, 30));
  s->setFlippedY(true);
  s->setUserTag(9);
  ZKBase* copy = s->clone(true, false);
  auto* c = dynamic_cast<ZKSprite*>(copy->nodeInstance());
  ASSERT_NE(c, nullptr);
  // Compared by pointer: the copy shares the original's texture object and does not hold a second
  // one.
  EXPECT_EQ(c->getTexture(), s->getTexture());
  EXPECT_EQ(c->getSpriteFileName(), "red.png");
  EXPECT_EQ(c->getColor(), engine::Color3B(10, 20, 30));
  EXPECT_TRUE(c->isFlippedY());
  EXPECT_EQ(c->getUserTag(), 9);
}

}  // namespace
