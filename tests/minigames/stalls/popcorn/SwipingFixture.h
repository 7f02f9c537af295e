#pragma once
// The swiping scene on the sample park: shown straight from its registry entry (as the machine
// scene builds it, with no scene data) and played by the swiping player.
#include "minigames/stalls/popcorn/P0104.h"
#include "tests/minigames/stalls/popcorn/PopcornFixture.h"
#include "tests/minigames/stalls/popcorn/SwipingPlay.h"

namespace popcorn_test {

class SwipingTest : public PopcornTest {
 protected:
  SwipingTest() : PopcornTest(18) {}

  P0104* showSwiping() { return show<P0104>(kGameNumberP0104); }
  popcorn_play::SwipingPlayer player(P0104* scene, popcorn_play::SwipeAim aim = popcorn_play::SwipeAim::kMoreThanThirty) {
    return popcorn_play::SwipingPlayer(scene, stepper(), aim);
  }
};

}  // namespace popcorn_test
