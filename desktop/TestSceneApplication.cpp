/*
 * Sets up a scene of plain coloured layers that exercises actions, touches and text without
 * loading any asset. Four turning squares show that frames advance, and a larger square below them
 * answers taps. That square's tag holds its index in the tap palette, so the touch listener needs
 * no state of its own. Going to the background stops the Director's animation and coming back
 * starts it again.
 */
#include "desktop/TestSceneApplication.h"

#include <array>

#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr std::array<Color3B, 4> kTapColors = {Color3B(240, 200, 40), Color3B(220, 70, 90), Color3B(70, 200, 120),
                                               Color3B(90, 140, 240)};

// Makes a square placed by its middle. Layers ignore their anchor point when positioned unless
// told otherwise, so both anchor calls are needed for `centre` to be the centre.
LayerColor* square(const Color4B& color, float side, const Vec2& centre) {
  LayerColor* layer = LayerColor::create(color, side, side);
  layer->ignoreAnchorPointForPosition(false);
  layer->setAnchorPoint(Vec2(0.5f, 0.5f));
  layer->setPosition(centre);
  return layer;
}

// Cycles the target's colour when a touch that began on it ends on it.
void makeTappable(LayerColor* target) {
  auto* listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Works in the target's own space, so the test stays right wherever the target is placed.
  auto inside = [target](Touch* touch) {
    const Vec2 p = target->convertTouchToNodeSpace(touch);
    return Rect(Vec2(0, 0), target->getContentSize()).containsPoint(p);
  };
  listener->onTouchBegan = [inside](Touch* touch, Event*) { return inside(touch); };
  listener->onTouchEnded = [target, inside](Touch* touch, Event*) {
    if (!inside(touch)) return;
    // The tag is the index of the colour now shown: 0, 1, 2, 3 and then (3 + 1) % 4 = 0 again.
    // Anything else that sets this tag would upset the cycle, and a negative one could give an
    // index outside the palette.
    const int next = (target->getTag() + 1) % static_cast<int>(kTapColors.size());
    target->setTag(next);
    target->setColor(kTapColors[static_cast<size_t>(next)]);
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, target);
}

}  // namespace

bool TestSceneApplication::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  if (!director->getOpenGLView()) director->setOpenGLView(HeadlessView::create(Size(1363, 768), "park"));
  // The design height stays 768 and the width follows the view's shape, which is why the layout
  // below works with shares of `win` rather than fixed positions.
  director->getOpenGLView()->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
  director->setAnimationInterval(1.0 / 60.0);

  const Size win = director->getWinSize();
  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
  scene->addChild(LayerColor::create(Color4B(60, 140, 70, 255), win.width, win.height * 0.25f), 0);

  const std::array<Color4B, 4> colours = {Color4B(230, 90, 60, 255), Color4B(250, 210, 80, 255),
                                          Color4B(120, 200, 230, 255), Color4B(200, 120, 220, 255)};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Centres stand at 0.2, 0.4, 0.6 and 0.8 of the width. In a window 1363 wide that is about
    // 273, 545, 818 and 1090, so squares of side 110 keep well apart even while turning.
    LayerColor* s = square(colours[i], 110, Vec2(win.width * (0.2f + 0.2f * static_cast<float>(i)), win.height * 0.62f));
    // One turn takes 6 seconds, 60 degrees a second; squares 1 and 3 turn the other way from 0 and
    // 2.
    s->runAction(RepeatForever::create(RotateBy::create(6.0f, i % 2 ? -360.0f : 360.0f)));
    scene->addChild(s, 1);
  }

  LayerColor* target = square(Color4B(kTapColors[0], 255), 160, Vec2(win.width * 0.5f, win.height * 0.25f));
  target->setName("tapTarget");
  // Must name the palette entry the square was created with, or the first tap would skip or repeat
  // a colour.
  target->setTag(0);
  scene->addChild(target, 2);
  makeTappable(target);

  // Texts need an installed font; the scene works without them.
  if (Label* title = Label::createWithSystemFont("Test scene: the game or its assets are missing", "Arial", 36)) {
    title->setPosition(Vec2(win.width * 0.5f, win.height * 0.88f));
    scene->addChild(title, 3);
  }
  if (Label* hint = Label::createWithSystemFont("Tap", "Arial", 40)) {
    hint->setColor(Color3B(40, 40, 40));
    // The hint is a child of the target, so its position counts from the target's lower left
    // corner: (80, 80) is the middle of a square of side 160.
    hint->setPosition(Vec2(target->getContentSize().width * 0.5f, target->getContentSize().height * 0.5f));
    target->addChild(hint);
  }

  director->runWithScene(scene);
  return true;
}

void TestSceneApplication::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void TestSceneApplication::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
