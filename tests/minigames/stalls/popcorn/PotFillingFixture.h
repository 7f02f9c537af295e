#pragma once
// The popcorn stand's first two scenes on the sample park.
#include "tests/minigames/stalls/popcorn/PopcornFixture.h"
#include "tests/minigames/stalls/popcorn/PotFillingPlay.h"

namespace popcorn_test {

class PotFillingTest : public PopcornTest {
 protected:
  PotFillingTest() : PopcornTest(10) {}
};

}  // namespace popcorn_test
