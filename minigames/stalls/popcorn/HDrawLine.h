#pragma once
// HDrawLine: a dotted line drawn into a window-sized render texture by stamping one small
// sprite every 3 pixels along each segment. The stamps are made from the visit sprite on first
// need and kept for the next drawings. Drawing and clearing are rendered at once (nothing of
// them waits in the renderer's queue); with no renderer (drawing skipped) nothing is drawn.
// Main thread only, with a current GL context.
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ZKLayerJson;
namespace engine {
class RenderTexture;
class Sprite;
}  // namespace engine

class HDrawLine : public engine::Node {
 public:
  // Autoreleased; null when the render texture cannot be made.
  static HDrawLine* create(ZKLayerJson* container, engine::Sprite* sprite);
  ~HDrawLine() override;

  virtual engine::Sprite* getBgSprite() { return bgSprite; }
  virtual void setBgSprite(engine::Sprite* sprite) { bgSprite = sprite; }
  virtual engine::Sprite* getVisitSprite() { return visitSprite; }
  virtual void setVisitSprite(engine::Sprite* sprite);
  virtual engine::Vec2 getCurPos() { return curPos; }
  virtual void setCurPos(const engine::Vec2& point) { curPos = point; }
  virtual ZKLayerJson* getContainer() { return container; }
  virtual void setContainer(ZKLayerJson* layout) { container = layout; }
  bool init() override;

  // Stamps from a to b (this node's space).
  void drawLine(const engine::Vec2& a, const engine::Vec2& b);
  // Transparent black.
  void renderTextureClear();

  engine::RenderTexture* getRenderTexture() const { return renderTexture; }
  size_t getStampCount() const { return stamps.size(); }

 private:
  std::vector<engine::Sprite*> stamps;          // retained
  engine::RenderTexture* renderTexture = nullptr;  // a child
  engine::Sprite* bgSprite = nullptr;             // never set
  engine::Sprite* visitSprite = nullptr;          // retained
  engine::Vec2 curPos;
  ZKLayerJson* container = nullptr;  // borrowed
};
