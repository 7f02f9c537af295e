#pragma once
// A parent of sprites that all show one texture, drawn together: the renderer batches the
// children's quads (same texture, program and blend function) into one draw call. Only sprites
// of the batch's texture may be added; anything else is refused with a log line.
// Main thread only.
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class SpriteBatchNode : public Node {
 public:
  static constexpr int DEFAULT_CAPACITY = 29;

  // Autoreleased; null (with the cache's log line) when the file cannot be loaded.
  static SpriteBatchNode* create(const std::string& filename, int capacity = DEFAULT_CAPACITY);
  // Autoreleased; null for a null texture.
  static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
  ~SpriteBatchNode() override;

  bool initWithTexture(Texture2D* texture, int capacity = DEFAULT_CAPACITY);
  bool initWithFile(const std::string& filename, int capacity = DEFAULT_CAPACITY);

  // Borrowed.
  Texture2D* getTexture() const { return _texture; }
  // Retained; children keep the textures they have.
  void setTexture(Texture2D* texture);
  // Applied to every child sprite added from now on.
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  void addChild(Node* child) override { addChild(child, child ? child->getLocalZOrder() : 0); }
  void addChild(Node* child, int localZOrder) override { addChild(child, localZOrder, child ? child->getTag() : -1); }
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;

 protected:
  SpriteBatchNode() = default;

 private:
  bool accepts(Node* child) const;

  Texture2D* _texture = nullptr;  // retained
  BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
