/*
 * Builds shader programs from the built-in names, from source strings and from files, and checks
 * both the objects returned and what they draw. Programs come from a shared cache or are created
 * directly, and a program state then carries per-sprite uniforms such as an extra texture.
 * Failures are expected to return null and write a log line, which a scoped log capture counts.
 * The cache outlives a single test, so a test that replaces an entry has to put the old one back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "tests/engine/nodes/NodeRenderFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using render_test::renderAsset;

namespace {
class GLProgramTest : public render_test::NodeRenderFixture {};

// Samples a second texture bound by name, as mask effects do.
const char* kMaskFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_mask;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord) * texture2D(u_mask, v_texCoord);
}
)";

// Declares what the engine would otherwise add, behind a directive that must stay first.
const char* kSelfDeclaredFrag = R"(#extension GL_OES_standard_derivatives : enable
precision highp float;
uniform sampler2D CC_Texture0;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord) + vec4(0.0 * fwidth(v_texCoord.x));
}
)";
}  // namespace

TEST_F(GLProgramTest, BuiltInsAreCachedByName) {
  const char* names[] = {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR,
                         GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP,
                         GLProgram::SHADER_NAME_POSITION_COLOR,
                         GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP,
                         GLProgram::SHADER_NAME_POSITION_U_COLOR,
                         GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST,
                         GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP,
                         GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR,
                         GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR};
  for (const char* n : names) {
    GLProgram* p = GLProgramCache::getInstance()->getGLProgram(n);
    ASSERT_NE(p, nullptr) << n;
    // A second lookup must return the same object, not a newly compiled one.
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram(n), p) << n;
    // Vertex data is fed by fixed attribute index, so each program must have its position bound to
    // that index, whatever the linker would have picked.
    EXPECT_EQ(p->getAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION), GLProgram::VERTEX_ATTRIB_POSITION) << n;
  }
  GLProgram* alpha = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST);
  // GL gives -1 for a uniform that is missing or was optimised away, so zero or more means the
  // shader really uses it.
  EXPECT_GE(alpha->getUniformLocation(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE), 0);
  GLProgram* uColor = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR);
  EXPECT_GE(uColor->getUniformLocation(GLProgram::UNIFORM_NAME_COLOR), 0);
  EXPECT_GE(uColor->getUniformLocation(GLProgram::UNIFORM_NAME_POINT_SIZE), 0);
  EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("no such program"), nullptr);
}

TEST_F(GLProgramTest, AProgramAddedUnderABuiltInsNameAnswersFromThenOn) {
  GLProgramCache* cache = GLProgramCache::getInstance();
  const char* name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
  GLProgram* builtIn = cache->getGLProgram(name);
  ASSERT_NE(builtIn, nullptr);
  cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR);  // both recently asked for
  ASSERT_EQ(cache->getGLProgram(name), builtIn);
  // Replacing the entry may drop the cache's reference, so this one keeps the built-in alive until
  // it is added again.
  RefPtr<GLProgram> keep(builtIn);  // put back at the end, for the tests after this one
  GLProgram* replacement = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kSelfDeclaredFrag);
  ASSERT_NE(replacement, nullptr);
  cache->addGLProgram(replacement, name);
  // The name is looked up once through a fresh string and once through the original pointer, so an
  // answer remembered by address and one found by text must both give the replacement.
  EXPECT_EQ(cache->getGLProgram(std::string(name)), replacement);
  EXPECT_EQ(cache->getGLProgram(name), replacement);
  cache->addGLProgram(builtIn, name);
  EXPECT_EQ(cache->getGLProgram(name), builtIn);
}

TEST_F(GLProgramTest, SourcesMayDeclareTheBuiltInsThemselves) {
  GLProgram* p = GLProgram::createWithByteArrays(GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kSelfDeclaredFrag);
  ASSERT_NE(p, nullptr);
  EXPECT_GE(p->getUniformLocation(GLProgram::UNIFORM_NAME_SAMPLER0), 0);
}

TEST_F(GLProgramTest, BrokenSourcesGiveNullAndALogLine) {
  // The first two cases fail to compile in one stage while the other stage is a working built-in.
  // The varying mismatch has two stages that are valid alone and fails when they are linked,
  // because the fragment stage reads something the vertex stage does not write. The last passes
  // null for both sources.
  struct Case {
    const char* what;
    const char* vert;
    const char* frag;
  } cases[] = {
      {"fragment syntax", GLProgram::POSITION_TEXTURE_COLOR_VERT, "void main() { gl_FragColor = ; }"},
      {"vertex syntax", "void main() { gl_Position = vec4(1.0) * ; }", GLProgram::POSITION_TEXTURE_COLOR_FRAG},
      {"varying mismatch", GLProgram::POSITION_TEXTURE_COLOR_VERT,
       "varying vec3 v_missing; void main() { gl_FragColor = vec4(v_missing, 1.0); }"},
      {"no source", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case ties the single expected line to that case, so one silent
    // failure can't be hidden by another that logs twice.
    testing_support::LogCapture logs;
    EXPECT_EQ(GLProgram::createWithByteArrays(c.vert, c.frag), nullptr) << c.what;
    EXPECT_EQ(logs.lines().size(), 1u) << c.what;
  }
  testing_support::LogCapture logs;
  EXPECT_EQ(GLProgram::createWithFilenames(renderAsset("missing.vert"), renderAsset("missing.frag")), nullptr);
  EXPECT_EQ(GLProgramState::getOrCreateWithGLProgramName("no such program"), nullptr);
  // Two missing files count as one failed call, so the two calls give two lines.
  EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(GLProgramTest, ProgramsFromFilesAndTextureUniformsOnTheirOwnUnits) {
  std::string vert = writablePath() + "mask.vert", frag = writablePath() + "mask.frag";
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the program is loaded.
  std::ofstream(vert) << GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT;
  std::ofstream(frag) << kMaskFrag;
  GLProgram* p = GLProgram::createWithFilenames(vert, frag);
  ASSERT_NE(p, nullptr);
  Texture2D* mask = TextureCache::getInstance()->addImage(renderAsset("atlas.png"));
  ASSERT_NE(mask, nullptr);
  // quad.png (4x4) over the atlas's own top-left 4x4: the same quadrants, so red * red stays red,
  // white * white white; the blue quadrant times blue stays blue.
  Sprite* s = Sprite::create(renderAsset("quad.png"));
  s->setPosition(100, 100);
  scene()->addChild(s);
  RefPtr<GLProgramState> state(GLProgramState::create(p));
  state->setUniformTexture("u_mask", mask);
  s->setGLProgramState(state.get());
  // A plain sprite drawn just before must not see the mask.
  Sprite* plain = Sprite::create(renderAsset("quad.png"));
  plain->setPosition(50, 100);
  // The order of -1 draws the plain sprite before the masked one in the same frame, so both
  // programs share one run of GL state.
  scene()->addChild(plain, -1);
  frame();
  // Sampled at the same coordinates: the sprite's whole texture is 4x4, the mask 8x8, so the
  // mask's top-left quarter (quad again) is stretched over the sprite.
  EXPECT_EQ(pixel(98, 101), Color4B(255, 0, 0, 255));
  // The sprite covers 98 to 101, so this is its last column, at u = 3.5 / 4 = 0.875. On the 8-wide
  // mask that is x = 7, beyond the 4 columns of the quad, and green times black gives black.
  EXPECT_EQ(pixel(101, 101), Color4B(0, 0, 0, 255)) << "green over the mask's black column";
  EXPECT_EQ(pixel(48, 101), Color4B(255, 0, 0, 255));
  // Green in the last column shows that the plain sprite was not multiplied by the mask, which
  // would have made it black as above.
  EXPECT_EQ(pixel(51, 101), Color4B(0, 255, 0, 255));
}

TEST_F(GLProgramTest, PurgingCachedDataKeepsWhatIsInUse) {
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(renderAsset("atlas2.plist")));
  Sprite* s = Sprite::create(renderAsset("quad.png"));
  scene()->addChild(s);
  TextureCache::getInstance()->addImage(renderAsset("rgb.png"));
  // Until the pool is drained it can still hold references to objects made here, and a texture
  // with such a reference would look in use to the purge.
  stepFrames(1);  // drains the autorelease pool
  Director::getInstance()->purgeCachedData();
  EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(renderAsset("rgb.png")), nullptr);
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(renderAsset("atlas.png")), nullptr);
  // The sprite in the scene still holds this texture, so the cache must keep the entry and return
  // the same object.
  EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(renderAsset("quad.png")), s->getTexture());
}
