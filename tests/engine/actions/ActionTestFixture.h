#pragma once
// The app fixture, stepped one frame at a time so that tests can tell in which frame a
// call ran (g_frame).
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"

namespace actions_test {

// The number of the frame being run, counted from 1 by ActionTest::frames since SetUp.
inline int g_frame = 0;

class ActionTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    g_frame = 0;
  }

  // A node added to the running scene (borrowed: the scene owns it).
  engine::Node* addNode(const engine::Vec2& position = {}) {
    auto* n = engine::Node::create();
    n->setPosition(position);
    scene()->addChild(n);
    return n;
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      ++g_frame;
      stepFrames(1, dt);
    }
  }
};

}  // namespace actions_test
