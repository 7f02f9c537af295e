/*
 * Taps, drags and clones a 3D model sprite whose touches are tested against a box in space, seen
 * through a camera. The camera is the one given to the sprite or, failing that, the scene's
 * default one; with neither, a tap hits nothing. Expected touch points come from projecting world
 * points through the same camera, so the checks follow the window size. The last cases cover the
 * debug box, the line buffer behind it and cloning.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/AABB.h"
#include "engine/nodes/Camera.h"
#include "engine/nodes/DrawNode3D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/ZKSprite3D.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using engine::AABB;
using engine::Camera;
using engine::Vec2;
using engine::Vec3;

namespace {

std::string model() { return std::string(PARK_TEST_ASSETS) + "/nodes2/cube.obj"; }
std::string texture() { return std::string(PARK_TEST_ASSETS) + "/nodes2/spark.png"; }

// A 100-unit cube above and right of the window's middle (so a flipped axis misses it), seen by a
// camera in front of the middle.
class ZKSprite3DTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // ZKBase keeps state shared by all its nodes, so it is reset before and after each test to
    // keep one from affecting the next.
    ZKBase::resetGlobalState();
    win = engine::Director::getInstance()->getWinSize();
    centre = Vec2(win.width / 2, win.height / 2);
    at = centre + Vec2(150, 150);
  }
  void TearDown() override {
    ZKBase::resetGlobalState();
    AppFixture::TearDown();
  }
  Camera* makeCamera() {
    Camera* camera = Camera::createPerspective(60, win.width / win.height, 1, 2000);
    camera->setPosition3D(Vec3(centre.x, centre.y, 600));
    camera->lookAt(Vec3(centre.x, centre.y, 0));
    return camera;
  }
  ZKSprite3D* addCube(Camera* camera) {
    ZKSprite3D* cube = ZKSprite3D::create(model(), camera);
    EXPECT_NE(cube, nullptr);
    // The model is 2 units wide, so a scale of 50 makes the 100-unit cube.
    cube->setScale(50);
    cube->setPosition(at);
    cube->setOnClick([this](engine::Node*, ZKTouchEvent*) { ++clicks; });
    scene()->addChild(cube);
    return cube;
  }
  // Where a world point shows, in touch units (y up).
  Vec2 onScreen(Camera* camera, const Vec3& world) {
    // project counts y from the top of the window while touches count it from the bottom, hence
    // the flip.
    Vec3 view = camera->project(world);
    return Vec2(view.x, win.height - view.y);
  }

  engine::Size win;
  Vec2 centre;
  Vec2 at;  // the cube's middle
  int clicks = 0;
};

}  // namespace

TEST_F(ZKSprite3DTest, TouchThroughItsOwnCameraHitsTheBoxAndMissesBesideIt) {
  Camera* camera = makeCamera();  // not in the scene: only the sprite knows it
  ZKSprite3D* cube = addCube(camera);
  EXPECT_EQ(ZKBase::nodeZKInstanceType(cube), 4);
  EXPECT_EQ(cube->getCamera3d(), camera);
  EXPECT_EQ(cube->getContentSize(), engine::Size(2, 2));

  // This corner is 200 units off the camera's axis but only 550 away, not 600, so it shows where a
  // point 200 * 600 / 550, about 218 units out, would at z = 0. A flat test at the cube's middle
  // depth would miss the tap just inside it.
  Vec2 corner = onScreen(camera, Vec3(at.x + 50, at.y + 50, 50));  // near face, top right
  struct Case {
    const char* name;
    Vec2 at;
    bool hits;
  };
  const Case cases[] = {
      {"middle", at, true},
      {"the window's middle", centre, false},
      {"just inside the near corner", corner - Vec2(2, 2), true},
      {"just beyond the near corner", corner + Vec2(2, 2), false},
      {"far to the left", Vec2(at.x, at.y - 200), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    tap(c.at);
    EXPECT_EQ(clicks, c.hits ? 1 : 0);
  }

  // Dragging moves it like any framework node.
  cube->setOnMoving([](engine::Node*, ZKTouchEvent*) {});
  // The node moves by the same 40 units as the finger.
  drag(at, at + Vec2(40, 0), 5);
  EXPECT_EQ(cube->getPosition(), at + Vec2(40, 0));
}

TEST_F(ZKSprite3DTest, WithoutCameraOnlyTheScenesDefaultCameraServes) {
  addCube(nullptr);
  // A default camera left over from elsewhere would make the missing click below meaningless, so
  // its absence is required first.
  ASSERT_EQ(Camera::getDefaultCamera(), nullptr);
  tap(at);
  EXPECT_EQ(clicks, 0);

  scene()->addChild(makeCamera());
  ASSERT_NE(Camera::getDefaultCamera(), nullptr);
  tap(at);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ZKSprite3DTest, CustomTouchBoxReplacesTheModelsUntilCancelled) {
  Camera* camera = makeCamera();
  ZKSprite3D* cube = addCube(camera);
  // Two to four model units to the right: 100 to 200 world units right of its middle.
  cube->setCustomizeTouchAABB(AABB(Vec3(2, -1, -1), Vec3(4, 1, 1)));
  // This is the middle of the custom box, 150 units right of the cube's middle. The model's own
  // box ends at 50 and the custom one starts at 100, so each tap can hit just one of them.
  Vec2 beside = onScreen(camera, Vec3(at.x + 150, at.y, 0));
  tap(at);
  EXPECT_EQ(clicks, 0);
  tap(beside);
  EXPECT_EQ(clicks, 1);

  cube->cancelCustomizeTouchAABB();
  tap(beside);
  EXPECT_EQ(clicks, 1);
  tap(at);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ZKSprite3DTest, DebugBoxIsAGreenCubeRedrawnEachFrame) {
  ZKSprite3D* cube = addCube(makeCamera());
  cube->setDebugDrawEnabled(true);
  engine::DrawNode3D* box = cube->getDebugDrawNode();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getParent(), cube);
  stepFrames(3);
  // 12 edges with 2 vertices each make 24; without clearing, three frames would have piled up 72.
  EXPECT_EQ(box->getVertexCount(), 24);  // twelve edges, not three frames of them

  cube->setDebugDrawEnabled(false);
  // Switching off only detaches the node. The sprite keeps it, so `box` stays valid and comes back
  // below.
  EXPECT_EQ(box->getParent(), nullptr);
  cube->setDebugDrawEnabled(true);
  EXPECT_EQ(cube->getDebugDrawNode(), box);  // made once
}

TEST_F(ZKSprite3DTest, DrawNodeGrowsByItsOwnCapacity) {
  engine::DrawNode3D* lines = engine::DrawNode3D::create();
  EXPECT_EQ(lines->getCapacity(), 512);
  // 300 lines need 600 vertices. The first 256 lines fill the 512 places and the next one makes
  // the buffer grow to 1024.
  for (int i = 0; i < 300; ++i) lines->drawLine(Vec3(0, 0, 0), Vec3(i, 1, 0), engine::Color4F(1, 0, 0, 1));
  EXPECT_EQ(lines->getVertexCount(), 600);
  EXPECT_EQ(lines->getCapacity(), 1024);
  lines->clear();
  EXPECT_EQ(lines->getVertexCount(), 0);
}

TEST_F(ZKSprite3DTest, CloneKeepsModelAndTextureButNoCamera) {
  ZKSprite3D* textured = ZKSprite3D::create(model(), texture(), makeCamera());
  ASSERT_NE(textured, nullptr);
  EXPECT_EQ(textured->getModelTextureFileName(), texture());
  textured->setOpacity(100);
  auto* copy = dynamic_cast<ZKSprite3D*>(textured->clone(false, false));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getModelFileName(), model());
  EXPECT_EQ(copy->getModelTextureFileName(), texture());
  EXPECT_EQ(copy->getCamera3d(), nullptr);
  EXPECT_EQ(copy->getOpacity(), 100);

  // The capture starts after the clone, so the two lines counted at the end belong to the two
  // refused calls: the missing model and the animation.
  testing_support::LogCapture logs;
  EXPECT_EQ(ZKSprite3D::create(std::string(PARK_TEST_ASSETS) + "/nodes2/none.obj", nullptr), nullptr);
  EXPECT_EQ(textured->playAnimation(0, 1, 0, true), nullptr);  // OBJ models carry no animation
  EXPECT_EQ(logs.lines().size(), 2u);
}
