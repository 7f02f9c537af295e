// The debug view: the world's shapes drawn over the scene, read back from the frame; the
// draw-node renderer; and the variable that shows the view by itself.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/nodes/DrawNode.h"
#include "engine/platform/HeadlessGLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "framework/layout/ZKLayerJson.h"
#include "game/toolkit/physics/Box2dDebug.h"
#include "game/toolkit/physics/Box2dHelper.h"
#include "game/toolkit/physics/GLESDebugDraw.h"
#include "game/toolkit/physics/PhysicsDebugNode.h"
#include "tests/game/toolkit/physics/PhysicsFixture.h"

using engine::Color4B;
using engine::Vec2;

namespace {

using physics_test::PhysicsTest;

class DebugDrawTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    gl = dynamic_cast<engine::HeadlessGLView*>(view());
    holder = new Box2dHandlerHelper();
    holder->release();
    holder->initWorld();
    holder->initGLESDebugDraw();
  }
  void TearDown() override {
    holder = nullptr;
    PhysicsTest::TearDown();
  }
  Color4B pixel(int x, int y) const { return gl->getPixel(x, y); }
  static bool dark(const Color4B& c) { return c.r < 8 && c.g < 8 && c.b < 8; }

  engine::HeadlessGLView* gl = nullptr;
  engine::RefPtr<Box2dHandlerHelper> holder;
};

TEST_F(DebugDrawTest, TheDebugViewDrawsTheShapesOverTheScene) {
  if (!gl) GTEST_SKIP() << "no software GL";
  b2World* world = holder->getB2dWorld();
  Box2dHelper::createBox(world, 400, 300, 100, 100, true);     // static: green
  Box2dHelper::createCircle(world, 800, 300, 50, true);        // static disc
  stepFrames(1);
  EXPECT_TRUE(dark(pixel(400, 300)));  // nothing drawn before the view is shown

  PhysicsDebugNode* debugView = holder->showDebugView(scene());
  ASSERT_NE(debugView, nullptr);
  EXPECT_EQ(debugView->getParent(), scene());
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  renderer->clearDrawStats();
  stepFrames(1);
  // Inside the box: half the static colour at alpha 0.5 over black; its outline in the colour.
  const Color4B inside = pixel(400, 300);
  EXPECT_FALSE(dark(inside));
  EXPECT_GT(inside.g, inside.r);
  EXPECT_NEAR(inside.g, 0.9 * 0.5 * 0.5 * 255, 12);
  int outline = 0;  // the brightest green across the left edge
  for (int x = 346; x <= 354; ++x) outline = std::max(outline, int(pixel(x, 300).g));
  EXPECT_GT(outline, inside.g + 50);
  EXPECT_FALSE(dark(pixel(800, 300)));   // the disc
  EXPECT_FALSE(dark(pixel(840, 300)));
  EXPECT_TRUE(dark(pixel(600, 300)));    // between them: nothing
  EXPECT_TRUE(dark(pixel(400, 500)));
  EXPECT_GE(renderer->getDrawnBatches(), 5u);  // fill and outline each, the disc's axis
  EXPECT_GT(renderer->getDrawnVertices(), 0u);

  // The view follows the world: a dynamic body drawn where it is now.
  b2Body* falling = Box2dHelper::createBox(world, 200, 600, 40, 40, false);
  stepFrames(1);
  EXPECT_FALSE(dark(pixel(200, 600)));
  if (const char* shot = std::getenv("PARK_PHYSICS_SCREENSHOT")) {
    engine::Image* image = gl->newImage();
    image->saveToFile(shot, false);
    image->release();
  }
  const Color4B dynamicColour = pixel(200, 600);
  EXPECT_GT(dynamicColour.r, dynamicColour.g);  // dynamic bodies are reddish
  falling->SetTransform(b2Vec2(200.0f / 32, 100.0f / 32), 0);
  stepFrames(1);
  EXPECT_TRUE(dark(pixel(200, 600)));
  EXPECT_FALSE(dark(pixel(200, 100)));

  debugView->removeFromParent();
  stepFrames(1);
  EXPECT_TRUE(dark(pixel(400, 300)));
}

TEST_F(DebugDrawTest, TheViewKeepsItsWorldAliveAfterTheOwnerLetsGo) {
  if (!gl) GTEST_SKIP() << "no software GL";
  Box2dHelper::createBox(holder->getB2dWorld(), 400, 300, 100, 100, true);
  holder->showDebugView(scene());
  holder = nullptr;
  stepFrames(1);
  EXPECT_FALSE(dark(pixel(400, 300)));
}

TEST_F(DebugDrawTest, TheVariableShowsTheViewOverTheLayoutByItself) {
  ZKLayerJson* layout = ZKLayerJson::create("physics/layout.json");
  scene()->addChild(layout);
  setenv("PARK_PHYSICS_DEBUG", "1", 1);
  engine::RefPtr<Box2dHandlerHelper> shown(new Box2dHandlerHelper());
  shown->release();
  shown->initWordByJson(layout, false, "");
  unsetenv("PARK_PHYSICS_DEBUG");
  engine::RefPtr<Box2dHandlerHelper> plain(new Box2dHandlerHelper());
  plain->release();
  plain->initWordByJson(layout, false, "");
  int views = 0;
  for (engine::Node* child : scene()->getChildren())
    if (auto* v = dynamic_cast<PhysicsDebugNode*>(child)) {
      ++views;
      EXPECT_EQ(v->getHolder(), shown.get());
      EXPECT_EQ(v->getLocalZOrder(), Box2dBase::kDebugViewZOrder);
    }
  EXPECT_EQ(views, 1);
}

TEST_F(DebugDrawTest, TheDrawNodeRendererFillsItsNode) {
  engine::DrawNode* node = engine::DrawNode::create();
  Box2dDebug debug(node, 32);
  debug.SetFlags(b2Draw::e_shapeBit);
  b2World* world = holder->getB2dWorld();
  world->SetDebugDraw(&debug);
  Box2dHelper::createBox(world, 100, 100, 64, 64, true);
  Box2dHelper::createCircle(world, 300, 100, 32, true);
  const Vec2 points[] = {{0, 0}, {64, 0}};
  Box2dHelper::createEdge(world, 0, 0, points, 2, 0, true);
  world->DebugDraw();
  EXPECT_GT(node->getTriangleVertexCount(), 0u);
  world->SetDebugDraw(holder->getB2dGleDraw());
}

TEST_F(DebugDrawTest, WithoutGlTheDebugDrawDrawsNothingAndDoesNotFail) {
  GLESDebugDraw draw(32);
  const b2Vec2 triangle[] = {{0, 0}, {1, 0}, {0, 1}};
  // Outside a render pass the program is still looked up lazily; nothing may crash.
  draw.DrawString(0, 0, "text");
  draw.DrawParticles(nullptr, 1, nullptr, 0);
  draw.DrawAABB(nullptr, b2Color(1, 1, 1));
  SUCCEED();
  (void)triangle;
}

}  // namespace
