// The no-repeat picker and the random integer, on the shared, seeded generator.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "framework/utils/ZKUtils.h"
#include "game/toolkit/PoppyUnits.h"

namespace {

// Draws from the filter and the random integer and compares sets of values instead of an expected
// order, which depends on the generator. Drawn values go into a std::set, where a duplicate shows
// as a smaller size. Reseeding the shared generator with the same number is what makes a run
// repeat. The helper draws exactly the given number of times and does not stop at the 0 of a
// used-up filter.
std::vector<int> drawAll(PoppyUnits::Filter& filter, int times) {
  std::vector<int> out;
  for (int i = 0; i < times; ++i) out.push_back(filter.getFilerRandomData());
  return out;
}

TEST(PoppyUnitsTest, TheFilterHandsOutEveryValueOnceThenZero) {
  ZKUtils::reseedRandomEngine(1);
  for (int n : {1, 3, 7}) {
    SCOPED_TRACE(n);
    PoppyUnits::Filter filter;
    filter.addData(n);
    const std::vector<int> drawn = drawAll(filter, n);
    // n distinct values, all within 1 to n, can only be each value once.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), static_cast<size_t>(n));
    for (int v : drawn) {
      EXPECT_GE(v, 1);
      EXPECT_LE(v, n);
    }
    // 0 lies outside 1 to n, so it can mark a used-up filter. The second call checks that it stays
    // used up.
    EXPECT_EQ(filter.getFilerRandomData(), 0);
    EXPECT_EQ(filter.getFilerRandomData(), 0);
  }
  PoppyUnits::Filter empty;
  EXPECT_EQ(empty.getFilerRandomData(), 0);
}

TEST(PoppyUnitsTest, MarkedValuesAreSkippedUntilReleased) {
  ZKUtils::reseedRandomEngine(2);
  PoppyUnits::Filter filter;
  filter.addData(3);
  filter.setFildData(2);
  filter.setFildData(9);  // no such value: nothing
  std::vector<int> drawn = drawAll(filter, 2);
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{1, 3}));
  EXPECT_EQ(filter.getFilerRandomData(), 0);
  // 1 and 3 are already drawn, so the released 2 is the only value left.
  filter.setNoFildData(2);
  EXPECT_EQ(filter.getFilerRandomData(), 2);
  // A refill starts afresh.
  filter.addData(2);
  drawn = drawAll(filter, 2);
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{1, 2}));
}

TEST(PoppyUnitsTest, EveryUnusedValueCanComeFirstAndTheSeedRepeatsTheRun) {
  std::set<int> firsts;
  // A new filter each round makes every draw a first one. The generator is not reseeded here, as
  // that would repeat the same first value 60 times.
  for (int round = 0; round < 60; ++round) {
    PoppyUnits::Filter filter;
    filter.addData(4);
    firsts.insert(filter.getFilerRandomData());
  }
  EXPECT_EQ(firsts, (std::set<int>{1, 2, 3, 4}));

  auto run = [] {
    ZKUtils::reseedRandomEngine(99);
    PoppyUnits::Filter filter;
    filter.addData(6);
    return drawAll(filter, 6);
  };
  EXPECT_EQ(run(), run());
}

TEST(PoppyUnitsTest, RandomNumbersCoverZeroToNInclusive) {
  ZKUtils::reseedRandomEngine(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(PoppyUnits::RandomInt::getRandomNum(0), 0);
  EXPECT_EQ(PoppyUnits::RandomInt::getRandomNum(-5), 0);
  for (int n : {1, 4}) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      const int v = PoppyUnits::RandomInt::getRandomNum(n);
      ASSERT_GE(v, 0);
      ASSERT_LE(v, n);
      seen.insert(v);
    }
    // Both ends count: n = 4 must show 0, 1, 2, 3 and 4, five values.
    EXPECT_EQ(seen.size(), static_cast<size_t>(n + 1));
  }
  ZKUtils::reseedRandomEngine(5);
  const int a = PoppyUnits::RandomInt::getRandomNum(1000);
  ZKUtils::reseedRandomEngine(5);
  EXPECT_EQ(PoppyUnits::RandomInt::getRandomNum(1000), a);
}

}  // namespace
