/*
 * Drives the paint application in-process with simulated touches and checks the colours that land
 * on its canvas. The fixture supplies the frames, drags and taps, while two helpers read back a
 * canvas pixel and turn a button into a tap point. A separate test without the fixture covers
 * parsing of the option.
 */
#include "desktop/PaintTestApplication.h"

#include <gtest/gtest.h>

#include "desktop/DesktopOptions.h"
#include "engine/nodes/FontAtlasCache.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/canvas/ZKCanvas.h"
#include "framework/touch/ZKBase.h"
#include "game/TestGameMenu.h"
#include "tests/support/AppFixture.h"

namespace {

class PaintTestApplicationTest : public testing_support::AppFixture {
 protected:
  void TearDown() override {
    // The two resets after this clear static state that would otherwise carry over into the next
    // test.
    AppFixture::TearDown();
    engine::FontAtlasCache::purgeCachedData();
    ZKBase::resetGlobalState();
  }
  // The picture's colour at canvas (x, y), y up.
  static engine::Color4B at(ZKCanvas* canvas, int x, int y) {
    engine::Image* image = canvas->getCanvasImageNew();
    if (image == nullptr) return engine::Color4B(0, 0, 0, 0);
    // Rows run from the top, so y is flipped: in an image 768 high, y 200 is row 567.
    const unsigned char* p = image->getData() + ((image->getHeight() - 1 - y) * image->getWidth() + x) * 4;
    engine::Color4B colour(p[0], p[1], p[2], p[3]);
    // The colour is copied out before this, because p points into the image's data.
    image->release();
    return colour;
  }
  // The box is in the parent's space, so this suits direct children of an unmoved scene.
  static engine::Vec2 middle(engine::Node* node) {
    engine::Rect box = node->getBoundingBox();
    return engine::Vec2(box.getMidX(), box.getMidY());
  }
};

TEST_F(PaintTestApplicationTest, AFingerPaintsInTheChosenColourAndTheMenuButtonOpensTheTestMenu) {
  PaintTestApplication app;
  ASSERT_TRUE(app.applicationDidFinishLaunching());
  stepFrames(1);
  auto* canvas = dynamic_cast<ZKCanvas*>(scene()->getChildByName("canvas"));
  ASSERT_NE(canvas, nullptr);

  drag(engine::Vec2(100, 200), engine::Vec2(400, 200), 6);
  EXPECT_EQ(at(canvas, 250, 200), engine::Color4B(220, 40, 40, 255));
  EXPECT_EQ(at(canvas, 250, 400).a, 0);

  tap(middle(scene()->getChildByName("penButton")));
  // Runs 100 units above the first stroke, so both can be sampled at x 250, midway along.
  drag(engine::Vec2(100, 300), engine::Vec2(400, 300), 6);
  EXPECT_EQ(at(canvas, 250, 300), engine::Color4B(40, 160, 60, 255));
  EXPECT_EQ(at(canvas, 250, 200), engine::Color4B(220, 40, 40, 255));  // the first stroke stays

  tap(middle(scene()->getChildByName("menuButton")));
  bool menuShown = false;
  for (engine::Node* child : scene()->getChildren())
    for (engine::Node* inner : child->getChildren()) menuShown = menuShown || dynamic_cast<TestGameMenu*>(inner);
  EXPECT_TRUE(menuShown);
}

TEST(PaintTestOption, PaintIsAFlagOfItsOwn) {
  std::string error;
  auto options = DesktopOptions::parse({"--paint", "--headless"}, &error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_TRUE(options->paint);
  EXPECT_TRUE(options->headless);
  EXPECT_FALSE(DesktopOptions::parse({"--headless"}, &error)->paint);
}

}  // namespace
