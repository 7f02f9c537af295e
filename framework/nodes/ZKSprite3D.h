#pragma once
// ZKSprite3D: the engine's 3D model sprite combined with ZKBase, so a model can be tapped and
// dragged like any framework node. A touch becomes a ray through the sprite's own camera (or
// the running scene's default camera) and hits when it meets the touch box carried into the
// world: the visible parts' box, or a box the game sets. With debug drawing on, a green cube
// shows that box each frame. Main thread only.
#include <string>

#include "engine/nodes/AABB.h"
#include "engine/nodes/Sprite3D.h"
#include "framework/touch/ZKBase.h"

namespace engine {
class Action;
class Camera;
class DrawNode3D;
}  // namespace engine

class ZKSprite3D : public engine::Sprite3D, public ZKBase {
 public:
  // Autoreleased, or null when the model (or texture) cannot be read. The camera is retained
  // and may be null.
  static ZKSprite3D* create(const std::string& modelFile, engine::Camera* camera);
  static ZKSprite3D* create(const std::string& modelFile, const std::string& textureFile, engine::Camera* camera);
  ~ZKSprite3D() override;

  virtual bool initWithFile(const std::string& file, engine::Camera* camera);
  using engine::Sprite3D::initWithFile;
  virtual engine::Camera* getCamera3d() const { return camera3d; }
  // Retains the new camera, releases the old one.
  virtual void setCamera3d(engine::Camera* camera);
  // The engine reads models without animations, so both answer null with one log line.
  virtual engine::Action* playAnimation(float from, float duration, int repeat, bool stopAll);
  virtual engine::Action* playAnimation(const std::string& file, const std::string& animationName, float from,
                                        float duration, int repeat, bool stopAll);
  bool containsTouchLocation(engine::Touch* touch) override;
  // A model has no suffixed or lazily loaded pictures: these do nothing.
  void loadSpriteTexture(bool) override {}
  void unloadSpriteTexture() override {}
  void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
  void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}
  // The model's box as shown (scale included), in the parent's units.
  engine::Size getContentScaleSize() override;
  engine::Rect getContentRectInWorld() override;
  engine::Rect getContentRectInNode() override;
  // Same model and texture, no camera. Autoreleased; returns its mixin.
  ZKBase* clone(bool withCallbacks, bool clonePlainNodes) override;
  int getZKInstanceType() const override { return 4; }

  const std::string& getModelFileName() const { return modelFileName; }
  const std::string& getModelTextureFileName() const { return modelTextureFileName; }
  // The custom box when set, otherwise the visible parts' box, in model space.
  engine::AABB getTouchAABB();
  void setCustomizeTouchAABB(const engine::AABB& box);
  void cancelCustomizeTouchAABB() { customTouchAABBEnabled = false; }
  void setDebugDrawEnabled(bool on);
  bool isDebugDrawEnabled() const { return debugDrawEnabled; }
  // Borrowed; null while debug drawing is off.
  engine::DrawNode3D* getDebugDrawNode() const { return debugDrawNode; }

  void onEnter() override {
    doOnEnter();
    engine::Sprite3D::onEnter();
  }
  void onExit() override {
    doOnExit();
    engine::Sprite3D::onExit();
  }
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
  void update(float dt) override;

 protected:
  ZKSprite3D();

 private:
  std::string modelFileName;
  std::string modelTextureFileName;
  bool debugDrawEnabled = false;
  engine::DrawNode3D* debugDrawNode = nullptr;  // retained while debug drawing is on
  engine::AABB touchAABB;
  engine::AABB customTouchAABB;
  bool customTouchAABBEnabled = false;
  engine::Camera* camera3d = nullptr;  // retained
};
