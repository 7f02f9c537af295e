#pragma once
// A textured 3D model from a Wavefront OBJ file, drawn with depth testing in its node's space
// (the model's x and y as the node's, z towards the viewer, scaled by the depth scale). Its parts (meshes) can be hidden
// one by one; the model's box is the union of the visible parts' boxes. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/nodes/AABB.h"
#include "engine/render/CustomCommand.h"
#include "engine/scene/Node.h"

namespace engine {

class Mesh;
class Texture2D;

class Sprite3D : public Node {
 public:
  // Autoreleased; null with one log line when the model (or the texture) cannot be read.
  static Sprite3D* create(const std::string& modelPath);
  static Sprite3D* create(const std::string& modelPath, const std::string& texturePath);
  ~Sprite3D() override;
  // Only ".obj" models are read; false with one log line otherwise or when the file is bad.
  virtual bool initWithFile(const std::string& path);

  // False (the texture kept) with the cache's log line when the file cannot be loaded.
  bool setTexture(const std::string& texturePath);
  // Retained; null draws the parts white (or with their own textures).
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return _texture; }
  void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
  const BlendFunc& getBlendFunc() const { return _blendFunc; }

  // Borrowed; owned by the sprite.
  const std::vector<Mesh*>& getMeshes() const { return _meshes; }
  int getMeshCount() const { return static_cast<int>(_meshes.size()); }
  Mesh* getMeshByIndex(int index) const;
  Mesh* getMeshByName(const std::string& name) const;
  // A uniform scale scales depth too, as models expect; setScaleX/Y leave depth alone.
  void setScale(float scale) override;
  using Node::setScale;
  void setScaleZ(float scale) { _scaleZ = scale; }
  float getScaleZ() const { return _scaleZ; }
  // Model space to world: the node-to-world transform with the depth scale.
  Mat4 getModelToWorldTransform() const;

  // The visible parts' box in the model's space, and carried into the world.
  AABB getModelAABB() const;
  AABB getAABB() const;
  const std::string& getModelPath() const { return _modelPath; }

  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

 protected:
  Sprite3D() = default;

 private:
  void drawMeshes(Renderer* renderer, const Mat4& transform);

  std::vector<Mesh*> _meshes;  // retained
  Texture2D* _texture = nullptr;  // retained
  BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  std::string _modelPath;
  float _scaleZ = 1;
  CustomCommand _command;
};

}  // namespace engine
