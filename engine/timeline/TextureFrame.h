#pragma once
// A key frame that changes the node's picture by name (a sprite frame name or an image
// file), held until the next key. The picture is set through the texture hook, which the
// sprite module installs; subclasses may override applyTexture instead.
#include <functional>
#include <string>

#include "engine/timeline/Frame.h"

namespace engine {

class TextureFrame : public Frame {
 public:
  using TextureHook = std::function<void(Node* node, const std::string& textureName)>;

  // Autoreleased.
  static TextureFrame* create();
  void setTextureName(const std::string& name) { _textureName = name; }
  const std::string& getTextureName() const { return _textureName; }
  void onEnter(Frame* nextFrame, int currentFrameIndex) override;
  TextureFrame* clone() const override;

  // Process-wide; an empty hook (the default) leaves nodes unchanged. Returns the previous hook.
  static TextureHook setTextureHook(TextureHook hook);

 protected:
  TextureFrame() = default;
  // Sets the picture on the node; by default through the texture hook.
  virtual void applyTexture(Node* node, const std::string& textureName);
  std::string _textureName;
};

}  // namespace engine
