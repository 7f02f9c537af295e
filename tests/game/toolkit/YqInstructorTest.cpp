// The hint outline: segments drawn as separate lines with the last width, the growing vertex
// room, and the highlight sprite it keeps.
#include <gtest/gtest.h>

#include "engine/nodes/Sprite.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/toolkit/YqInstructor.h"
#include "tests/game/toolkit/ToolkitFixture.h"

using engine::Color4B;
using engine::Vec2;

namespace {

using YqInstructorTest = toolkit_test::ToolkitTest;

// Draws outline segments, then checks the vertex count, the renderer's totals and single pixels,
// and separately how the vertex room grows. Each onDrawRect call adds two vertices with their own
// colour, while the width is one value for the whole outline, so the last call sets it for earlier
// segments too. Pixels can be read only after a frame has been stepped.
TEST_F(YqInstructorTest, TwoSegmentsAreTwoSeparateLinesOfTheLastWidth) {
  auto* gl = dynamic_cast<engine::HeadlessGLView*>(view());
  ASSERT_NE(gl, nullptr);
  YqInstructor* outline = YqInstructor::create();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->getCapacity(), YqInstructor::kInitialCapacity);
  scene()->addChild(outline);
  outline->onDrawRect(Vec2(100, 100), Vec2(300, 100), 2, engine::Color4F(1, 0, 0, 1));
  outline->onDrawRect(Vec2(100, 200), Vec2(300, 200), 6, engine::Color4F(0, 1, 0, 1));
  EXPECT_EQ(outline->getVertexCount(), 4);
  EXPECT_EQ(outline->getLineWidth(), 6);
  stepFrames(1);
  const engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);
  EXPECT_EQ(renderer->getDrawnVertices(), 4u);
  // Alpha is set to 255 on the read pixel, so only the colour is compared.
  auto at = [&](int x, int y) {
    Color4B c = gl->getPixel(x, y);
    return Color4B(c.r, c.g, c.b, 255);
  };
  EXPECT_EQ(at(200, 100), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(200, 202), Color4B(0, 255, 0, 255));  // six wide: two above the line still green
  EXPECT_EQ(at(200, 102), Color4B(255, 0, 0, 255));  // the first line is six wide too
  EXPECT_EQ(at(200, 150), Color4B(0, 0, 0, 255));    // separate lines, nothing between them
}

TEST_F(YqInstructorTest, RoomGrowsByTheLargerOfTheNeedAndItself) {
  YqInstructor outline;
  ASSERT_TRUE(outline.init());
  // 256 segments of two vertices fill 512 places exactly, which must not trigger growth yet.
  for (int i = 0; i < 256; ++i) outline.onDrawRect(Vec2(0, 0), Vec2(1, 1), 1, engine::Color4F(1, 1, 1, 1));
  EXPECT_EQ(outline.getCapacity(), 512);
  // Vertices 513 and 514 do not fit. The room grows by the larger of 2 and 512, giving 1024.
  outline.onDrawRect(Vec2(0, 0), Vec2(1, 1), 1, engine::Color4F(1, 1, 1, 1));
  EXPECT_EQ(outline.getCapacity(), 1024);
  // 514 + 2000 exceeds 1024, and 2000 is larger than the present room, so it becomes 1024 + 2000 =
  // 3024. Reserving adds no vertices.
  outline.createCapacityForGLVertexAttrib(2000);
  EXPECT_EQ(outline.getCapacity(), 3024);
  EXPECT_EQ(outline.getVertexCount(), 514);

  auto* sprite = engine::Sprite::create("star.png");
  outline.setHightSprite(sprite);
  EXPECT_EQ(outline.getHightSprite(), sprite);
}

}  // namespace
