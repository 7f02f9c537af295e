/*
 * Builds GL programs from shader text and feeds them their uniforms. Source passes through
 * withEngineHeader(), which adds the declarations it lacks, then is compiled and attached; link()
 * makes the program usable and fills the uniform table. Attribute locations must be bound between
 * init and link, because GL applies them only when linking. Drawing code then calls
 * setUniformsForBuiltins(), which binds the program and uploads the matrices it uses from the
 * shared matrix stack.
 */
#include "engine/render/GLProgram.h"

#include <regex>
#include <sstream>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/MatrixStack.h"
#include "engine/render/ResourceFile.h"

namespace engine {

// The matrix uniform is not declared in this text; withEngineHeader() adds it before compiling.
const char* const GLProgram::POSITION_TEXTURE_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = CC_MVPMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

// Applies the projection only, so positions must already be transformed by the model-view matrix
// when they reach this shader.
const char* const GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = CC_PMatrix * a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

// The varyings carry no precision of their own and rely on the default float precision that
// withEngineHeader() adds.
const char* const GLProgram::POSITION_TEXTURE_COLOR_FRAG = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

namespace {
struct Builtin {
  const char* type;
  const char* name;
  bool fragment;  // declared in fragment shaders (else in vertex shaders)
};
// Matrices go to vertex shaders only: a uniform in both stages would need one precision in both.
constexpr Builtin kBuiltins[] = {{"mat4", GLProgram::UNIFORM_NAME_P_MATRIX, false},
                                 {"mat4", GLProgram::UNIFORM_NAME_MV_MATRIX, false},
                                 {"mat4", GLProgram::UNIFORM_NAME_MVP_MATRIX, false},
                                 {"sampler2D", GLProgram::UNIFORM_NAME_SAMPLER0, true}};

// The [^;]* part keeps a match within one declaration: in "uniform vec4 tint; ... CC_PMatrix *
// a_position" the semicolon stops the search, so a mere use of the name does not count. The word
// boundaries keep a longer name that contains this one from matching.
bool declaresUniform(const std::string& source, const char* name) {
  std::regex re(std::string("\\buniform\\s+[^;]*\\b") + name + "\\b");
  return std::regex_search(source, re);
}

bool setsDefaultFloatPrecision(const std::string& source) {
  return std::regex_search(source, std::regex("\\bprecision\\s+\\w+\\s+float\\s*;"));
}

// Leading "#version" / "#extension" lines must stay in front of anything the engine adds.
std::string withEngineHeader(const std::string& source, bool fragment) {
  std::istringstream in(source);
  std::string line, directives, body;
  while (std::getline(in, line)) {
    // A blank line gives npos, which must be ruled out before compare(), as compare() throws for a
    // start past the end. A matching directive is moved to the front wherever it stands in the
    // source.
    size_t first = line.find_first_not_of(" \t");
    bool directive = first != std::string::npos &&
                     (line.compare(first, 8, "#version") == 0 || line.compare(first, 10, "#extension") == 0);
    (directive ? directives : body) += line + "\n";
  }
  std::string header;
  // GLSL ES gives floats a default precision in vertex shaders but none in fragment shaders, so
  // only the latter need this line. A source that sets its own keeps it.
  if (fragment && !setsDefaultFloatPrecision(source)) header += "precision mediump float;\n";
  for (const auto& b : kBuiltins) {
    // A uniform the source declares itself is skipped, as a second declaration would not compile.
    if (b.fragment == fragment && !declaresUniform(source, b.name))
      header += std::string("uniform ") + b.type + " " + b.name + ";\n";
  }
  // The #line directive restarts the numbering, so line numbers in compile errors do not count the
  // added header.
  return directives + header + "#line 1\n" + body;
}

// GL's log length includes the terminator. A length of 0 still gets a one-byte zeroed buffer, so
// the result is an empty string.
std::string shaderLog(GLuint shader) {
  GLint len = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1));
  glGetShaderInfoLog(shader, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  return std::string(buf.data());
}

std::string programLog(GLuint program) {
  GLint len = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1));
  glGetProgramInfoLog(program, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
  return std::string(buf.data());
}

// An empty byte result becomes an empty string, which initWithFilenames() treats as a failed read.
std::string readText(const std::string& file) {
  auto bytes = readResourceFile(resolveResourcePath(file));
  return std::string(bytes.begin(), bytes.end());
}
}  // namespace

// Initialises and links in one go, so callers that need extra attribute bindings must run those
// steps themselves. On failure the destructor frees whatever shaders or program had been made by
// then.
GLProgram* GLProgram::createWithByteArrays(const char* vertSource, const char* fragSource) {
  auto* p = new GLProgram();
  if (p->initWithByteArrays(vertSource, fragSource) && p->link()) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

GLProgram* GLProgram::createWithFilenames(const std::string& vertFile, const std::string& fragFile) {
  auto* p = new GLProgram();
  if (p->initWithFilenames(vertFile, fragFile) && p->link()) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

// A successful link() has already zeroed both shader handles, so shaders are deleted here only
// when the program was never linked.
GLProgram::~GLProgram() {
  if (_vertShader) glDeleteShader(_vertShader);
  if (_fragShader) glDeleteShader(_fragShader);
  GLStateCache::deleteProgram(_program);
}

// Stores the new shader's handle through the pointer and resets it to 0 on failure, so the
// destructor does not delete it a second time. A null source is compiled as empty text.
bool GLProgram::compileShader(unsigned* shader, unsigned type, const char* source) {
  std::string full = withEngineHeader(source ? source : "", type == GL_FRAGMENT_SHADER);
  const char* text = full.c_str();
  *shader = glCreateShader(type);
  glShaderSource(*shader, 1, &text, nullptr);
  glCompileShader(*shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(*shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    log(LogPriority::Error, "engine", "GLProgram: %s shader does not compile: %s",
        type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(*shader).c_str());
    glDeleteShader(*shader);
    *shader = 0;
    return false;
  }
  return true;
}

// Stops after attaching the shaders and binding the standard attributes. The program cannot draw
// until link() succeeds, which leaves room for further bindAttribLocation() calls.
bool GLProgram::initWithByteArrays(const char* vertSource, const char* fragSource) {
  if (!vertSource || !fragSource) {
    log(LogPriority::Error, "engine", "GLProgram: missing shader source");
    return false;
  }
  // Shader and program objects can only be created with a current context.
  if (!OffscreenGLContext::ensureCurrent()) {
    log(LogPriority::Error, "engine", "GLProgram: no GL context");
    return false;
  }
  if (!compileShader(&_vertShader, GL_VERTEX_SHADER, vertSource)) return false;
  if (!compileShader(&_fragShader, GL_FRAGMENT_SHADER, fragSource)) return false;
  _program = glCreateProgram();
  glAttachShader(_program, _vertShader);
  glAttachShader(_program, _fragShader);
  // Fixed locations let vertex data be set up the same way for every program built here. An
  // attribute the shader lacks does no harm, since GL accepts bindings for unused names.
  bindAttribLocation(ATTRIBUTE_NAME_POSITION, VERTEX_ATTRIB_POSITION);
  bindAttribLocation(ATTRIBUTE_NAME_COLOR, VERTEX_ATTRIB_COLOR);
  bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, VERTEX_ATTRIB_TEX_COORD);
  return true;
}

bool GLProgram::initWithFilenames(const std::string& vertFile, const std::string& fragFile) {
  std::string vert = readText(vertFile), frag = readText(fragFile);
  if (vert.empty() || frag.empty()) {
    log(LogPriority::Error, "engine", "GLProgram: cannot read shader files %s, %s", vertFile.c_str(),
        fragFile.c_str());
    return false;
  }
  return initWithByteArrays(vert.c_str(), frag.c_str());
}

// Has no effect on a program that is already linked until it is linked again.
void GLProgram::bindAttribLocation(const std::string& name, unsigned index) {
  if (_program) glBindAttribLocation(_program, index, name.c_str());
}

bool GLProgram::link() {
  if (!_program) return false;
  glLinkProgram(_program);
  GLint ok = GL_FALSE;
  glGetProgramiv(_program, GL_LINK_STATUS, &ok);
  if (!ok) {
    log(LogPriority::Error, "engine", "GLProgram: link failed: %s", programLog(_program).c_str());
    _linked = false;
    return false;
  }
  // Must be set before updateUniforms(), which returns early for an unlinked program.
  _linked = true;
  // The shaders are no longer needed once linked.
  if (_vertShader) glDetachShader(_program, _vertShader), glDeleteShader(_vertShader);
  // Detaching comes first: GL only marks an attached shader for deletion and keeps it until it is
  // detached.
  if (_fragShader) glDetachShader(_program, _fragShader), glDeleteShader(_fragShader);
  _vertShader = _fragShader = 0;
  updateUniforms();
  return true;
}

// Rebuilds the name table from the linked program and caches the built-in locations. Uniforms the
// compiler removed as unused are not listed, so their lookups give -1.
void GLProgram::updateUniforms() {
  _uniforms.clear();
  if (!_linked) return;
  GLint count = 0, maxLen = 0;
  glGetProgramiv(_program, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(_program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLen);
  std::vector<char> name(static_cast<size_t>(maxLen > 0 ? maxLen : 1) + 1);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(_program, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size, &type,
                       name.data());
    std::string n(name.data());
    // GL reports an array under its first element, so "u_colors[0]" is stored as "u_colors" and
    // found by its plain name. The location is still queried with the full reported name.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    Uniform u;
    u.location = glGetUniformLocation(_program, name.data());
    u.size = size;
    u.type = type;
    u.name = n;
    _uniforms[n] = u;
  }
  _locP = getUniformLocation(UNIFORM_NAME_P_MATRIX);
  _locMV = getUniformLocation(UNIFORM_NAME_MV_MATRIX);
  _locMVP = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
  _locSampler0 = getUniformLocation(UNIFORM_NAME_SAMPLER0);
  // glUniform1i writes to the program in use, hence use() first. The sampler then reads texture
  // unit 0, and this program stays bound afterwards.
  if (_locSampler0 >= 0) {
    use();
    glUniform1i(_locSampler0, 0);
  }
}

void GLProgram::use() { GLStateCache::useProgram(_program); }

void GLProgram::setUniformsForBuiltins() {
  setUniformsForBuiltins(MatrixStack::getInstance().get(MatrixStack::Type::MODELVIEW));
}

// Uploads only the matrices the shader uses, as the others have location -1. The projection comes
// from the stack while the model-view is the caller's, so one stack state can serve many
// model-views.
void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
  use();
  const Mat4& p = MatrixStack::getInstance().get(MatrixStack::Type::PROJECTION);
  // GL ES 2.0 accepts only GL_FALSE for transpose, so the array must hold the matrix column by
  // column.
  if (_locP >= 0) glUniformMatrix4fv(_locP, 1, GL_FALSE, p.m);
  if (_locMV >= 0) glUniformMatrix4fv(_locMV, 1, GL_FALSE, modelView.m);
  if (_locMVP >= 0) {
    // With column vectors the right-hand factor acts first: model-view, then projection.
    Mat4 mvp = p * modelView;
    glUniformMatrix4fv(_locMVP, 1, GL_FALSE, mvp.m);
  }
}

// Answers from the table built at link time without asking GL. Unknown names give -1, which the
// setters below ignore.
int GLProgram::getUniformLocation(const std::string& name) const {
  auto it = _uniforms.find(name);
  return it == _uniforms.end() ? -1 : it->second.location;
}

// Points into the table, so the result is valid only until updateUniforms() next clears it.
const GLProgram::Uniform* GLProgram::getUniform(const std::string& name) const {
  auto it = _uniforms.find(name);
  return it == _uniforms.end() ? nullptr : &it->second;
}

// Asks GL on each call, unlike uniform lookups, so callers that need it often should keep the
// result.
int GLProgram::getAttribLocation(const std::string& name) const {
  return _linked ? glGetAttribLocation(_program, name.c_str()) : -1;
}

// This and the setters below write to the program currently in use and do not bind this one; call
// use() first. A negative location is skipped.
void GLProgram::setUniformLocationWith1i(int location, int i1) {
  if (location >= 0) glUniform1i(location, i1);
}
void GLProgram::setUniformLocationWith1f(int location, float f1) {
  if (location >= 0) glUniform1f(location, f1);
}
void GLProgram::setUniformLocationWith2f(int location, float f1, float f2) {
  if (location >= 0) glUniform2f(location, f1, f2);
}
void GLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3) {
  if (location >= 0) glUniform3f(location, f1, f2, f3);
}
void GLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
  if (location >= 0) glUniform4f(location, f1, f2, f3, f4);
}
// The count is in vectors, not floats: a count of 3 reads 6 floats.
void GLProgram::setUniformLocationWith2fv(int location, const float* values, unsigned count) {
  if (location >= 0 && values) glUniform2fv(location, static_cast<GLsizei>(count), values);
}
// Four floats per vector here, so a count of 3 reads 12.
void GLProgram::setUniformLocationWith4fv(int location, const float* values, unsigned count) {
  if (location >= 0 && values) glUniform4fv(location, static_cast<GLsizei>(count), values);
}
// Each matrix takes 16 floats in column order, so a count of 2 reads 32.
void GLProgram::setUniformLocationWithMatrix4fv(int location, const float* values, unsigned count) {
  if (location >= 0 && values) glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, values);
}

}  // namespace engine
