#pragma once
// TQSnapshotLayer: the photo preview. A full-window layer that shows a captured picture in a
// frame ("snapshotBg.png") over the scene, with a camera flash ("snapshotEffect.png"), a close
// button (tag 3104) and a row of buttons under the picture, laid out for the window's shape.
// While shown it swallows every touch; the back key hides it and tells the click callback the
// close button was used. Hidden, it and its buttons are disabled, so clicks and the back key
// do nothing. Created once per scene, hidden; each show replaces the picture.
// Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/nodes/ZKButton.h"
#include "framework/nodes/ZKLayer.h"


namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class TQSnapshotLayer : public ZKLayer {
 public:
  using ClickCallback = ZKBase::TouchCallback;

  static constexpr const char* kFrameFile = "snapshotBg.png";
  static constexpr const char* kFlashFile = "snapshotEffect.png";
  static constexpr int kFlashZOrder = 10010;

  // Autoreleased and hidden; null when the frame picture cannot be loaded.
  static TQSnapshotLayer* create(ClickCallback callback);
  virtual bool init(ClickCallback callback);

  // A ZKButton from `file` (null when it cannot be loaded; borrowed): the layer's global z, the
  // tag, the scale, the pressed picture by suffix and tail (without press effect when both are
  // given), the touch priority, swallowing touches, disabled until shown. Tag 3104 makes it the
  // close button, any other joins the row. Placed at (x, y) unless both are 0 (a show lays it
  // out anyway); added at z 2.
  ZKButton* addButton(const std::string& file, int tag, float scale, float x, float y, const char* suffix,
                      const char* tail, int touchPriority);
  void setOnButtonClick(ClickCallback callback) { clickCallback = std::move(callback); }

  // Shows `texture` in the frame, with or without the flash. A null or empty texture shows
  // nothing (log line).
  void show(engine::Texture2D* texture, bool flash);
  // show() with a capture of `node` (ZKUtils::captureScreen; zero rectangle: the visible area).
  void snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool frameSize);
  void snapShow(engine::Node* node, bool flash, bool frameSize);
  // show() with an image file (ZKUtils::captureScreenFromFile).
  void snapShow(const std::string& file, bool flash);
  // Hides and disables; with `notify` the click callback hears of the close button (no event).
  void hide(bool notify);
  // The close button hides the layer; then every click goes to the click callback.
  void onButtonClick(engine::Node* node, ZKTouchEvent* event);
  // On: the layer's touches and the close button enabled and shown, each other button as its
  // saved visibility says, frame and picture shown. Off: all disabled and hidden.
  void setControlVisibleEnabled(bool on);
  // The flash over the window; the controls come back 0.55 s after it starts.
  void playCameraEffect();
  void onCameraEffectEnded() { setControlVisibleEnabled(true); }

  void setScaleToWidth(float scale) { scaleToWidth = scale; }
  void setScaleToHeight(float scale) { scaleToHeight = scale; }
  float getScaleToWidth() const { return scaleToWidth; }
  float getScaleToHeight() const { return scaleToHeight; }
  // Borrowed; null before the first show.
  engine::Sprite* getSnapshotSprite() const { return picture; }
  engine::Sprite* getFrameSprite() const { return frame; }
  ZKButton* getCloseButton() const { return closeButton.get(); }
  // The row buttons in the order added; borrowed.
  std::vector<ZKButton*> getButtons() const;

  // The first entry saves each row button's visibility, so a scene may hide buttons before.
  void onEnter() override;

 protected:
  TQSnapshotLayer() = default;
  using ZKLayer::init;
  void layOut(engine::Texture2D* texture);

  float scaleToWidth = 1;
  float scaleToHeight = 1;
  bool firstEntry = true;
  engine::Sprite* picture = nullptr;  // a child, or none
  engine::Sprite* flash = nullptr;    // a child once made
  engine::Sprite* frame = nullptr;    // a child
  // Retained, so a button the scene removes never dangles here.
  engine::RefPtr<ZKButton> closeButton;
  std::vector<engine::RefPtr<ZKButton>> buttons;
  ClickCallback clickCallback;
};
