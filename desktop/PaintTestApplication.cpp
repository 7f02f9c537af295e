/*
 * Builds a small painting scene in code and hands it to the Director. The brush picture is
 * generated in memory and cached under a key, and the pen is then created from that key, so the
 * texture has to come first. Each strip button has its own touch listener that calls the button's
 * action; the pen button's action recolours the same pen object the canvas was given. The scene is
 * run only once canvas, pen and buttons are in place.
 */
#include "desktop/PaintTestApplication.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "framework/canvas/ZKCanvas.h"
#include "framework/canvas/ZKPen.h"
#include "game/TestGameMenu.h"

using namespace engine;

namespace {

constexpr const char* kBrushKey = "paintTestBrush";
constexpr float kStripHeight = 80;
constexpr std::array<Color3B, 4> kPenColours = {Color3B(220, 40, 40), Color3B(40, 160, 60), Color3B(40, 80, 220),
                                                Color3B(20, 20, 20)};

// A soft-edged white disc, made here so the test needs no asset folder.
Texture2D* brushTexture() {
  if (Texture2D* cached = TextureCache::getInstance()->getTextureForKey(kBrushKey)) return cached;
  const int side = 32;
  // Starts fully transparent, so the pixels skipped by the loop stay invisible.
  std::vector<unsigned char> pixels(side * side * 4, 0);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Distances are taken from pixel centres, which keeps the disc symmetric. Pixel (0, 0) gives
      // dx = dy = -15.5, and 480.5 exceeds 16 * 16 = 256, so it stays empty; pixel (0, 15) gives
      // 240.25 + 0.25 = 240.5 and is filled.
      float dx = x + 0.5f - side / 2.0f, dy = y + 0.5f - side / 2.0f;
      if (dx * dx + dy * dy > (side / 2.0f) * (side / 2.0f)) continue;
      unsigned char* p = &pixels[(y * side + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  }
  auto* image = new Image();
  Texture2D* texture = nullptr;
  if (image->initWithRawData(pixels.data(), pixels.size(), side, side, 8))
    texture = TextureCache::getInstance()->addImage(image, kBrushKey);
  // Gives up the reference from `new` whether or not the pixels were accepted; if they were not,
  // the function returns null.
  image->release();
  return texture;
}

// A button of the top strip: a square that runs `action` when a touch begun on it ends on it.
LayerColor* stripButton(Scene* scene, const char* name, const Color4B& colour, float x, std::function<void()> action) {
  const Size win = Director::getInstance()->getWinSize();
  LayerColor* button = LayerColor::create(colour, 60, 60);
  button->setName(name);
  // In a window 768 high the button spans 698 to 758, leaving 10 units free above and below it in
  // the strip.
  button->setPosition(Vec2(x, win.height - kStripHeight + 10));
  scene->addChild(button, 2);
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // The touch is converted to the button's own space, so the rectangle can start at (0, 0)
  // wherever the button stands.
  auto inside = [button](Touch* touch) {
    return Rect(Vec2(0, 0), button->getContentSize()).containsPoint(button->convertTouchToNodeSpace(touch));
  };
  listener->onTouchBegan = [inside](Touch* touch, Event*) { return inside(touch); };
  listener->onTouchEnded = [inside, action](Touch* touch, Event*) {
    if (inside(touch)) action();
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
  return button;
}

}  // namespace

bool PaintTestApplication::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  if (!director->getOpenGLView()) director->setOpenGLView(HeadlessView::create(Size(1363, 768), "park"));
  director->getOpenGLView()->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
  director->setAnimationInterval(1.0 / 60.0);
  const Size win = director->getWinSize();

  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(235, 235, 225, 255)), -1);
  // The canvas ends where the strip begins: 768 - 80 = 688 units high in a window 768 high.
  ZKCanvas* canvas = ZKCanvas::create(win.width, win.height - kStripHeight);
  if (canvas == nullptr) return false;
  canvas->setName("canvas");
  scene->addChild(canvas, 1);
  brushTexture();
  ZKPen* pen = ZKPen::create(kBrushKey);
  if (pen == nullptr) return false;
  pen->setPenSize(0.5f);
  pen->setPenColor(kPenColours[0]);
  canvas->setPen(pen);
  canvas->setTouchDrawEnabled(true);

  // Shared because the lambda is copied into std::function objects and outlives this call; every
  // copy must advance the same index. It starts at 0 to match the pen's first colour, so the first
  // tap gives colour 1, the one the button shows, and the fourth wraps back to 0.
  auto colourIndex = std::make_shared<size_t>(0);
  stripButton(scene, "penButton", Color4B(kPenColours[1], 255), 20, [pen, colourIndex] {
    *colourIndex = (*colourIndex + 1) % kPenColours.size();
    pen->setPenColor(kPenColours[*colourIndex]);
  });
  // With a width of 60 this leaves 20 units to the right edge, mirroring the pen button's 20 on
  // the left.
  stripButton(scene, "menuButton", Color4B(90, 90, 90, 255), win.width - 80, [] { TestGameMenu::show(); });

  director->runWithScene(scene);
  return true;
}
