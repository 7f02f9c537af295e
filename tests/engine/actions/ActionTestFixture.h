#pragma once
// A running scene on the Director with the virtual clock, stepped at 60 frames a second.
#include <gtest/gtest.h>

#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace actions_test {

// The number of the frame being run, counted from 1 by ActionTest::frames since SetUp.
inline int g_frame = 0;

class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::setVirtual(true);
    g_frame = 0;
    engine::Director::getInstance()->reset();
    _scene = engine::Scene::createWithSize(engine::Size(1363, 768));
    engine::Director::getInstance()->runWithScene(_scene);
  }
  void TearDown() override {
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().clear();
  }

  // A node added to the running scene (borrowed: the scene owns it).
  engine::Node* addNode(const engine::Vec2& position = {}) {
    auto* n = engine::Node::create();
    n->setPosition(position);
    _scene->addChild(n);
    return n;
  }
  static void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      ++g_frame;
      engine::Director::getInstance()->stepFrames(1, dt);
    }
  }
  engine::Scene* scene() const { return _scene; }

 private:
  engine::Scene* _scene = nullptr;
};

}  // namespace actions_test
