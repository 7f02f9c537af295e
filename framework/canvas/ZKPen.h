#pragma once
// ZKPen: the brush of the painting canvas. Stamps its brush picture along lines and curves
// into whichever render texture is open, evenly spaced across consecutive lines of a stroke,
// with optional random or gradient colours, random or stroke-following rotation and random
// size. The pen node itself draws nothing. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {
class RenderTexture;
class Texture2D;
}  // namespace engine
class ZKPenSprite;

class ZKPen : public engine::Node {
 public:
  // Autoreleased; null (with a log line) when the picture cannot be loaded.
  static ZKPen* create(const std::string& file);
  ~ZKPen() override;

  virtual void beginDrawContinuousLine();
  virtual void endDrawContinuousLine();
  virtual bool drawLine(const engine::Vec2& from, const engine::Vec2& to);
  virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                          const engine::Vec2& p3);
  virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
  virtual void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
  virtual void setPenSize(float size);
  virtual float getPenSize() const;
  virtual void randomPenColor();
  // Only values above 0 are kept.
  virtual void setDrawStep(int step);
  virtual bool isDoublePen() const { return false; }
  // Autoreleased pen of the same picture and settings.
  virtual ZKPen* clone();
  virtual void backupPenColor();
  virtual void restorePenColor();

  // Opens and closes a drawing step (nested steps share one run of stamps).
  void beginDraw();
  void endDraw();
  bool isDrawContinuousLine() const { return drawingContinuousLine; }
  void setDrawContinuousLineRender(engine::RenderTexture* render) { lineRender = render; }
  engine::RenderTexture* getDrawContinuousLineRender() const { return lineRender; }

  void setRandomPenSize(float min, float max);
  void setPenColor(const engine::Color3B& color);
  engine::Color3B getPenColor() const;
  void setPenOpacity(uint8_t opacity);
  uint8_t getPenOpacity() const;
  void setPenRotate(float degrees);
  float getPenRotation() const;
  void setPenBlendMode(const engine::BlendFunc& blend);
  engine::BlendFunc getPenBlendMode() const;
  // Stamps clear the picture where they fall.
  void setPenEraserMode(bool on);
  void setAntiAliasTexParameters();
  float getPenTextureSize() const;
  const std::string& getPenImageFileName() const { return fileName; }
  int getDrawStep() const { return drawStep; }

  void setPenColorArray(const std::vector<engine::Color3B>& colors) { penColors = colors; }
  engine::Color3B getPenRandomColor() const;
  void setRandomPenColorEveryPoint(bool on) { randomPenColorEveryPoint = on; }
  // Steps below 1 count as 1.
  void setSmoothPenColorEveryPoint(bool on, int steps = 1);
  engine::Color3B getNextSmoothPenColor();
  void setSmoothPenColor(int index, int step);
  void randomSmoothPenColor();
  int getSmoothIndex() const { return smoothIndex; }
  int getSmoothStep() const { return smoothStep; }
  void setRandomPenRotate(bool on, int range) { randomRotate = on; randomRotateRange = range; }
  void setPenAutoRotate(bool on) { penAutoRotate = on; }
  bool isPenAutoRotate() const { return penAutoRotate; }
  void resetBatchIndex() { batchIndex = -1; }
  const engine::Vec2& getLastPoint() const { return lastPoint; }

  // The two control points around `cur`; smoothness 0 picks it from the angle at `cur`.
  static void computeControlPoint(const engine::Vec2& prev, const engine::Vec2& cur, const engine::Vec2& next,
                                  engine::Vec2 out[2], float smoothness);

  void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

 protected:
  ZKPen() = default;
  bool initWithFile(const std::string& file);
  void beginDrawStep();
  void endDrawStep();
  virtual void _visitSprite(const engine::Vec2& position, const engine::Vec2& from, const engine::Vec2& to);
  bool _drawLine(const engine::Vec2& from, const engine::Vec2& to);
  void _drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3);
  void _drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
  engine::Color3B smoothColorAt(int index, int step) const;

  std::string fileName;
  ZKPenSprite* penSprite = nullptr;
  std::vector<ZKPenSprite*> penSprites;  // retained
  int batchIndex = -1;
  engine::Vec2 lastPoint;
  bool firstStep = false;
  int drawStep = 1;
  int stepDepth = 0;
  bool randomPenColorEveryPoint = false;
  std::vector<engine::Color3B> penColors;
  bool smoothPenColorEveryPoint = false;
  int smoothSteps = 1;
  int smoothIndex = 0;
  int smoothStep = 0;
  engine::Color3B backupColor;
  int backupSmoothIndex = 0;
  int backupSmoothStep = 0;
  bool drawingContinuousLine = false;
  engine::RenderTexture* lineRender = nullptr;
  bool randomRotate = false;
  int randomRotateRange = 0;
  bool penAutoRotate = false;
  bool autoRotatePending = false;
  float penSizeMin = 1.0f;
  float penSizeMax = 1.0f;
};
