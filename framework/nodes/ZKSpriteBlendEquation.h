#pragma once
// A framework sprite drawn with another GL blend equation: add (0, the default), subtract
// (1) or reverse subtract (2). Base of the shader sprites. Main thread only.
#include "engine/render/CustomCommand.h"
#include "framework/nodes/ZKSprite.h"

class ZKSpriteBlendEquation : public ZKSprite {
 public:
  // Autoreleased; returned whatever the file's initialisation gives.
  static ZKSpriteBlendEquation* create(const std::string& file);

  void setBlendGlFuncAdd() { blendMode = 0; }
  void setBlendGlFuncSubtract() { blendMode = 1; }
  void setBlendGlFuncReverseSutract() { blendMode = 2; }
  int getBlendMode() const { return blendMode; }

  void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  ZKSpriteBlendEquation() = default;
  // Switch the equation around the sprite's own drawing.
  virtual void onBeforeVisitScissor();
  virtual void onAfterVisitScissor();

  int blendMode = 0;
  engine::CustomCommand beforeCommand;
  engine::CustomCommand afterCommand;
};
