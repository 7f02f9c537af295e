/*
 * Compiles fragment programs on demand, shares them by name, and feeds each sprite's uniforms to
 * its program state. Initialisation fetches the program, looks up the mask uniform and then lets
 * the subclass hook run; each draw stores the uniforms through onDraw before the base class draws
 * the quad.
 */
#include "framework/shaders/ZKSpriteShader.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

std::unordered_map<std::string, engine::GLProgram*>* ZKSpriteShader::s_glProgramCache = nullptr;

// mix is pasted in as the argument of hsl2rgb, so it must be a single GLSL vec3 expression; it can
// use ht and hm because they are declared just before. A pixel where either picture has zero alpha
// skips the conversion.
std::string ZKSpriteShader::hslMaskSource(const char* mix) {
  return std::string(R"(precision mediump float;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_mask;
)") + kHslFunctions + R"(void main() {
  vec4 t = texture2D(CC_Texture0, v_texCoord);
  vec4 m = texture2D(u_mask, v_texCoord);
  if (m.a == 0.0 || t.a == 0.0) { gl_FragColor = v_fragmentColor * t; return; }
  vec3 ht = rgb2hsl(t.rgb);
  vec3 hm = rgb2hsl(m.rgb);
  gl_FragColor = v_fragmentColor * vec4(hsl2rgb()" + mix + R"(), t.a);
}
)";
}

// Grey input returns early with saturation 0, which avoids dividing by d = 0. For (1, 0.5, 0): l =
// 0.5, d = 1, s = 1 and h = 0.5 / 6 = 0.083; going back, q = 1 and p = 0, and hue2rgb yields 1,
// 0.5 and 0. Its fract wraps the hue shifts of a third that leave 0 .. 1.
const char* const ZKSpriteShader::kHslFunctions = R"(
vec3 rgb2hsl(vec3 c) {
  float mx = max(max(c.r, c.g), c.b);
  float mn = min(min(c.r, c.g), c.b);
  float l = (mx + mn) * 0.5;
  float d = mx - mn;
  if (d <= 0.0) return vec3(0.0, 0.0, l);
  float s = l < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
  float h;
  if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6.0 : 0.0);
  else if (mx == c.g) h = (c.b - c.r) / d + 2.0;
  else h = (c.r - c.g) / d + 4.0;
  return vec3(h / 6.0, s, l);
}
float hue2rgb(float p, float q, float t) {
  t = fract(t);
  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
  return p;
}
vec3 hsl2rgb(vec3 hsl) {
  if (hsl.y <= 0.0) return vec3(hsl.z);
  float q = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.z * hsl.y;
  float p = 2.0 * hsl.z - q;
  return vec3(hue2rgb(p, q, hsl.x + 1.0 / 3.0), hue2rgb(p, q, hsl.x), hue2rgb(p, q, hsl.x - 1.0 / 3.0));
}
)";

engine::GLProgram* ZKSpriteShader::addShader(const std::string& name, const char* fragmentSource) {
  if (s_glProgramCache == nullptr) {
    s_glProgramCache = new std::unordered_map<std::string, engine::GLProgram*>();
    s_glProgramCache->reserve(10);
  }
  auto found = s_glProgramCache->find(name);
  // The name alone decides: a different source under a cached name is ignored, so every effect
  // needs its own name.
  if (found != s_glProgramCache->end()) return found->second;
  auto* program = new engine::GLProgram();
  if (fragmentSource == nullptr ||
      !program->initWithByteArrays(engine::GLProgram::POSITION_TEXTURE_COLOR_NO_MVP_VERT, fragmentSource)) {
    engine::log(engine::LogPriority::Error, "ZKSpriteShader", "addShader: \"%s\" does not compile", name.c_str());
    program->release();
    return nullptr;
  }
  // Attribute locations take effect only at linking, so they are bound first.
  program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_POSITION, engine::GLProgram::VERTEX_ATTRIB_POSITION);
  program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_COLOR, engine::GLProgram::VERTEX_ATTRIB_COLOR);
  program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_TEX_COORD, engine::GLProgram::VERTEX_ATTRIB_TEX_COORD);
  if (!program->link()) {
    engine::log(engine::LogPriority::Error, "ZKSpriteShader", "addShader: \"%s\" does not link", name.c_str());
    program->release();
    return nullptr;
  }
  program->updateUniforms();
  (*s_glProgramCache)[name] = program;  // the cache keeps the creation reference
  return program;
}

engine::GLProgram* ZKSpriteShader::getShader(const std::string& name) {
  if (s_glProgramCache == nullptr) return nullptr;
  auto found = s_glProgramCache->find(name);
  return found == s_glProgramCache->end() ? nullptr : found->second;
}

ZKSpriteShader::~ZKSpriteShader() {
  if (maskTexture) maskTexture->release();
}

void ZKSpriteShader::setMaskTexture(engine::Texture2D* texture) {
  // Retained before the old one is released, so setting the same texture again cannot destroy it.
  if (texture) texture->retain();
  if (maskTexture) maskTexture->release();
  maskTexture = texture;
}

bool ZKSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
  if (!ZKSpriteBlendEquation::initWithTexture(texture, rect, rotated)) return false;
  engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
  if (program == nullptr) return true;  // drawn with the plain program; create() refuses it
  // This is -1 when the program has no active u_mask; onDraw then leaves the mask out.
  maskUniform = program->getUniformLocation("u_mask");
  if (getGLProgram() != program) setGLProgramState(engine::GLProgramState::create(program));
  onInitShaderEnded();
  return true;
}

void ZKSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
  if (renderer == nullptr) return;
  // The renderer gets the address of a member command whose callback captures this, so the sprite
  // must live until the queue has run.
  bindCommand.init(_globalZOrder);
  bindCommand.func = [this, transform, flags] { onDraw(transform, flags); };
  renderer->addCommand(&bindCommand);
  // Uniforms are stored in the state now too, because the quad applies the state itself.
  onDraw(transform, flags);
  ZKSpriteBlendEquation::draw(renderer, transform, flags);
}

void ZKSpriteShader::onDraw(const engine::Mat4& transform, uint32_t flags) {
  (void)transform;
  (void)flags;
  engine::GLProgramState* state = getGLProgramState();
  // Another program may have been set on the sprite since initialisation; its state must not
  // receive these uniforms.
  if (state == nullptr || state->getGLProgram() != getShader(getShaderName())) return;
  if (maskTexture && maskUniform != -1) state->setUniformTexture("u_mask", maskTexture);
  onDrawBindParameters(state);
}
