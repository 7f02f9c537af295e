// Hot paths of the scene core: one frame of a busy scene, and one touch through
// many listeners. Everything runs headless with no renderer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/platform/HeadlessView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Moves its target along x forever (a stand-in for the game's move actions).
class Drift : public ActionInterval {
 public:
  static Drift* create() {
    auto* d = new Drift();
    d->initWithDuration(1e9f);
    d->autorelease();
    return d;
  }
  Drift* clone() const override { return create(); }
  void startWithTarget(Node* target) override {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
  }
  void update(float t) override { _target->setPosition(_start.x + t * 1e9f, _start.y); }

 private:
  Vec2 _start;
};

class Spinning : public Node {
 public:
  static Spinning* create() {
    auto* n = new Spinning();
    n->setContentSize(Size(20, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->autorelease();
    return n;
  }
  void update(float dt) override { setRotation(getRotation() + 90 * dt); }
};

Scene* freshScene() {
  Director* d = Director::getInstance();
  Clock::setVirtual(true, 0);
  d->reset();
  d->setOpenGLView(HeadlessView::create(Size(1363, 768)));
  Scene* scene = Scene::create();
  d->runWithScene(scene);
  return scene;
}

// 2,000 nodes: 50 groups of 39 children (plus the group node and the scene), 500 of them
// running an action and 200 updated every frame.
void BM_SceneFrame(benchmark::State& state) {
  Scene* scene = freshScene();
  int made = 0, actions = 0, updates = 0;
  while (made < 2000) {
    Node* group = Node::create();
    group->setPosition(made % 1363, made % 768);
    group->setRotation(made % 360);
    scene->addChild(group, made % 7);
    ++made;
    for (int i = 0; i < 39 && made < 2000; ++i, ++made) {
      Spinning* n = Spinning::create();
      n->setPosition(i * 3.0f, i * 2.0f);
      n->setScale(1.0f + i * 0.01f);
      group->addChild(n, i % 3 - 1);
      if (actions < 500 && i % 3 == 0) {
        n->runAction(Drift::create());
        ++actions;
      }
      if (updates < 200 && made % 10 == 1) {
        n->scheduleUpdate();
        ++updates;
      }
    }
  }
  Director* d = Director::getInstance();
  d->stepFrames(1);
  for (auto _ : state) d->stepFrames(1);
  state.counters["nodes"] = made;
  state.counters["actions"] = static_cast<double>(d->getActionManager()->getNumberOfRunningActions());
  d->reset();
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// One finger down and up through 500 scene-graph listeners on 500 nodes, none claiming.
void BM_TouchThrough500Listeners(benchmark::State& state) {
  Scene* scene = freshScene();
  int began = 0;
  for (int i = 0; i < 500; ++i) {
    Node* n = Node::create();
    n->setGlobalZOrder(static_cast<float>(i % 5));
    scene->addChild(n, i % 11);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&began](Touch*, Event*) { return ++began, false; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
  }
  GLView* view = Director::getInstance()->getOpenGLView();
  intptr_t id = 1;
  float x = 100, y = 100;
  for (auto _ : state) {
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
  }
  state.counters["listeners"] = 500;
  benchmark::DoNotOptimize(began);
  Director::getInstance()->reset();
}
BENCHMARK(BM_TouchThrough500Listeners)->Unit(benchmark::kMicrosecond);

}  // namespace
