#pragma once
// The physics kit's tests: the toolkit fixture with the kit's fixtures first in the search
// paths ("physics/shapes.plist", "physics/layout.json"), the shape loader and the shared
// z-order counter fresh, and a world that a test may fill.
#include <string>

#include <box2d/box2d.h>

#include "engine/platform/FileUtils.h"
#include "game/toolkit/physics/BodyUserData.h"
#include "game/toolkit/physics/Box2dHandlerHelper.h"
#include "game/toolkit/physics/PhysicsLoader.h"
#include "tests/game/toolkit/ToolkitFixture.h"
#include "tests/support/LogCapture.h"

namespace physics_test {

inline b2Vec2 pixels(const b2Vec2& metres) { return b2Vec2(metres.x * 32, metres.y * 32); }

class PhysicsTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/game/toolkit/", true);
    PhysicsLoader::getInstance()->resetForTests();
    Box2dHandlerHelper::resetZOrderCounterForTests();
    liveRecordsAtStart = BodyUserData::liveCountForTests();
  }
  void TearDown() override {
    PhysicsLoader::getInstance()->resetForTests();
    ToolkitTest::TearDown();
  }
  size_t liveRecordsAtStart = 0;
};

}  // namespace physics_test
