/*
 * Draws skeleton nodes with the real renderer into an offscreen framebuffer and reads pixels back,
 * and steps nodes through scene frames to check listeners and playback. The fixture prepares GL
 * before each test; a drawing test then makes a node, changes its state, calls render() and
 * compares single pixels. The matrix stack, texture cache and named texture registry are shared by
 * the whole process, so the fixture resets them after each test. Loading is covered as well,
 * including its errors and reading on a worker thread.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/OffscreenFramebuffer.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/NamedTextureRegistry.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using namespace engine::skeleton;
using skeleton_test::assetPath;

namespace {

// The app fixture with a current GL context, a 64 x 64 framebuffer drawn one unit per pixel,
// and a renderer of its own.
class SkeletonNode : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // Mesa reads these variables when it starts up, so they are set before the shared context is
    // asked for. They select software drawing without a window system.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("EGL_PLATFORM", "surfaceless", 1);
    auto* context = OffscreenGLContext::shared();
    // A fatal failure in SetUp() makes gtest skip the test body, so no test draws without a
    // context or framebuffer.
    ASSERT_TRUE(context && context->makeCurrent());
    ASSERT_TRUE(_fb.create(64, 64));
    _fb.bind();
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The cache remembers GL state and does not see raw GL calls or another test's leftovers, so
    // what it remembers is dropped before the renderer relies on it.
    GLStateCache::invalidate();
    MatrixStack::getInstance().reset();
    MatrixStack::getInstance().load(MatrixStack::Type::PROJECTION, Mat4::orthographic(0, 64, 0, 64, -1024, 1024));
    _renderer.initGLView();
  }
  // Empties the process-wide stores, so a texture or name from one test cannot be found by the
  // next.
  void TearDown() override {
    AppFixture::TearDown();
    NamedTextureRegistry::clear();
    TextureCache::getInstance()->removeAllTextures();
    MatrixStack::getInstance().reset();
  }
  // The check here is not fatal, because gtest's ASSERT macros need a function returning void.
  // Callers therefore assert the pointer again before using it.
  SkeletonAnimation* makeNode(const char* json = "draw.json") {
    auto* node = SkeletonAnimation::createWithJsonFile(assetPath(json), assetPath("chain.atlas"));
    EXPECT_TRUE(node);
    return node;
  }
  // Clears the framebuffer first, so pixels read afterwards come from this draw alone. The
  // identity parent transform makes a root node's position a framebuffer position.
  void render(Node* node) {
    glClear(GL_COLOR_BUFFER_BIT);
    node->visit(&_renderer, Mat4::IDENTITY, 0);
    _renderer.render();
  }
  // A read that returns fewer than four bytes gives a default colour instead of indexing past the
  // end.
  Color4B pixel(int x, int y) const {
    auto p = _fb.readPixels(x, y, 1, 1);
    return p.size() < 4 ? Color4B() : Color4B(p[0], p[1], p[2], p[3]);
  }

  OffscreenFramebuffer _fb;
  Renderer _renderer;
};

// The tolerance absorbs rounding of 8-bit channels during blending.
void expectColor(Color4B actual, Color4B expected, int tolerance = 2) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

}  // namespace

TEST_F(SkeletonNode, DrawsRegionsAndMeshesWithSlotAndNodeColour) {
  SkeletonAnimation* node = makeNode();
  ASSERT_TRUE(node);
  node->setPosition(16, 16);
  // The counters add up over renders, so they are cleared to count this one only.
  _renderer.clearDrawStats();
  render(node);
  // Everything shares one page and one blend function: one draw call.
  EXPECT_EQ(_renderer.getDrawnBatches(), 1u);
  expectColor(pixel(16, 16), {255, 0, 0, 255});      // region
  // Colours in the framebuffer are already multiplied by alpha: 255 x 0.5 x 0.5 is about 64 for
  // green.
  expectColor(pixel(36, 16), {0, 64, 0, 128});       // slot colour: green x (1, 0.5, 0) at alpha 0.5
  expectColor(pixel(12, 40), {255, 255, 255, 255});  // the turned region's top-left quarter...
  expectColor(pixel(20, 36), {0, 0, 255, 255});      // ...and the rest of it, upright again
  expectColor(pixel(48, 42), {255, 0, 0, 255});      // mesh
  expectColor(pixel(2, 2), {0, 0, 0, 0});

  // Node colour multiplies each channel: red 255 x 128/255 = 128, with alpha unchanged.
  node->setColor(Color3B(128, 255, 255));
  render(node);
  expectColor(pixel(16, 16), {128, 0, 0, 255});

  // Opacity cascades from a parent.
  node->setColor(Color3B::WHITE);
  RefPtr<Node> parent(Node::create());
  // The parent's opacity reaches the node because cascading is switched on. At 128 it scales red
  // as well as alpha, since the colour is premultiplied.
  parent->setCascadeOpacityEnabled(true);
  parent->addChild(node);
  parent->setOpacity(128);
  render(parent.get());
  expectColor(pixel(16, 16), {128, 0, 0, 128});

  // The slot's animated alpha.
  parent->setOpacity(255);
  node->setAnimation(0, "fade", false);
  // The node is advanced by hand, as no scene is running it. At 0.75 s the slot's alpha is a
  // quarter, and 255 x 0.25 is about 64 in both red and alpha.
  node->update(0.75f);
  render(parent.get());
  expectColor(pixel(16, 16), {64, 0, 0, 64});

  // An additive slot is a batch of its own.
  node->setAttachment("glow", "green");
  _renderer.clearDrawStats();
  render(parent.get());
  EXPECT_EQ(_renderer.getDrawnBatches(), 2u);
}

TEST_F(SkeletonNode, BoundingBoxIsTheSkeletonsInTheParentsSpace) {
  SkeletonAnimation* node = makeNode();
  ASSERT_TRUE(node);
  node->setPosition(100, 50);
  node->setScale(2);
  // The expected edges are position + 2 x node space: 100 - 16 = 84, 100 + 80 = 180, 50 - 16 = 34
  // and 50 + 68 = 118. The box is right without a render or update first.
  Rect box = node->getBoundingBox();
  // Node space: x -8..40, y -8..34.
  EXPECT_NEAR(box.getMinX(), 84, 1e-3);
  EXPECT_NEAR(box.getMinY(), 34, 1e-3);
  EXPECT_NEAR(box.getMaxX(), 180, 1e-3);
  EXPECT_NEAR(box.getMaxY(), 118, 1e-3);
}

TEST_F(SkeletonNode, BadFilesGiveNullWithALogLine) {
  testing_support::LogCapture logs;
  EXPECT_EQ(SkeletonAnimation::createWithJsonFile(assetPath("missing.json"), assetPath("chain.atlas")), nullptr);
  EXPECT_TRUE(logs.contains("cannot read skeleton file"));
  EXPECT_EQ(SkeletonAnimation::createWithJsonFile(assetPath("draw.json"), assetPath("missing.atlas")), nullptr);
  EXPECT_TRUE(logs.contains("cannot read atlas file"));
  std::string noPage = skeleton_test::readAsset("chain.atlas");
  // The 9 is the length of "chain.png". The text stays well formed, so only the missing image can
  // make the read fail.
  noPage.replace(noPage.find("chain.png"), 9, "gone.png");
  std::string error;
  EXPECT_EQ(Atlas::createFromText(noPage, assetPath(""), AtlasTextureLoader::getDefault(), &error), nullptr);
  EXPECT_NE(error.find("atlas page image not found"), std::string::npos) << error;
  EXPECT_EQ(SkeletonAnimation::createWithData(nullptr), nullptr);

  // From here the node is good and only the names passed to it are wrong: the calls report failure
  // by their return value.
  SkeletonAnimation* node = makeNode("chain.json");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->setAnimation(0, "nothing", true), nullptr);
  EXPECT_TRUE(logs.contains("skeleton animation not found: nothing"));
  EXPECT_FALSE(node->setSkin("nothing"));
  EXPECT_FALSE(node->setMix("walk", "nothing", 1));
}

TEST_F(SkeletonNode, RegisteredTextureNamesAnInMemoryPage) {
  Texture2D* texture = TextureCache::getInstance()->addImage(assetPath("chain.png"));
  ASSERT_TRUE(texture);
  // The name has to be registered before the atlas is read, because the page name is looked up in
  // the registry.
  NamedTextureRegistry::add("_slotTextureKey_", texture);
  auto atlas = Atlas::createFromText("\n_slotTextureKey_\nformat: RGBA8888\nzkattachment\n  xy: 0, 0\n  size: 64, 64\n", "",
                                     AtlasTextureLoader::getDefault());
  // The name is needed only while reading. The page still returns the same texture below, after
  // the name is gone.
  NamedTextureRegistry::remove("_slotTextureKey_");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->getPages()[0]->getTexture(), texture);
  // The text gives no page size, so the size comes from the 64-pixel texture: 64/64 = 1.
  EXPECT_FLOAT_EQ(atlas->findRegion("zkattachment")->u2, 1);
  EXPECT_EQ(NamedTextureRegistry::find("_slotTextureKey_"), nullptr);
}

// What the preloader's workers do: read atlas and skeleton away from the main thread, where no
// texture may be made; the page gets its texture when the main thread first draws it.
TEST_F(SkeletonNode, WorkerThreadsReadAndTheMainThreadBindsTextures) {
  // The worker only fills these variables, and they are checked after join(), so no two threads
  // touch them at once. The atlas is declared before the data, so it is destroyed after the data
  // that points into it.
  std::unique_ptr<Atlas> atlas, missing;
  std::unique_ptr<SkeletonData> data;
  std::string missingError;
  std::thread worker([&] {
    atlas = Atlas::createFromFile(assetPath("chain.atlas"), AtlasTextureLoader::getDefault());
    if (atlas) data = SkeletonJson(atlas.get()).readSkeletonDataFile(assetPath("draw.json"));
    std::string noPage = skeleton_test::readAsset("chain.atlas");
    noPage.replace(noPage.find("chain.png"), 9, "gone.png");
    missing = Atlas::createFromText(noPage, assetPath(""), AtlasTextureLoader::getDefault(), &missingError);
  });
  worker.join();
  ASSERT_TRUE(atlas && data);
  // The missing image is noticed while reading, on the worker, although no texture is made there.
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(missingError.find("atlas page image not found"), std::string::npos);
  AtlasPage& page = *atlas->getPages()[0];
  EXPECT_EQ(page.texture.get(), nullptr);

  SkeletonAnimation* node = SkeletonAnimation::createWithData(data.get());
  ASSERT_TRUE(node);
  node->setPosition(16, 16);
  render(node);
  EXPECT_NE(page.texture.get(), nullptr);
  expectColor(pixel(16, 16), {255, 0, 0, 255});
}

TEST_F(SkeletonNode, ListenersGetTheTrackAndMayRemoveTheNode) {
  SkeletonAnimation* node = makeNode("chain.json");
  ASSERT_TRUE(node);
  scene()->addChild(node);
  std::vector<std::string> calls;
  node->setStartListener([&](int track) { calls.push_back("start " + std::to_string(track)); });
  node->setEventListener([&](int track, const skeleton::Event& e) { calls.push_back(e.getName() + " " + e.stringValue + " " + std::to_string(track)); });
  node->setCompleteListener([&](int track, int loops) {
    calls.push_back("complete " + std::to_string(track) + " " + std::to_string(loops));
    // This removes the node from inside its own update, the case under test: playback must stop
    // without touching the released node.
    if (loops == 2) node->removeFromParent();
  });
  node->setEndListener([&](int track) { calls.push_back("end " + std::to_string(track)); });
  TrackEntry* walk = node->setAnimation(1, "walk", true);
  int entryCompletes = 0;
  node->setTrackCompleteListener(walk, [&](int, int) { ++entryCompletes; });
  // These frames run past the second completion, so a listener called after the removal would add
  // to the list.
  stepFrames(181);
  // Removed (and released) at the second completion: no further calls.
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "step left 1", "step right 1", "complete 1 1", "step left 1",
                                             "step right 1", "complete 1 2"}));
  // The entry's own listener still gets the second completion, the one in which the node is
  // removed.
  EXPECT_EQ(entryCompletes, 2);
}

TEST_F(SkeletonNode, TimeScaleAndReversePlayThroughTheNode) {
  SkeletonAnimation* node = makeNode("chain.json");
  ASSERT_TRUE(node);
  scene()->addChild(node);
  node->setAnimation(0, "move", false);
  node->setTimeScale(2);
  // 15 frames at double speed equal 30 frames at normal speed, so the 30 reversed frames below
  // lead exactly back to the start.
  stepFrames(15);
  EXPECT_NEAR(node->findBone("root")->x, 50, 0.1);
  node->setTimeScale(-1);
  stepFrames(30);
  EXPECT_NEAR(node->findBone("root")->x, 0, 0.1);
  node->setTimeScale(0);
  stepFrames(30);
  // A scale of 0 holds the track where it is, though frames keep running.
  EXPECT_NEAR(node->getCurrent(0)->getTime(), 0, 1e-3);
}
