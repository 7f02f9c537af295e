#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Scene.h"
#include "framework/canvas/ZKCanvas.h"
#include "framework/canvas/ZKPen.h"
#include "framework/canvas/ZKPenDouble.h"
#include "tests/framework/FrameworkRenderFixture.h"
#include "tests/support/TouchHelpers.h"

using engine::Color4B;
using engine::Vec2;

namespace {

class ZKCanvasTest : public framework_tests::FrameworkRenderFixture {
 protected:
  // A 128 x 96 canvas at the scene's origin with a red 4-pixel pen.
  ZKCanvas* canvas() {
    ZKCanvas* c = ZKCanvas::create(128, 96);
    EXPECT_NE(c, nullptr);
    ZKPen* pen = ZKPen::create("white.png");
    pen->setPenSize(0.25f);
    pen->setPenColor(engine::Color3B(255, 0, 0));
    c->setPen(pen);
    scene()->addChild(c);
    return c;
  }
  // The picture's pixel at canvas (x, y), y up.
  static Color4B at(ZKCanvas* c, int x, int y) {
    engine::Image* image = c->getCanvasImageNew();
    if (image == nullptr) return Color4B(0, 0, 0, 0);
    const unsigned char* p = image->getData() + ((image->getHeight() - 1 - y) * image->getWidth() + x) * 4;
    Color4B colour(p[0], p[1], p[2], p[3]);
    image->release();
    return colour;
  }
  testing_support::Touches touches;
};

TEST_F(ZKCanvasTest, AFingerPaintsTheStrokeItDraws) {
  ASSERT_TRUE(hasGL());
  ZKCanvas* c = canvas();
  c->setTouchDrawEnabled(true);
  touches.drag(Vec2(10, 20), Vec2(100, 20), 6);
  EXPECT_EQ(at(c, 10, 20), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(c, 55, 20), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(c, 55, 60).a, 0);
  EXPECT_FALSE(c->isTouchDrawing());
  stepFrames(1);
  EXPECT_EQ(pixel(55, 20), Color4B(255, 0, 0, 255));
  // Outside the touch rectangle nothing starts.
  c->setCustomizeTouchRect(engine::Rect(0, 0, 20, 20));
  touches.drag(Vec2(60, 60), Vec2(100, 60), 3);
  EXPECT_EQ(at(c, 80, 60).a, 0);
}

// With the render queue off the stamps are drawn into the picture at once; whatever the canvas
// queued before (its first clear, a later clear, the stroke's temporary render) must not run
// after them and paint over them.
TEST_F(ZKCanvasTest, StrokesReachThePictureWithTheRenderQueueOff) {
  ASSERT_TRUE(hasGL());
  struct QueueOff {
    QueueOff() { ZKCanvas::setUseRenderQueueMode(false); }
    ~QueueOff() { ZKCanvas::setUseRenderQueueMode(true); }
  } queueOff;
  {
    // A stroke drawn straight after creation, no frame in between.
    ZKCanvas* c = canvas();
    c->beginContinuousLine(false);
    c->beginDraw();
    c->drawLine(Vec2(10, 20), Vec2(100, 20));
    c->endDraw();
    c->endContinuousLine(true);
    EXPECT_EQ(at(c, 10, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c, 55, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c, 100, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c, 55, 60).a, 0);
    // A clear empties it, and a stroke right after the clear stays.
    c->clear(0, 0, 0, 0);
    c->beginDraw();
    c->drawLine(Vec2(10, 50), Vec2(100, 50));
    c->endDraw();
    EXPECT_EQ(at(c, 55, 20).a, 0);
    EXPECT_EQ(at(c, 55, 50), Color4B(255, 0, 0, 255));
    c->removeFromParent();
  }
  {
    // A finger's stroke, its first dot included, and a frame keeps it.
    ZKCanvas* c = canvas();
    c->setTouchDrawEnabled(true);
    touches.drag(Vec2(10, 20), Vec2(100, 20), 6);
    EXPECT_EQ(at(c, 10, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c, 55, 20), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c, 55, 60).a, 0);
    stepFrames(1);
    EXPECT_EQ(pixel(55, 20), Color4B(255, 0, 0, 255));
    c->removeFromParent();
  }
  {
    // Smoothed: drawn on the temporary render, then merged.
    ZKCanvas* c = canvas();
    c->setTouchDrawEnabled(true, false, true);
    touches.drag(Vec2(10, 40), Vec2(110, 40), 10);
    EXPECT_EQ(at(c, 60, 40), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(c, 60, 80).a, 0);
    c->removeFromParent();
  }
  // A double pen paints through its own renders.
  ZKCanvas* c = ZKCanvas::create(128, 96);
  ZKPenDouble* pen = ZKPenDouble::create("white.png", 255, "red.png");
  ASSERT_NE(pen, nullptr);
  pen->setPenSize(0.5f);
  c->setPen(pen);
  scene()->addChild(c);
  c->setTouchDrawEnabled(true);
  touches.drag(Vec2(10, 40), Vec2(110, 40), 5);
  EXPECT_EQ(at(c, 60, 40), Color4B(255, 0, 0, 255));
  EXPECT_EQ(at(c, 60, 80).a, 0);
}

TEST_F(ZKCanvasTest, SmoothedStrokesReachThePictureAndPreviewsDoNot) {
  ASSERT_TRUE(hasGL());
  {
    ZKCanvas* c = canvas();
    c->setTouchDrawEnabled(true, false, true);
    touches.drag(Vec2(10, 40), Vec2(110, 40), 10);
    EXPECT_EQ(at(c, 60, 40), Color4B(255, 0, 0, 255));
    EXPECT_GE(c->getTouchDrawSmoothPoints().size(), 2u);
    c->removeFromParent();
  }
  // Preview only: the stroke is dropped when the finger lifts.
  ZKCanvas* c = canvas();
  c->setTouchDrawEnabled(true, true);
  touches.drag(Vec2(10, 40), Vec2(110, 40), 5);
  EXPECT_EQ(at(c, 60, 40).a, 0);
}

TEST_F(ZKCanvasTest, SmoothStrokeSkipsPointsCloserThanFive) {
  ASSERT_TRUE(hasGL());
  ZKCanvas* c = canvas();
  c->setTouchDrawEnabled(true, false, true);
  touches.press(0, Vec2(30, 30));
  touches.move(0, Vec2(32, 31));
  touches.move(0, Vec2(33, 33));
  EXPECT_EQ(c->getTouchDrawPoints().size(), 1u);
  touches.move(0, Vec2(50, 30));
  EXPECT_EQ(c->getTouchDrawPoints().size(), 2u);
  touches.release(0, Vec2(50, 30));
}

TEST_F(ZKCanvasTest, UndoIsBoundedAndRestoresThePicture) {
  ASSERT_TRUE(hasGL());
  ZKCanvas* c = canvas();
  std::vector<CanvasUndoType> events;
  c->setOnUndoChanged([&](ZKCanvas*, CanvasUndoType t) { events.push_back(t); });
  EXPECT_FALSE(c->undo());
  c->setEnableUndo(true, 3);
  EXPECT_FALSE(c->undo());
  EXPECT_TRUE(events.empty());
  c->setTouchDrawEnabled(true);
  for (int y : {10, 30, 50, 70}) touches.drag(Vec2(10, float(y)), Vec2(100, float(y)), 3);
  EXPECT_EQ(c->getUndoSize(), 3);
  EXPECT_EQ(events, (std::vector<CanvasUndoType>{CanvasUndoPushed, CanvasUndoPushed, CanvasUndoPushed,
                                                  CanvasUndoPushedDropped}));
  EXPECT_EQ(at(c, 50, 70), Color4B(255, 0, 0, 255));
  EXPECT_TRUE(c->undo());
  EXPECT_EQ(at(c, 50, 70).a, 0);
  EXPECT_EQ(at(c, 50, 50), Color4B(255, 0, 0, 255));
  EXPECT_EQ(events.back(), CanvasUndoPopped);
  c->clearUndo(true);
  EXPECT_EQ(events.back(), CanvasUndoCleared);
  EXPECT_FALSE(c->isUndoAble());
  // A bound of 0 never drops a snapshot that is not there.
  c->setEnableUndo(true, 0);
  c->pushUndo();
  c->pushUndo();
  EXPECT_EQ(c->getUndoSize(), 1);
}

TEST_F(ZKCanvasTest, DoublePenPaintsThroughItsOwnRenders) {
  ASSERT_TRUE(hasGL());
  ZKCanvas* c = ZKCanvas::create(128, 96);
  ZKPenDouble* pen = ZKPenDouble::create("white.png", 255, "red.png");
  ASSERT_NE(pen, nullptr);
  pen->setPenSize(0.5f);
  EXPECT_TRUE(pen->isDoublePen());
  c->setPen(pen);
  scene()->addChild(c);
  c->setTouchDrawEnabled(true);
  touches.drag(Vec2(10, 40), Vec2(110, 40), 5);
  EXPECT_EQ(at(c, 60, 40), Color4B(255, 0, 0, 255));
  EXPECT_EQ(ZKPenDouble::create("white.png", 255, "missing.png"), nullptr);
}

}  // namespace
