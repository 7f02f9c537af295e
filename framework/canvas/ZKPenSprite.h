#pragma once
// ZKPenSprite: one stamp of a pen's brush. With the canvas's render queue on it draws as any
// sprite; with it off it draws its quad at once into whatever target is bound. Main thread.
#include <string>

#include "engine/nodes/Sprite.h"

class ZKPenSprite : public engine::Sprite {
 public:
  // Autoreleased; null when the picture cannot be loaded.
  static ZKPenSprite* create(const std::string& file);
  static ZKPenSprite* createWithTexture(engine::Texture2D* texture);

  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

 protected:
  ZKPenSprite() = default;
  void useImmediateProgram();
};
