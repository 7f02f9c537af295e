#pragma once
// ZKCanvas: a layer the player paints on with a pen. A stroke is stamped into the picture
// (a render texture) or, when previewed or smoothed, into a temporary one that is merged when
// the finger lifts; snapshots of the picture make a bounded undo stack. Main thread only.
#include <functional>
#include <vector>

#include "framework/nodes/ZKLayer.h"

namespace engine {
class Image;
class RenderTexture;
class Sprite;
}  // namespace engine
class ZKPen;

// 0 the stack was cleared, 1 a snapshot pushed, 2 one popped by undo, 3 one pushed after the
// oldest was dropped.
enum CanvasUndoType { CanvasUndoCleared = 0, CanvasUndoPushed = 1, CanvasUndoPopped = 2, CanvasUndoPushedDropped = 3 };

class ZKCanvas : public ZKLayer {
 public:
  using TouchCallback = std::function<void(ZKCanvas*, engine::Touch*)>;
  using UndoCallback = std::function<void(ZKCanvas*, CanvasUndoType)>;

  // Autoreleased; null when the layer or its render textures cannot be made.
  static ZKCanvas* create(float width, float height);
  ~ZKCanvas() override;

  void setCanvasSize(int width, int height);
  engine::Size getCanvasSize() const { return engine::Size(float(canvasWidth), float(canvasHeight)); }
  engine::RenderTexture* getRender() const { return render; }
  engine::Sprite* getCanvasSprite() const;
  void setPen(ZKPen* newPen);
  ZKPen* getPen() const { return pen; }

  void clear(float r, float g, float b, float a);
  void clearWithRandomColor();
  void setRandomCanvasColorArray(const std::vector<engine::Color3B>& colors) { randomCanvasColors = colors; }

  void beginDraw();
  void endDraw();
  void beginDrawWithClear(float r, float g, float b, float a);
  bool drawLine(const engine::Vec2& from, const engine::Vec2& to);
  void drawPoint(const engine::Vec2& point);
  void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2, const engine::Vec2& p3);
  void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
  void drawSprite(engine::Sprite* sprite, const engine::Vec2& point);
  void beginContinuousLine(bool useTemp);
  void endContinuousLine(bool commit);

  void setTouchDrawEnabled(bool enabled, bool previewOnly = false, bool smooth = false, bool dots = false);
  bool isTouchDrawEnabled() const { return touchDrawEnabled; }
  bool isTouchDrawing() const { return touchDrawing; }
  void setTouchDrawOffset(const engine::Vec2& offset, bool inNodeSpace);
  const engine::Vec2& getTouchDrawOffset() const { return touchDrawOffset; }
  void setTouchDrawFlipY(bool on) { touchDrawFlipY = on; }
  void setTouchDrawOutside(bool on) { drawOutside = on; }
  void setCustomizeTouchRect(const engine::Rect& rect);
  void setOnTouchDrawBegan(TouchCallback f) { onTouchDrawBegan = std::move(f); }
  void setOnTouchDrawBeganAfter(TouchCallback f) { onTouchDrawBeganAfter = std::move(f); }
  void setOnTouchDrawEnd(TouchCallback f) { onTouchDrawEnd = std::move(f); }
  void setOnTouchDrawing(TouchCallback f) { onTouchDrawing = std::move(f); }
  void setOnUndoChanged(UndoCallback f) { undoChangedCallback = std::move(f); }
  const std::vector<engine::Vec2>& getTouchDrawPoints() const { return touchDrawPoints; }
  const std::vector<engine::Vec2>& getTouchDrawSmoothPoints() const { return smoothPoints; }

  // Off releases every snapshot; on adopts `images` (retained) or starts an empty stack.
  void setEnableUndo(bool on, int bound, const std::vector<engine::Image*>* images = nullptr);
  void pushUndo();
  bool undo();
  void clearUndo(bool notify);
  void releaseUndoTextures();
  bool isEnableUndo() const { return undoEnabled; }
  bool isUndoAble() const { return undoEnabled && !undoImages.empty(); }
  int getUndoSize() const { return undoEnabled ? int(undoImages.size()) : 0; }

  // A new image of the picture, rows from the top (the caller releases it); null on failure.
  engine::Image* getCanvasImageNew();
  void beginRenderVisit();
  void endRenderVisit();

  // Key points of a stroke: its corners, where it turns by more than 5 degrees.
  static void computeBezierCurveKeyPoint(const std::vector<engine::Vec2>& points, std::vector<engine::Vec2>& out);
  static void setUseRenderQueueMode(bool on) { s_useRenderQueueMode = on; }
  static bool isUseRenderQueueMode() { return s_useRenderQueueMode; }

  void onEnter() override;
  void onExit() override;

 protected:
  ZKCanvas() = default;
  bool initWithSize(float width, float height);
  virtual void doEventUndoChanged(CanvasUndoType type);
  bool touchBegan(engine::Touch* touch, engine::Event* event) override;
  void touchMoved(engine::Touch* touch, engine::Event* event) override;
  void touchEnded(engine::Touch* touch, engine::Event* event) override;
  void touchCancelled(engine::Touch* touch, engine::Event* event) override;

  engine::RenderTexture* makeRender(int z);
  void recreateRender(bool flipped);
  engine::RenderTexture* currentTarget() const;
  engine::Vec2 touchPoint(engine::Touch* touch) const;
  void renderNow();
  // With the render queue off: draws what is still queued, so that it lands before the
  // immediate work that follows instead of running later over it.
  void flushBeforeImmediate();
  // Clears `target` to the colour in the canvas's queue mode (at once when the queue is off).
  void clearRender(engine::RenderTexture* target, float r, float g, float b, float a);

  engine::Vec2 lastTouchPoint;
  int canvasWidth = 0;
  int canvasHeight = 0;
  engine::RenderTexture* render = nullptr;
  engine::RenderTexture* tempRender = nullptr;
  engine::RenderTexture* penRender = nullptr;
  engine::RenderTexture* penRender2 = nullptr;
  ZKPen* pen = nullptr;
  bool touchDrawing = false;
  bool touchDrawEnabled = false;
  bool smoothStroke = false;
  bool strokePreviewOnly = false;
  bool dotsOnly = false;
  bool drawOutside = false;
  engine::Rect customTouchRect;
  engine::Vec2 touchDrawOffset;
  bool offsetInNodeSpace = true;
  bool touchDrawFlipY = false;
  std::vector<engine::Color3B> randomCanvasColors;
  TouchCallback onTouchDrawBegan, onTouchDrawBeganAfter, onTouchDrawEnd, onTouchDrawing;
  std::vector<engine::Image*> undoImages;  // retained
  bool undoEnabled = false;
  int undoMax = 0;
  UndoCallback undoChangedCallback;
  std::vector<engine::Vec2> touchDrawPoints;
  std::vector<engine::Vec2> smoothPoints;
  bool customTouchRectSet = false;
  engine::RenderTexture* drawTarget = nullptr;

  static bool s_useRenderQueueMode;
};
