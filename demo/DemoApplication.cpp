/*
 * Sets up a scene of 32 moving nodes on a headless view and reports its progress once a second.
 * Launching prepares the view first, then builds the scene and hands it to the director; from then
 * on each Spinner moves itself in update().
 */
#include "DemoApplication.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Counts the node itself plus all its descendants, so a node with one childless child gives 2.
size_t countNodes(const Node* node) {
  size_t n = 1;
  for (const Node* child : node->getChildren()) n += countNodes(child);
  return n;
}

// Turns at a fixed speed and drifts left and right around where it started.
class Spinner : public Node {
 public:
  static Spinner* create(float degreesPerSecond, const Vec2& at) {
    auto* s = new Spinner();
    s->_speed = degreesPerSecond;
    s->_home = at;
    s->setPosition(at);
    s->setContentSize(Size(40, 40));
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->autorelease();
    return s;
  }
  void onEnter() override {
    Node::onEnter();
    scheduleUpdate();
  }
  void update(float dt) override {
    _time += dt;
    setRotation(getRotation() + _speed * dt);
    // Computed from the start position, not the current one, so the drift never adds up: a spinner
    // started at x 100 stays between 70 and 130.
    setPositionX(_home.x + 30.0f * std::sin(_time));
  }

 private:
  float _speed = 0, _time = 0;
  Vec2 _home;
};

}  // namespace

bool DemoApplication::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  if (!director->getOpenGLView()) director->setOpenGLView(HeadlessView::create(Size(1363, 768), "engine demo"));
  director->getOpenGLView()->setDesignResolutionSize(1363, 768, ResolutionPolicy::FIXED_HEIGHT);
  director->setAnimationInterval(1.0 / 60.0);

  Scene* scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(30, 60, 90, 255)), -1);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col) {
      // Speeds run from 45 to 180 degrees per second: row 1, column 2 gives 45 * (1 + 3) = 180,
      // and column 3 wraps back to 45.
      Spinner* s = Spinner::create(45.0f * (1 + (row + col) % 4), Vec2(100.0f + col * 160.0f, 120.0f + row * 170.0f));
      s->addChild(Node::create());
      scene->addChild(s, row);
    }
  scene->schedule(
      [scene](float) {
        Director* d = Director::getInstance();
        std::printf("t=%.0fs frames=%u nodes=%zu\n", Clock::nowSeconds(), d->getTotalFrames() + 1, countNodes(scene));
        // Flushed so that each report appears at once even when the output goes to a pipe.
        std::fflush(stdout);
      },
      1.0f, "report");
  director->runWithScene(scene);
  return true;
}

void DemoApplication::applicationDidEnterBackground() { Director::getInstance()->stopAnimation(); }

void DemoApplication::applicationWillEnterForeground() { Director::getInstance()->startAnimation(); }
