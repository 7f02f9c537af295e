#pragma once
// ZKPenDouble: a pen with an outline: the outer brush and, through an inner pen, the inner
// brush stamp the same figures, each into its own render texture during a stroke. Main thread.
#include "framework/canvas/ZKPen.h"

class ZKPenDouble : public ZKPen {
 public:
  // Autoreleased; null when either picture cannot be loaded.
  static ZKPenDouble* create(const std::string& outerFile, uint8_t outerOpacity, const std::string& innerFile);

  void setPenRender(engine::RenderTexture* outer, engine::RenderTexture* inner);
  ZKPen* getInnerPen() const { return innerPen; }

  void beginDrawContinuousLine() override;
  void endDrawContinuousLine() override;
  bool drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
  void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                  const engine::Vec2& p3) override;
  void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2) override;
  void setPenSize(float size) override;
  float getPenSize() const override { return ZKPen::getPenSize(); }
  void setDrawStep(int step) override;
  bool isDoublePen() const override { return true; }

 protected:
  ZKPenDouble() = default;
  ZKPen* innerPen = nullptr;  // child at z 1
};
