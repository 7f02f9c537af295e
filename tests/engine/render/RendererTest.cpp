/*
 * Draws textured quads through a Renderer and reads back pixels and batch counters to pin down
 * placement, batching, draw order, groups and scissors. A test sets up commands with a texture, a
 * program state, a blend mode and a transform, queues them with addCommand, then calls render(),
 * which orders and draws them. Custom commands run in the middle of that pass, so a test can read
 * counters or change the scissor between two draws. Commands and quads are passed by address, so
 * they are kept alive until render() returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/GroupCommand.h"
#include "engine/render/Image.h"
#include "engine/render/QuadCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/GLTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::GLTest;
using render_test::quadAt;

namespace {
// Gives all 16 pixels the same colour, so a sample has one value wherever it falls in the quad and
// the pixel checks can compare exactly. The buffer holds 4 * 4 * 4 = 64 bytes: 16 pixels of four
// channels.
RefPtr<Texture2D> solidTexture(Color4B c) {
  unsigned char px[4 * 4 * 4];
  for (int i = 0; i < 16; ++i) {
    px[i * 4] = c.r;
    px[i * 4 + 1] = c.g;
    px[i * 4 + 2] = c.b;
    px[i * 4 + 3] = c.a;
  }
  RefPtr<Image> image(new Image());
  // The RefPtr holds a reference of its own, so the one that came with new is given back here;
  // otherwise the image would outlive the RefPtr.
  image->release();
  EXPECT_TRUE(image->initWithRawData(px, sizeof px, 4, 4, 8, true));
  RefPtr<Texture2D> t(new Texture2D());
  t->release();
  EXPECT_TRUE(t->initWithImage(image.get()));
  return t;
}

// Looks the state up by program name, so quads that use it have the same state and can share a
// batch as long as texture and blend mode agree too.
GLProgramState* defaultState() {
  return GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

// Each test gets a new fixture object and with it a new Renderer, so batch and vertex counts start
// afresh. The Renderer is constructed before SetUp runs, which is why its GL side is initialised
// separately, after the base SetUp.
class RendererTest : public GLTest {
 protected:
  Renderer renderer;
  void SetUp() override {
    GLTest::SetUp();
    renderer.initGLView();
  }
};
}  // namespace

TEST_F(RendererTest, QuadLandsOnItsPixelsWithTextureTimesColour) {
  auto red = solidTexture(Color4B(255, 0, 0, 255));
  // White vertices leave the texture's red unchanged in the product. The 8 x 4 quad at (10, 20)
  // moves by (2, 3) and so covers x 12 to 19 and y 23 to 26.
  auto q = quadAt(10, 20, 8, 4, Color4B(255, 255, 255, 255));
  QuadCommand cmd;
  cmd.init(0, red.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &q, 1, Mat4::translation(2, 3, 0), 0);
  renderer.addCommand(&cmd);
  renderer.render();
  EXPECT_EQ(pixel(12, 23), Color4B(255, 0, 0, 255));  // bottom-left corner after the translation
  EXPECT_EQ(pixel(19, 26), Color4B(255, 0, 0, 255));  // top-right corner
  // These three lie one pixel outside the left, right and top edges, so an offset or size that is
  // wrong by one shows up here.
  EXPECT_EQ(pixel(11, 23), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(20, 26), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(12, 27), Color4B(0, 0, 0, 0));
  EXPECT_EQ(renderer.getDrawnBatches(), 1u);
  EXPECT_EQ(renderer.getDrawnVertices(), 4u);
}

// With no texture the vertex colour must arrive unchanged, as if multiplied by white. The
// half-strength green of 128 would reveal a second factor that a 0 or 255 channel could hide.
TEST_F(RendererTest, NullTextureDrawsTheVertexColour) {
  auto q = quadAt(0, 0, 4, 4, Color4B(0, 128, 0, 255));
  QuadCommand cmd;
  cmd.init(0, nullptr, defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &q, 1, Mat4::IDENTITY, 0);
  renderer.addCommand(&cmd);
  renderer.render();
  EXPECT_EQ(pixel(2, 2), Color4B(0, 128, 0, 255));
}

// A batch grows as long as the next quad has the same material and nothing else comes in between.
// The quad after the custom command uses texture a like the two before it, yet starts a new batch.
TEST_F(RendererTest, BatchesConsecutiveQuadsOfOneMaterialOnly) {
  auto a = solidTexture(Color4B::RED), b = solidTexture(Color4B::BLUE);
  V3F_C4B_T2F_Quad quads[5] = {quadAt(0, 0, 2, 2), quadAt(4, 0, 2, 2), quadAt(8, 0, 2, 2), quadAt(12, 0, 2, 2),
                               quadAt(16, 0, 2, 2)};
  QuadCommand c[5];
  CustomCommand custom;
  custom.init(0);
  // a a | custom | a b a  ->  batches: [a a] [a] [b] [a]
  c[0].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &quads[0], 1, Mat4::IDENTITY, 0);
  c[1].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &quads[1], 1, Mat4::IDENTITY, 0);
  c[2].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &quads[2], 1, Mat4::IDENTITY, 0);
  c[3].init(0, b.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &quads[3], 1, Mat4::IDENTITY, 0);
  c[4].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &quads[4], 1, Mat4::IDENTITY, 0);
  // 99 is no count this frame can reach, so the check also fails if the custom function is not
  // called at all.
  size_t batchesSeenByCustom = 99;
  custom.func = [&] { batchesSeenByCustom = renderer.getDrawnBatches(); };
  renderer.addCommand(&c[0]);
  renderer.addCommand(&c[1]);
  renderer.addCommand(&custom);
  for (int i = 2; i < 5; ++i) renderer.addCommand(&c[i]);
  renderer.render();
  EXPECT_EQ(batchesSeenByCustom, 1u) << "the pending batch is drawn before a custom command";
  EXPECT_EQ(renderer.getDrawnBatches(), 4u);
  // Five quads of four vertices each: batching changes the number of draws, not the number of
  // vertices.
  EXPECT_EQ(renderer.getDrawnVertices(), 20u);
  EXPECT_EQ(pixel(13, 1), Color4B::BLUE);
  EXPECT_EQ(pixel(17, 1), Color4B::RED);
}

// Batches of a frame share one upload until the buffer is full; each must still draw its own
// vertices, also after the buffer was drawn out and refilled mid-frame.
TEST_F(RendererTest, BatchesSharingAnUploadEachDrawTheirOwnVertices) {
  // The textures alternate a, b, a, b, so no two neighbours can merge and four batches result even
  // though the vertices are uploaded together.
  auto a = solidTexture(Color4B::RED), b = solidTexture(Color4B::BLUE);
  constexpr int kMany = 9000;  // two of these pass the buffer's size
  std::vector<V3F_C4B_T2F_Quad> first(kMany, quadAt(0, 0, 2, 2)), third(kMany, quadAt(8, 0, 2, 2));
  V3F_C4B_T2F_Quad second = quadAt(4, 0, 2, 2), fourth = quadAt(12, 0, 2, 2);
  QuadCommand c[4];
  c[0].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, first.data(), kMany, Mat4::IDENTITY, 0);
  c[1].init(0, b.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &second, 1, Mat4::IDENTITY, 0);
  c[2].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, third.data(), kMany, Mat4::IDENTITY, 0);
  // Its own transform lifts this quad by 4, to y 4 and 5. The probe at (13, 5) must therefore be
  // blue while (13, 1), its place without the transform, stays empty.
  c[3].init(0, b.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &fourth, 1, Mat4::translation(0, 4, 0), 0);
  for (auto& cmd : c) renderer.addCommand(&cmd);
  renderer.render();
  EXPECT_EQ(renderer.getDrawnBatches(), 4u);
  // 4 * (2 * 9000 + 2) = 72008 vertices, so none may be dropped or counted twice when the buffer
  // is refilled.
  EXPECT_EQ(renderer.getDrawnVertices(), static_cast<size_t>(4 * (2 * kMany + 2)));
  struct Probe {
    int x, y;
    Color4B colour;
  } probes[] = {{1, 1, Color4B::RED},  {5, 1, Color4B::BLUE}, {9, 1, Color4B::RED},
                {13, 5, Color4B::BLUE}, {13, 1, Color4B(0, 0, 0, 0)}, {3, 1, Color4B(0, 0, 0, 0)}};
  for (const Probe& p : probes) EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// Each neighbour differs in one respect: the first two quads in blend mode, the last two in
// program state. Texture and transform stay the same, so three batches mean that either difference
// is enough to split.
TEST_F(RendererTest, DifferentBlendOrUniformsSplitBatches) {
  auto a = solidTexture(Color4B::RED);
  V3F_C4B_T2F_Quad q[3] = {quadAt(0, 0, 2, 2), quadAt(4, 0, 2, 2), quadAt(8, 0, 2, 2)};
  RefPtr<GLProgramState> own(GLProgramState::create(
      GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP)));
  own->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
  QuadCommand c[3];
  c[0].init(0, a.get(), defaultState(), BlendFunc::ALPHA_PREMULTIPLIED, &q[0], 1, Mat4::IDENTITY, 0);
  c[1].init(0, a.get(), defaultState(), BlendFunc::ADDITIVE, &q[1], 1, Mat4::IDENTITY, 0);
  c[2].init(0, a.get(), own.get(), BlendFunc::ADDITIVE, &q[2], 1, Mat4::IDENTITY, 0);
  for (auto& cmd : c) renderer.addCommand(&cmd);
  renderer.render();
  EXPECT_EQ(renderer.getDrawnBatches(), 3u);
}

// The three quads cover the same pixels and blending is disabled, so the colour left at (4, 4) is
// that of the quad drawn last. In the last case the orders 1.5 and 1.25 must be compared as
// fractions: cut down to whole numbers they would tie, and green, added later, would win.
TEST_F(RendererTest, GlobalOrderSortsThenInsertionOrderBreaksTies) {
  auto red = solidTexture(Color4B::RED), green = solidTexture(Color4B::GREEN), blue = solidTexture(Color4B::BLUE);
  auto q = quadAt(0, 0, 8, 8);
  struct Case {
    float zRed, zGreen, zBlue;
    Color4B top;
  } cases[] = {
      {0, 0, 0, Color4B::BLUE},    // equal: the last added wins
      {2, 0, 0, Color4B::RED},     // the highest global order is drawn last
      {0, -1, -5, Color4B::RED},
      {-1, 3, 3, Color4B::BLUE},   // tie at the top: insertion order
      {1.5f, 1.25f, -2, Color4B::RED},
  };
  for (const auto& tc : cases) {
    // The commands live for one round of the loop while the renderer is shared by all rounds, so
    // render() must leave its queue empty; a leftover pointer would refer to a destroyed command.
    QuadCommand r, g, b;
    r.init(tc.zRed, red.get(), defaultState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
    g.init(tc.zGreen, green.get(), defaultState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
    b.init(tc.zBlue, blue.get(), defaultState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
    renderer.addCommand(&r);
    renderer.addCommand(&g);
    renderer.addCommand(&b);
    renderer.render();
    EXPECT_EQ(pixel(4, 4), tc.top) << tc.zRed << " " << tc.zGreen << " " << tc.zBlue;
  }
}

TEST_F(RendererTest, GroupDrawsItsQueueAtItsOwnPlace) {
  auto red = solidTexture(Color4B::RED), green = solidTexture(Color4B::GREEN);
  auto q = quadAt(0, 0, 8, 8);
  QuadCommand before, inside, after;
  GroupCommand group;
  // Inside the group a high global order stays inside: the group as a whole sits at order 0.
  before.init(0, red.get(), defaultState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
  group.init(0);
  inside.init(100, green.get(), defaultState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
  after.init(1, red.get(), defaultState(), BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY, 0);
  renderer.addCommand(&before);
  renderer.addCommand(&group);
  // Between pushGroup and popGroup, addCommand fills the group's queue instead of the main one.
  // That is how the green quad's order of 100 is compared within the group and not with the order
  // 1 of the last red quad.
  renderer.pushGroup(group.getRenderQueueID());
  renderer.addCommand(&inside);
  renderer.popGroup();
  renderer.addCommand(&after);
  renderer.render();
  // If the green quad were sorted into the main queue, it would be drawn last and this pixel would
  // be green. The count of three batches shows that it was drawn at all.
  EXPECT_EQ(pixel(4, 4), Color4B::RED);
  EXPECT_EQ(renderer.getDrawnBatches(), 3u);
}

// The scissor calls sit in custom commands because they have to take effect between the quads
// during render(); called while the queue is being filled, they would be over before the first
// draw.
TEST_F(RendererTest, NestedScissorsIntersectAndRestore) {
  auto white = solidTexture(Color4B::WHITE);
  auto full = quadAt(0, 0, 64, 64);
  QuadCommand inner, outer;
  CustomCommand pushOuter, pushInner, popInner, popOuter;
  pushOuter.init(0);
  pushOuter.func = [&] { renderer.pushScissor(10, 10, 20, 20); };
  pushInner.init(0);
  pushInner.func = [&] { renderer.pushScissor(20, 20, 30, 30); };  // cut to (20, 20)-(30, 30)
  popInner.init(0);
  popInner.func = [&] { renderer.popScissor(); };
  popOuter.init(0);
  popOuter.func = [&] { renderer.popScissor(); };
  inner.init(0, white.get(), defaultState(), BlendFunc::DISABLE, &full, 1, Mat4::IDENTITY, 0);
  // Height 15 covers y 0 to 14, so within the outer box the blue reaches y 10 to 14 and stays
  // clear of the probes at y 25.
  auto lower = quadAt(0, 0, 64, 15, Color4B(0, 0, 255, 255));
  outer.init(0, white.get(), defaultState(), BlendFunc::DISABLE, &lower, 1, Mat4::IDENTITY, 0);
  for (RenderCommand* c : std::initializer_list<RenderCommand*>{&pushOuter, &pushInner, &inner, &popInner, &outer,
                                                                &popOuter})
    renderer.addCommand(c);
  renderer.render();
  EXPECT_EQ(pixel(25, 25), Color4B::WHITE);
  EXPECT_EQ(pixel(29, 29), Color4B::WHITE);
  // x 30 is inside the inner box as requested (20 to 49) but beyond the outer one, which ends at
  // 29. This is the pixel that tells an intersection from a replacement.
  EXPECT_EQ(pixel(30, 25), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(15, 25), Color4B(0, 0, 0, 0));
  EXPECT_EQ(pixel(12, 12), Color4B::BLUE) << "after the inner pop the outer box is back";
  EXPECT_EQ(pixel(5, 12), Color4B(0, 0, 0, 0));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// Unbalanced or unknown calls log one line and change nothing: after the refused pushGroup(42) the
// next addCommand still reaches the main queue, since the custom command runs in render(). Its
// nested render() is refused too; otherwise it could run the same command again and recurse.
TEST_F(RendererTest, MisuseIsLoggedNotFatal) {
  testing_support::LogCapture logs;
  renderer.popGroup();
  renderer.pushGroup(42);
  renderer.popScissor();
  CustomCommand reenter;
  reenter.init(0);
  reenter.func = [&] { renderer.render(); };
  renderer.addCommand(&reenter);
  renderer.render();
  EXPECT_EQ(logs.count("popGroup without"), 1u);
  EXPECT_EQ(logs.count("unknown queue 42"), 1u);
  EXPECT_EQ(logs.count("popScissor without"), 1u);
  EXPECT_EQ(logs.count("while rendering"), 1u);
}
