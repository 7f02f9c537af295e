/*
 * Supplies linked programs by name, compiling an engine one from its shader sources the first time
 * that name is requested. A lookup tries the two remembered programs, then the map, then the table
 * of built-in sources. A fresh build enters the map through addGLProgram, the same way a game's
 * program does. Each map entry owns one reference, dropped when the entry is replaced or the cache
 * is destroyed.
 */
#include "engine/render/GLProgramCache.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"

namespace engine {
namespace {
GLProgramCache* gInstance = nullptr;

const char* const kAlphaTestFrag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform float CC_alpha_value;
void main() {
  vec4 texColor = texture2D(CC_Texture0, v_texCoord);
  if (texColor.a <= CC_alpha_value) discard;
  gl_FragColor = texColor * v_fragmentColor;
}
)";

// Only the alpha channel is sampled, because an alpha-only texture returns zero for rgb. Colour
// alpha 0.5 over texture alpha 0.5 gives 0.25 while rgb stays unscaled, so the output is not
// premultiplied by the glyph's coverage.
const char* const kA8Frag = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

const char* const kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

// Applies the projection alone, so positions must already have been transformed by the model-view
// matrix.
const char* const kPositionColorNoMvpVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_PMatrix * a_position;
  v_fragmentColor = a_color;
}
)";

const char* const kPositionColorFrag = R"(
varying vec4 v_fragmentColor;
void main() {
  gl_FragColor = v_fragmentColor;
}
)";

const char* const kPositionUColorVert = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying lowp vec4 v_fragmentColor;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  gl_PointSize = u_pointSize;
  v_fragmentColor = u_color;
}
)";

// Lines and dots with soft edges: the texture coordinate is the distance from the centre line in
// units of the half width; fragments beyond 1 are dropped. Colours arrive straight and leave
// premultiplied.
const char* const kPositionLengthTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_color;
varying mediump vec2 v_texcoord;
void main() {
  v_color = vec4(a_color.rgb * a_color.a, a_color.a);
  v_texcoord = a_texCoord;
  gl_Position = CC_MVPMatrix * a_position;
}
)";

// At length 1.0 step() still yields 1 and the colour stays; at 1.2 it yields 0 and the fragment is
// written as transparent black, not discarded.
const char* const kPositionLengthTextureColorFrag = R"(
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

struct BuiltinSource {
  const char* name;
  const char* vert;
  const char* frag;
};

const BuiltinSource kBuiltins[] = {
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR, GLProgram::POSITION_TEXTURE_COLOR_VERT,
     GLProgram::POSITION_TEXTURE_COLOR_FRAG},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP, GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT,
     GLProgram::POSITION_TEXTURE_COLOR_FRAG},
    {GLProgram::SHADER_NAME_POSITION_COLOR, kPositionColorVert, kPositionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP, kPositionColorNoMvpVert, kPositionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_U_COLOR, kPositionUColorVert, kPositionColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST, GLProgram::POSITION_TEXTURE_COLOR_VERT, kAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST_NO_MVP, GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT,
     kAlphaTestFrag},
    {GLProgram::SHADER_NAME_POSITION_LENGTH_TEXTURE_COLOR, kPositionLengthTextureColorVert,
     kPositionLengthTextureColorFrag},
    {GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR, GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, kA8Frag},
};
}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
  if (!gInstance) gInstance = new GLProgramCache();
  return gInstance;
}

void GLProgramCache::destroyInstance() {
  // Shared states hold references to their programs, so they go first and the cache's own
  // references are dropped after them.
  GLProgramState::clearSharedStates();
  delete gInstance;
  gInstance = nullptr;
}

GLProgramCache::~GLProgramCache() {
  for (auto& [key, program] : _programs) program->release();
}

GLProgram* GLProgramCache::getGLProgram(std::string_view key) {
  // A hit does not reorder the pair. After A and then B are found in the map, finding C leaves C
  // and B, even if A was asked for in between.
  for (const Recent& r : _recent)
    if (r.program && r.name == key) return r.program;
  auto it = _programs.find(key);
  if (it == _programs.end()) return buildBuiltin(key);
  _recent[1] = _recent[0];
  _recent[0] = {it->first, it->second};
  return it->second;
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
  if (!program) return;
  program->retain();
  // The pair borrows its pointers, so it is emptied before the release below could free one of
  // them.
  for (Recent& r : _recent) r = {};
  auto it = _programs.find(key);
  if (it != _programs.end()) {
    it->second->release();
    it->second = program;
  } else {
    _programs[key] = program;
  }
}

GLProgram* GLProgramCache::buildBuiltin(std::string_view key) {
  for (const auto& b : kBuiltins) {
    if (key != b.name) continue;
    GLProgram* program = GLProgram::createWithByteArrays(b.vert, b.frag);
    // A failed build is not remembered, so the next request for this name compiles it again.
    if (!program) {
      log(LogPriority::Error, "engine", "GLProgramCache: built-in program %s failed", b.name);
      return nullptr;
    }
    // The new program is autoreleased; the reference taken here keeps it alive for the borrowed
    // pointer returned.
    addGLProgram(program, std::string(key));
    return program;
  }
  return nullptr;
}

void GLProgramCache::loadDefaultGLPrograms() {
  for (const auto& b : kBuiltins) getGLProgram(b.name);
}

}  // namespace engine
