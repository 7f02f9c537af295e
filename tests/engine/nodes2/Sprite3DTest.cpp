/*
 * Loads models from OBJ files and checks their parts, bounding boxes, ray hits, camera projection
 * and drawn pixels. The model is a cube from -1 to 1 on each axis, mostly scaled by 10, so the
 * expected numbers can be worked out by hand. Picking ties the pieces together: the camera turns a
 * view point into a ray, and the ray is tested against the model's box carried into world space.
 * Files that cannot be used must give null and one log line.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/AABB.h"
#include "engine/nodes/Camera.h"
#include "engine/nodes/DrawNode3D.h"
#include "engine/nodes/Mesh.h"
#include "engine/nodes/OBB.h"
#include "engine/nodes/Ray.h"
#include "engine/nodes/Sprite3D.h"
#include "engine/scene/Director.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class Sprite3DTest : public nodes2_test::Nodes2Test {};

// Compares axis by axis, since transformed corners carry rounding errors.
bool near3(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}
}  // namespace

TEST_F(Sprite3DTest, ObjPartsBoxesAndBadFiles) {
  Sprite3D* s = Sprite3D::create(asset("cube.obj"));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->getMeshCount(), 2);
  Mesh* body = s->getMeshByName("body");
  Mesh* top = s->getMeshByName("top");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(body->getIndices().size(), 30u);  // five quads as fans of two triangles
  EXPECT_TRUE(near3(body->getAABB()._min, Vec3(-1, -1, -1)));
  EXPECT_TRUE(near3(body->getAABB()._max, Vec3(1, 1, 1)));
  EXPECT_TRUE(near3(top->getAABB()._min, Vec3(-1, 1, -1)));  // negative indices: the y = 1 face
  EXPECT_FLOAT_EQ(top->getVertices()[0].texCoord.v, 1.0f);     // v counted from the top
  body->setVisible(false);
  // A hidden part does not count towards the box. What remains is the top face alone, 2 by 2 and
  // flat in y.
  EXPECT_TRUE(near3(s->getModelAABB().getSize(), Vec3(2, 0, 2)));
  body->setVisible(true);
  s->setScale(10);
  s->setPosition(Vec2(100, 50));
  // The cube's -1 to 1 becomes -10 to 10 around (100, 50, 0).
  AABB world = s->getAABB();
  EXPECT_TRUE(near3(world._min, Vec3(90, 40, -10)));  // a uniform scale reaches depth too
  EXPECT_TRUE(near3(world._max, Vec3(110, 60, 10)));
  // Only x changes, to 100 + 5; y and z keep the scale of 10.
  s->setScaleX(5);
  EXPECT_TRUE(near3(s->getAABB()._max, Vec3(105, 60, 10)));

  for (const char* file : {"bad_index.obj", "bad_number.obj", "no_faces.obj", "none.obj", "cube.c3b"}) {
    SCOPED_TRACE(file);
    testing_support::LogCapture logs;
    EXPECT_EQ(Sprite3D::create(asset(file)), nullptr);
    EXPECT_EQ(logs.lines().size(), 1u);
  }
  testing_support::LogCapture logs;
  // A good model with a missing texture fails as a whole.
  EXPECT_EQ(Sprite3D::create(asset("cube.obj"), asset("none.png")), nullptr);
  EXPECT_EQ(logs.lines().size(), 1u);
}

TEST_F(Sprite3DTest, FacesOnNonFiniteVerticesAreLeftOutWhateverTheSpelling) {
  // "1.#IND" / "-1.#INF" and "nan" / "-inf": the same model, the same line.
  for (const char* file : {"nonfinite_old.obj", "nonfinite_c.obj"}) {
    SCOPED_TRACE(file);
    testing_support::LogCapture logs;
    Sprite3D* s = Sprite3D::create(asset(file));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getMeshCount(), 1);  // the part of two faces on them is gone
    Mesh* good = s->getMeshByName("good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getIndices().size(), 3u);
    // The box spans just the good triangle: a vertex that is not finite must not get into it.
    EXPECT_TRUE(near3(s->getModelAABB()._min, Vec3(0, 0, 0)));
    EXPECT_TRUE(near3(s->getModelAABB()._max, Vec3(1, 1, 0)));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.contains("2 vertices are not finite; 2 faces on them are left out"));
  }
  testing_support::LogCapture logs;
  EXPECT_EQ(Sprite3D::create(asset("nonfinite_only.obj")), nullptr);  // "1.#QNAN" under its one face
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(logs.contains("has no face on finite vertices"));
}

TEST_F(Sprite3DTest, BoxesAndRays) {
  AABB box(Vec3(-1, -1, -1), Vec3(1, 1, 1));
  Vec3 c[8];
  box.getCorners(c);
  // The order of the corners matters to callers that join them by index: 0 is left, top, front and
  // 6 is the minimum.
  EXPECT_EQ(c[0], Vec3(-1, 1, 1));
  EXPECT_EQ(c[6], Vec3(-1, -1, -1));
  float d = 0;
  EXPECT_TRUE(Ray(Vec3(0, 0, 10), Vec3(0, 0, -1)).intersects(box, &d));
  // From z = 10 to the near face at z = 1.
  EXPECT_FLOAT_EQ(d, 9);
  EXPECT_FALSE(Ray(Vec3(0, 0, 10), Vec3(0, 0, 1)).intersects(box));  // pointing away
  EXPECT_FALSE(Ray(Vec3(1.3f, 0, 10), Vec3(0, 0, -1)).intersects(box));
  OBB turned(box);
  // Turned by 45 degrees, the half width along x grows from 1 to about 1.41. The ray at 1.3 that
  // missed the upright box now hits, and one at 1.5 still misses.
  turned.transform(Mat4::rotationZ(kPi / 4));
  EXPECT_TRUE(Ray(Vec3(1.3f, 0, 10), Vec3(0, 0, -1)).intersects(turned));  // the corner reaches 1.41
  EXPECT_FALSE(Ray(Vec3(1.5f, 0, 10), Vec3(0, 0, -1)).intersects(turned));
  OBB scaled(box);
  // The box now reaches x = 3, which takes in both 2.5 and 2.9.
  scaled.transform(Mat4::scale(3, 1, 1));
  EXPECT_TRUE(Ray(Vec3(2.5f, 0, 10), Vec3(0, 0, -1)).intersects(scaled));
  EXPECT_TRUE(scaled.containPoint(Vec3(2.9f, 0, 0)));
}

TEST_F(Sprite3DTest, CameraUnprojectsTouchesIntoRaysThatHitTheModel) {
  EXPECT_EQ(Camera::getDefaultCamera(), nullptr);  // a scene without a camera
  Size win = Director::getInstance()->getWinSize();
  Camera* cam = Camera::createPerspective(60, win.width / win.height, 1, 1000);
  cam->setPosition3D(Vec3(0, 0, 100));
  // The camera looks down the z axis at the origin from 100 units away.
  cam->lookAt(Vec3(0, 0, 0));
  scene()->addChild(cam);
  EXPECT_EQ(Camera::getDefaultCamera(), cam);

  Sprite3D* s = Sprite3D::create(asset("cube.obj"));
  ASSERT_NE(s, nullptr);
  s->setScale(10);
  scene()->addChild(s);
  // Tells whether a view point lies over the model. Depth 0 and depth 1 unproject to points on the
  // near and far planes, and the ray runs from the first towards the second. The box is built in
  // model space and then carried into the world, so it follows the sprite's scale.
  auto hits = [&](const Vec2& view) {
    Vec3 nearP = cam->unproject(Vec3(view.x, view.y, 0));
    Vec3 farP = cam->unproject(Vec3(view.x, view.y, 1));
    OBB box(s->getModelAABB());
    box.transform(s->getModelToWorldTransform());
    return Ray(nearP, farP - nearP).intersects(box);
  };
  Vec2 centre(win.width / 2, win.height / 2);
  EXPECT_TRUE(hits(centre));
  EXPECT_FALSE(hits(Vec2(10, 10)));
  // A point of the model projects back to where it shows.
  Vec3 corner = cam->project(Vec3(10, 10, 10));
  EXPECT_GT(corner.x, centre.x);
  EXPECT_LT(corner.y, centre.y);  // y down in view coordinates
  // (10, 10, 10) is the cube's top-right corner on the side facing the camera. With y down, one
  // pixel left and down falls on the cube, and three right and up falls beside it.
  EXPECT_TRUE(hits(Vec2(corner.x - 1, corner.y + 1)));
  EXPECT_FALSE(hits(Vec2(corner.x + 3, corner.y - 3)));
  // Keeping the projected depth makes the way back exact up to rounding, for which 0.05 is
  // allowed.
  Vec3 back = cam->unproject(Vec3(corner.x, corner.y, corner.z));
  EXPECT_TRUE(near3(back, Vec3(10, 10, 10), 0.05f));
}

TEST_F(Sprite3DTest, DrawsTheModelAndLines) {
  Sprite3D* s = Sprite3D::create(asset("cube.obj"), asset("spark.png"));
  ASSERT_NE(s, nullptr);
  s->setScale(10);
  s->setPosition(Vec2(32, 32));
  drawNode(s);
  EXPECT_EQ(pixel(32, 32), Color4B(255, 128, 0, 255));
  // The cube spans 22 to 42 around x = 32, so 45 is outside.
  EXPECT_EQ(pixel(45, 32), Color4B(0, 0, 0, 0));

  DrawNode3D* d = DrawNode3D::create();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getCapacity(), 512);
  for (int i = 0; i < 300; ++i) d->drawLine(Vec3(0, 0, 0), Vec3(1, 1, 1), Color4F(0, 1, 0, 1));
  // Two vertices to a line make 600, more than the first 512, so the buffer has to grow.
  EXPECT_EQ(d->getVertexCount(), 600);
  EXPECT_EQ(d->getCapacity(), 1024);
  // Drops the 600 vertices, so that the counts below are the cube's alone: 12 edges of two
  // vertices.
  d->clear();
  AABB box(Vec3(8, 8, -8), Vec3(56, 56, 8));
  Vec3 corners[8];
  box.getCorners(corners);
  d->drawCube(corners, Color4F(0, 1, 0, 1));
  EXPECT_EQ(d->getVertexCount(), 24);
  // The model was drawn through the same renderer, so its counts are cleared first.
  renderer().clearDrawStats();
  drawNode(d);
  EXPECT_EQ(renderer().getDrawnBatches(), 1u);
  EXPECT_EQ(renderer().getDrawnVertices(), 24u);
  // The left edge x = 8 from y 8 to 56.
  Color4B onEdge = pixel(8, 32), beside = pixel(7, 32);
  // x = 8 is the border between pixel columns 7 and 8, and the line may be drawn into either.
  EXPECT_TRUE(onEdge.g == 255 || beside.g == 255);
  // The cube is drawn as edges, so its middle stays empty.
  EXPECT_EQ(pixel(32, 32), Color4B(0, 0, 0, 0));
  // A lost context: the node makes its buffer again and still draws.
  Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("event_come_to_foreground");
  // No lines are added again, so the node must have kept its vertices to fill the new buffer.
  drawNode(d);
  onEdge = pixel(8, 32), beside = pixel(7, 32);
  EXPECT_TRUE(onEdge.g == 255 || beside.g == 255);
}
