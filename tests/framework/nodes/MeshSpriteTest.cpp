// The mesh sprite: its index list, the grids and pictures it refuses, a picture stretched
// between its vertices read back from the frame, culling by the box of its vertices, and its
// GL buffers going with it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GLHeaders.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/nodes/MeshSprite.h"
#include "tests/framework/FrameworkRenderFixture.h"
#include "tests/support/LogCapture.h"

using engine::Vec2;

namespace {

class MeshSpriteTest : public framework_tests::FrameworkRenderFixture {
 protected:
  // A 2 x 2 mesh of stripe.png (left half red, right half blue) stretched over (0, 0, w, h) of
  // its own space: row 0 at the bottom, row 1 at the top (texture rows count from the top).
  MeshSprite* stretched(float w, float h) {
    MeshSprite* mesh = MeshSprite::create(2, 2, "stripe.png");
    if (!mesh) return nullptr;
    mesh->setVertice(0, 0, Vec2(0, 0));
    mesh->setVertice(0, 1, Vec2(w, 0));
    mesh->setVertice(1, 0, Vec2(0, h));
    mesh->setVertice(1, 1, Vec2(w, h));
    mesh->setTexCoord(0, 0, Vec2(0, 1));
    mesh->setTexCoord(0, 1, Vec2(1, 1));
    mesh->setTexCoord(1, 0, Vec2(0, 0));
    mesh->setTexCoord(1, 1, Vec2(1, 0));
    return mesh;
  }
};

TEST_F(MeshSpriteTest, CellsBecomeTwoTrianglesRowByRow) {
  struct Case {
    int rows, columns;
    std::vector<uint16_t> indices;
  } cases[] = {
      {2, 2, {0, 2, 1, 3, 1, 2}},
      {3, 2, {0, 2, 1, 3, 1, 2, 2, 4, 3, 5, 3, 4}},
      {2, 3, {0, 3, 1, 4, 1, 3, 1, 4, 2, 5, 2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
    MeshSprite* mesh = MeshSprite::create(c.rows, c.columns, "stripe.png");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getVertexCount(), c.rows * c.columns);
    EXPECT_EQ(mesh->getIndexCount(), static_cast<int>(c.indices.size()));
    EXPECT_EQ(mesh->getIndices(), c.indices);
    EXPECT_EQ(mesh->getContentSize(), engine::Size(16, 16));
    EXPECT_EQ(mesh->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  }
}

TEST_F(MeshSpriteTest, GridsThatCannotBeDrawnAndMissingPicturesAreRefused) {
  engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage("stripe.png");
  ASSERT_NE(texture, nullptr);
  struct Case {
    int rows, columns;
  } cases[] = {{1, 2}, {2, 1}, {0, 0}, {-3, 4}, {300, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " x " << c.columns);
    testing_support::LogCapture log;
    EXPECT_EQ(MeshSprite::create(c.rows, c.columns, texture), nullptr);
    EXPECT_TRUE(log.contains("cannot be drawn"));
  }
  testing_support::LogCapture log;
  EXPECT_EQ(MeshSprite::create(2, 2, "missing.png"), nullptr);
  EXPECT_TRUE(log.contains("cannot load missing.png"));
}

TEST_F(MeshSpriteTest, StretchedPictureFollowsItsCorners) {
  ASSERT_TRUE(hasGL());
  MeshSprite* mesh = stretched(200, 100);
  ASSERT_NE(mesh, nullptr);
  mesh->setPosition(20, 20);
  scene()->addChild(mesh);
  stepFrames(1);
  EXPECT_EQ(pixel(70, 70), kRed);    // left half of the picture over 0 .. 100
  EXPECT_EQ(pixel(170, 70), kBlue);  // right half over 100 .. 200
  EXPECT_EQ(pixel(230, 70), kBlack);
  EXPECT_EQ(pixel(70, 130), kBlack);
  EXPECT_FALSE(mesh->isDirty());

  // The top-right corner moves twice before the frame: the last position shows.
  mesh->setVertice(1, 1, Vec2(100, 100));
  mesh->setVertice(1, 1, Vec2(230, 160));
  EXPECT_TRUE(mesh->isDirty());
  stepFrames(1);
  EXPECT_FALSE(mesh->isDirty());
  EXPECT_EQ(pixel(225, 150), kBlue);  // inside the pulled corner, beyond the old content
  EXPECT_EQ(pixel(30, 150), kBlack);

  // Opacity does nothing; a reset is refused and the grid stays.
  mesh->setOpacity(0);
  EXPECT_EQ(mesh->getOpacity(), 0);
  testing_support::LogCapture log;
  mesh->reset();
  EXPECT_TRUE(log.contains("reset"));
  EXPECT_EQ(mesh->getRows(), 2);
  stepFrames(1);
  EXPECT_EQ(pixel(70, 70), kRed);
}

TEST_F(MeshSpriteTest, CulledByTheBoxOfItsVertices) {
  ASSERT_TRUE(hasGL());
  // The content rectangle (16 x 16 at the node) lies off screen; the vertices do not.
  MeshSprite* mesh = stretched(100, 60);
  ASSERT_NE(mesh, nullptr);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) mesh->setVertice(r, c, mesh->getVertice(r, c) + Vec2(110, 110));
  mesh->setPosition(-100, -100);
  scene()->addChild(mesh);
  engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
  stepFrames(1);
  EXPECT_TRUE(mesh->isInsideBounds());
  EXPECT_EQ(pixel(30, 30), kRed);
  EXPECT_EQ(renderer->getDrawnBatches(), 1u);

  // Corners moved off screen with the node's transform unchanged: culled; back on: drawn.
  const Vec2 corners[4] = {mesh->getVertice(0, 0), mesh->getVertice(0, 1), mesh->getVertice(1, 0),
                           mesh->getVertice(1, 1)};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) mesh->setVertice(r, c, corners[r * 2 + c] - Vec2(400, 0));
  stepFrames(1);
  EXPECT_FALSE(mesh->isInsideBounds());
  EXPECT_EQ(renderer->getDrawnBatches(), 0u);
  EXPECT_EQ(pixel(30, 30), kBlack);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) mesh->setVertice(r, c, corners[r * 2 + c]);
  stepFrames(1);
  EXPECT_TRUE(mesh->isInsideBounds());
  EXPECT_EQ(pixel(30, 30), kRed);
}

TEST_F(MeshSpriteTest, BuffersAreDeletedWithTheMesh) {
  ASSERT_TRUE(hasGL());
  MeshSprite* mesh = stretched(10, 10);
  ASSERT_NE(mesh, nullptr);
  mesh->retain();
  scene()->addChild(mesh);
  stepFrames(1);
  const unsigned vertices = mesh->getVertexBufferName(), indices = mesh->getIndexBufferName();
  ASSERT_NE(vertices, 0u);
  ASSERT_NE(indices, 0u);
  EXPECT_TRUE(glIsBuffer(vertices));
  mesh->removeFromParent();
  mesh->release();  // the last reference
  EXPECT_FALSE(glIsBuffer(vertices));
  EXPECT_FALSE(glIsBuffer(indices));
}

}  // namespace
