#pragma once
// ZKSpriteShader: a framework sprite drawn through a fragment program of its own, built once
// per process and kept by name; subclasses give the source, the name and their uniforms. The
// mask picture (retained) is sampled as "u_mask" at the sprite's texture coordinate. Each
// sprite has its own program state, so its uniforms never leak into another sprite's draw.
// Main thread, with a GL context.
#include <string>
#include <unordered_map>

#include "engine/render/CustomCommand.h"
#include "framework/nodes/ZKSpriteBlendEquation.h"

namespace engine {
class GLProgram;
class GLProgramState;
class Texture2D;
}  // namespace engine

class ZKSpriteShader : public ZKSpriteBlendEquation {
 public:
  // The cached program of `name`, else a new one linked from `fragmentSource` and cached
  // (retained by the cache). Borrowed; null with a log line when it does not compile or link.
  static engine::GLProgram* addShader(const std::string& name, const char* fragmentSource);
  // The cached program or null.
  static engine::GLProgram* getShader(const std::string& name);

  // GLSL helpers shared by the HSL effects: rgb2hsl and hsl2rgb, all channels in 0 .. 1.
  static const char* const kHslFunctions;
  // The source of an HSL blend with the mask: where both are drawn, the pixel becomes
  // hsl2rgb(`mix`), `mix` a vec3 of the texture's (ht) and the mask's (hm) hue, saturation
  // and lightness; elsewhere the texture as it is.
  static std::string hslMaskSource(const char* mix);

  ~ZKSpriteShader() override;

  void setMaskTexture(engine::Texture2D* texture);
  engine::Texture2D* getMaskTexture() const { return maskTexture; }
  int getMaskUniform() const { return maskUniform; }

  bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
  using ZKSpriteBlendEquation::initWithTexture;
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 protected:
  ZKSpriteShader() = default;
  template <class T>
  static T* createShader(const std::string& file) {
    auto* sprite = new T();
    if (!sprite->initWithFile(file, true) || !sprite->getGLProgram() ||
        sprite->getGLProgram() != getShader(sprite->getShaderName())) {
      delete sprite;
      return nullptr;
    }
    sprite->autorelease();
    sprite->onInit();
    return sprite;
  }

  virtual const char* getShaderFrag() const = 0;
  virtual const char* getShaderName() const = 0;
  virtual void onInit() {}
  virtual void onDrawBindParameters(engine::GLProgramState* state) { (void)state; }
  virtual void onInitShaderEnded() {}
  virtual void onDraw(const engine::Mat4& transform, uint32_t flags);
  void onBeforeVisitScissor() override { ZKSpriteBlendEquation::onBeforeVisitScissor(); }
  void onAfterVisitScissor() override { ZKSpriteBlendEquation::onAfterVisitScissor(); }

  engine::Texture2D* maskTexture = nullptr;
  int maskUniform = -1;
  engine::CustomCommand bindCommand;

 private:
  static std::unordered_map<std::string, engine::GLProgram*>* s_glProgramCache;
};
