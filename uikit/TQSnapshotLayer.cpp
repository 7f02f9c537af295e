/*
 * Shows a captured picture in a frame with a row of buttons, after an optional flash. Each
 * snapShow obtains a texture and hands it on to show, which lays everything out before the layer
 * becomes visible, then either enables the controls or plays the flash first. Closing goes through
 * hide, whether by the close button or the back key. init must succeed before anything is shown,
 * as later steps use the frame without a check.
 */
#include "uikit/TQSnapshotLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "framework/utils/ZKUtils.h"
#include "uikit/TQToolbar.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {
void logLine(const char* message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "TQSnapshotLayer", message);
}

// Content size times scale.
float scaledWidth(const engine::Node* node) { return node->getContentSize().width * node->getScaleX(); }
}  // namespace

TQSnapshotLayer* TQSnapshotLayer::create(ClickCallback callback) {
  auto* layer = new TQSnapshotLayer();
  if (!layer->init(std::move(callback))) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool TQSnapshotLayer::init(ClickCallback callback) {
  if (!ZKLayer::init()) return false;
  firstEntry = true;
  flash = nullptr;
  closeButton = nullptr;
  clickCallback = std::move(callback);

  setClickAble(true);
  noClickMoveEffect();
  setTouchSwallowsTouches(true);
  const Size win = engine::Director::getInstance()->getWinSize();
  setCustomizeTouchRect(Rect(0, 0, win.width, win.height), false);
  setVisible(false);
  setEnabled(false, true);

  frame = engine::Sprite::create(kFrameFile);
  const Size frameSize = frame ? frame->getContentSize() : Size();
  // The frame's sides are divisors below, so a frame with an empty side is refused like a missing
  // one.
  if (!frame || frameSize.width <= 0 || frameSize.height <= 0) {
    logLine("no frame picture");
    return false;
  }
  addChild(frame, 0);
  const Size visible = engine::Director::getInstance()->getVisibleSize();
  scaleToWidth = visible.width / frameSize.width;
  scaleToHeight = visible.height / frameSize.height;
  picture = nullptr;

  // The toolbar is this layer's child, so the layer outlives every call it makes.
  if (TQToolbar* backKey = TQToolbar::createBackKey([this] { hide(true); })) addChild(backKey);
  return true;
}

ZKButton* TQSnapshotLayer::addButton(const std::string& file, int tag, float scale, float x, float y,
                                     const char* suffix, const char* tail, int touchPriority) {
  ZKButton* button = ZKButton::create(file);
  if (!button) return nullptr;
  button->setGlobalZOrder(getGlobalZOrder());
  button->setTag(tag);
  button->setScale(scale);
  button->setSelectedSpriteSuffix(suffix, tail, false);
  button->setTouchPriority(touchPriority);
  button->setTouchSwallowsTouches(true);
  // Captures nothing and finds the layer through the button's parent, so the buttons must stay
  // direct children of the layer.
  button->setOnClick([](engine::Node* node, ZKTouchEvent* event) {
    if (auto* layer = dynamic_cast<TQSnapshotLayer*>(node->getParent())) layer->onButtonClick(node, event);
  });
  if (suffix && tail) button->noClickMoveEffect();
  button->setEnabled(false, true);
  if (tag == TQToolbar::kTagCloseButton) {
    closeButton = button;
  } else {
    buttons.emplace_back(button);
  }
  if (x != 0 || y != 0) button->setPosition(Vec2(x, y));
  addChild(button, 2);
  return button;
}

std::vector<ZKButton*> TQSnapshotLayer::getButtons() const {
  std::vector<ZKButton*> out;
  for (const auto& b : buttons) out.push_back(b.get());
  return out;
}

void TQSnapshotLayer::snapShow(engine::Node* node, const Rect& rect, bool withFlash, bool frameSize) {
  show(ZKUtils::captureScreen(node, rect, frameSize), withFlash);
}

void TQSnapshotLayer::snapShow(engine::Node* node, bool withFlash, bool frameSize) {
  snapShow(node, Rect(), withFlash, frameSize);
}

void TQSnapshotLayer::snapShow(const std::string& file, bool withFlash) {
  show(ZKUtils::captureScreenFromFile(file), withFlash);
}

void TQSnapshotLayer::show(engine::Texture2D* texture, bool withFlash) {
  // The layout divides by the picture's sides.
  if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
    logLine("no picture to show");
    return;
  }
  layOut(texture);
  setVisible(true);
  if (withFlash) {
    playCameraEffect();
  } else {
    setControlVisibleEnabled(true);
  }
}

// The frame fills the visible height on a wide window and the visible width on a tall one, and its
// other side follows the picture's shape. The order matters: the frame is placed first, then the
// close button and the picture from its box, then the row from the picture's box.
void TQSnapshotLayer::layOut(engine::Texture2D* texture) {
  engine::Director* director = engine::Director::getInstance();
  const Size win = director->getWinSize();
  const Size visible = director->getVisibleSize();
  const float tw = static_cast<float>(texture->getPixelsWide()), th = static_cast<float>(texture->getPixelsHigh());
  const float fw = frame->getContentSize().width, fh = frame->getContentSize().height;
  const bool wide = win.height <= win.width;

  if (picture) picture->removeFromParent();
  picture = engine::Sprite::createWithTexture(texture);
  addChild(picture, 1);

  // The frame takes the picture's shape, a little narrower than an exact fit.
  float frameScaleX, frameScaleY;
  if (wide) {
    // With a visible height of 640 and a picture of 960 by 640, the frame becomes 640 * 1.5 - 20 =
    // 940 wide.
    frameScaleX = (fh * scaleToHeight * (tw / th) - 20) / fw;
    frameScaleY = scaleToHeight;
  } else {
    frameScaleX = scaleToWidth;
    frameScaleY = (fw * scaleToWidth * (th / tw) - 15) / fh;
  }
  frame->setScaleX(frameScaleX);
  frame->setScaleY(frameScaleY);
  frame->setPosition(Vec2(win.width / 2, win.height / 2));
  const Rect f = frame->getBoundingBox();

  if (closeButton) {
    if (wide) {
      closeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
      closeButton->setPosition(Vec2(f.getMaxX() - 66 * frameScaleX, f.getMaxY() - 42 * frameScaleY));
    } else {
      closeButton->setAnchorPoint(Vec2(1, 1));
      closeButton->setPosition(Vec2(f.getMaxX() - 5, f.getMaxY()));
    }
  }

  picture->setScale(wide ? visible.height / th * 0.775f : visible.width / tw * 0.8f);
  picture->setAnchorPoint(Vec2(0.5f, 1));
  const Rect p0 = picture->getBoundingBox();
  // On a wide window 40 percent of the spare height goes above the picture: a frame 640 high with
  // a picture 496 high leaves 144, so the top is 57.6 below the frame's edge. On a tall window the
  // gap on top is taken from the spare width instead, which keeps it close to the side margins.
  const float top = wide ? f.getMaxY() - (f.size.height - p0.size.height) * 0.4f
                         : f.getMaxY() - (f.size.width - 16 * frameScaleX - p0.size.width) * 0.5f;
  picture->setPosition(Vec2(win.width / 2, top));
  const Rect p = picture->getBoundingBox();

  // The row sits halfway between the picture and the frame's lower edge, 34 units up.
  const float rowY = p.getMinY() - (p.getMinY() - (f.getMinY() + 34 * frameScaleY)) * 0.5f;
  if (buttons.size() == 1) {
    ZKButton* button = buttons[0].get();
    button->setPosition(Vec2(p.getMaxX() - scaledWidth(button) / 2 - 20, rowY));
  } else if (!buttons.empty()) {
    float total = 0;
    for (const auto& b : buttons) total += scaledWidth(b.get());
    // Equal gaps before, between and after the buttons: a picture 744 wide and three buttons of
    // 100 give (744 - 300) / 4 = 111, with centres 161, 372 and 583 from the picture's left edge.
    const float gap = (p.size.width - total) / static_cast<float>(buttons.size() + 1);
    float edge = f.getMinX() + (f.size.width - p.size.width) / 2;
    for (const auto& b : buttons) {
      const float w = scaledWidth(b.get());
      b->setPosition(Vec2(edge + gap + w / 2, rowY));
      edge += gap + w;
    }
  }

  // A frame larger than the visible area shrinks with everything in it; otherwise full size.
  if (f.size.width > visible.width) {
    setScale(visible.width / f.size.width);
  } else if (f.size.height > visible.height) {
    setScale(visible.height / f.size.height);
  } else {
    // Needed because an earlier, larger picture may have left the layer shrunk.
    setScale(1);
  }
}

// With notify the close button is passed on with no event, so the callback sees a back key as a
// close press; without a close button nothing is reported.
void TQSnapshotLayer::hide(bool notify) {
  engine::RefPtr<TQSnapshotLayer> keepAlive(this);
  setVisible(false);
  setControlVisibleEnabled(false);
  if (notify && closeButton && clickCallback) {
    ClickCallback callback = clickCallback;
    callback(closeButton.get(), nullptr);
  }
}

void TQSnapshotLayer::onButtonClick(engine::Node* node, ZKTouchEvent* event) {
  engine::RefPtr<TQSnapshotLayer> keepAlive(this);
  // No notification from hide, as the callback follows below for every button.
  if (node && node->getTag() == TQToolbar::kTagCloseButton) hide(false);
  if (clickCallback) {
    ClickCallback callback = clickCallback;
    callback(node, event);
  }
}

void TQSnapshotLayer::setControlVisibleEnabled(bool on) {
  setEnabled(on, true);
  if (closeButton) {
    closeButton->setEnabled(on, true);
    closeButton->setVisible(on);
  }
  for (const auto& b : buttons) {
    // A button hidden before the layer first entered the scene stays hidden when the controls come
    // on.
    const bool shownNow = on && b->getSavedVisible();
    b->setEnabled(shownNow, true);
    b->setVisible(shownNow);
  }
  frame->setVisible(on);
  if (picture) picture->setVisible(on);
}

// The frame, picture and buttons stay hidden through the fade of 0.25 s and the pause of 0.3 s, so
// the end step comes about 0.55 s after the start. Without a flash picture it comes at once.
void TQSnapshotLayer::playCameraEffect() {
  if (!flash) {
    flash = engine::Sprite::create(kFlashFile);
    if (!flash) {
      logLine("no flash picture");
      onCameraEffectEnded();
      return;
    }
    flash->setScale(1000);
    addChild(flash, kFlashZOrder);
  }
  const Size win = engine::Director::getInstance()->getWinSize();
  // Converted, because layOut may have scaled the layer, and the window's middle is then another
  // point inside it.
  flash->setPosition(convertToNodeSpace(Vec2(win.width / 2, win.height / 2)));
  setControlVisibleEnabled(false);
  // Stops an earlier flash, whose end callback would otherwise still run during this one.
  flash->stopAllActions();
  flash->setVisible(true);
  flash->setOpacity(255);
  // The callback's own reference keeps the layer alive until the sequence is gone.
  engine::RefPtr<TQSnapshotLayer> self(this);
  flash->runAction(engine::Sequence::create(engine::FadeOut::create(0.25f), engine::Hide::create(),
                                            engine::DelayTime::create(0.3f),
                                            engine::CallFunc::create([self] { self->onCameraEffectEnded(); })));
}

void TQSnapshotLayer::onEnter() {
  ZKLayer::onEnter();
  // Saved at the first entry only: a later entry could find the buttons turned off by hide and
  // would save that instead.
  if (!firstEntry) return;
  firstEntry = false;
  for (const auto& b : buttons) b->saveCurrentVisible();
}
