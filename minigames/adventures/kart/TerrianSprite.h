#pragma once
// TerrianSprite: a ground strip of the kart race. It draws one triangle strip along a
// polyline with its own shader program through a custom render command; the polyline changes
// every frame and updateTriangles rebuilds the vertex lists from it. TerrianBottom gives the
// shader positions only, TerrianSurface positions and texture coordinates.
//
// The strip retains its texture. A texture that repeats must be power-of-two on GLES2: a
// strip given another one logs it and clamps instead. Main thread only.
#include <string>
#include <vector>

#include "engine/render/CustomCommand.h"
#include "engine/scene/Node.h"

namespace engine {
class Texture2D;
}

class TerrianSprite : public engine::Node {
 public:
  struct textData {
    engine::Texture2D* texture = nullptr;
    float shift = 0;   // the centre line lies at the polyline x minus shift
    float height = 0;  // length along y over which v runs from 0 to 1
    float left = 0;
    float right = 0;
  };

  ~TerrianSprite() override;

  virtual void updateTriangles(const std::vector<engine::Vec2>& points) = 0;
  virtual bool initShader(engine::Texture2D* texture, const std::string& vertexFile, const std::string& fragmentFile);
  virtual void onDraw(const engine::Mat4& transform, uint32_t flags);
  virtual bool init(const std::vector<engine::Vec2>& points, const textData& data, const std::string& vertexFile,
                    const std::string& fragmentFile);
  virtual void setOffset(float x, float y);
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

  const std::vector<engine::Vec2>& getPositions() const { return positions; }
  const std::vector<engine::Vec2>& getTexCoords() const { return texCoords; }
  bool isRepeating() const { return repeating; }

 protected:
  TerrianSprite() = default;

  engine::Size winSize;
  bool flip = false;
  textData data;
  engine::CustomCommand command;
  std::vector<engine::Vec2> positions;
  std::vector<engine::Vec2> texCoords;
  bool repeating = false;
  engine::Renderer* lastRenderer = nullptr;
};
