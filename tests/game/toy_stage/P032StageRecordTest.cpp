// The stored toy stage: the text format, its round trip through the store, and damaged texts
// read as far as they are valid.
#include <gtest/gtest.h>

#include "game/toy_stage/P032StageRecord.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using Entry = P032StageRecord::Entry;

// Checks the text that a toy stage is stored as: eight comma-separated fields for each toy, closed
// by "|". Entries go through format and save into the store, under "stageData" plus the stage
// index, and come back through load. Reading stops at the first damaged entry and keeps those
// before it.
class P032StageRecordTest : public game_test::GameTest {};

// The fields are position, scale, rotation, toy kind, shelf panel and z-order. Kind and panel
// agree with the shelf table: 112 belongs to panel 3, and 205 to panel 23.
const Entry kToy112{512, 300.5f, 1, 1, 0, 112, 3, 3};
const Entry kToy205{700.25f, 280, 1.2f, 1.2f, -15, 205, 23, 5};
const char* const kTwoToys = "512.00,300.50,1.00,1.00,0.00,112,3,3|700.25,280.00,1.20,1.20,-15.00,205,23,5|";

// The text keeps two decimals, so rounding can move a value by up to 0.005, which is the tolerance
// here; the whole numbers must match exactly.
void expectSame(const Entry& a, const Entry& b) {
  EXPECT_NEAR(a.x, b.x, 0.005f);
  EXPECT_NEAR(a.y, b.y, 0.005f);
  EXPECT_NEAR(a.scaleX, b.scaleX, 0.005f);
  EXPECT_NEAR(a.scaleY, b.scaleY, 0.005f);
  EXPECT_NEAR(a.rotation, b.rotation, 0.005f);
  EXPECT_EQ(a.toyId, b.toyId);
  EXPECT_EQ(a.panel, b.panel);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(P032StageRecordTest, ShelfTableRunsThroughBothKindRanges) {
  // Panels 1 to 17 map to 109 + panel, and 18 to 32 map to 182 + panel, so 17 gives 126 and 18
  // jumps to 200.
  EXPECT_EQ(P032StageRecord::kindOfPanel(1), 110);
  EXPECT_EQ(P032StageRecord::kindOfPanel(3), 112);
  EXPECT_EQ(P032StageRecord::kindOfPanel(17), 126);
  EXPECT_EQ(P032StageRecord::kindOfPanel(18), 200);
  EXPECT_EQ(P032StageRecord::kindOfPanel(23), 205);
  EXPECT_EQ(P032StageRecord::kindOfPanel(32), 214);
  for (int bad : {0, 33, -1}) EXPECT_EQ(P032StageRecord::kindOfPanel(bad), -1) << bad;
  for (int panel = 1; panel <= 32; ++panel)
    EXPECT_EQ(P032StageRecord::panelOfKind(P032StageRecord::kindOfPanel(panel)), panel);
  // These are the neighbours just outside both kind ranges, and 0.
  for (int bad : {109, 127, 199, 215, 0}) EXPECT_EQ(P032StageRecord::panelOfKind(bad), -1) << bad;
}

TEST_F(P032StageRecordTest, TwoToysSaveInTheStoredFormatAndReloadTheSame) {
  EXPECT_EQ(P032StageRecord::format({kToy112, kToy205}), kTwoToys);
  P032StageRecord::save(1, {kToy112, kToy205});
  EXPECT_EQ(store()->getStringForKey("stageData1"), kTwoToys);
  // The default "none" tells a key never written from one holding an empty text; saving stage 1
  // must leave stage 0 alone.
  EXPECT_EQ(store()->getStringForKey("stageData0", "none"), "none");
  const auto loaded = P032StageRecord::load(1);
  ASSERT_EQ(loaded.size(), 2u);
  expectSame(loaded[0], kToy112);
  expectSame(loaded[1], kToy205);
  // An empty stage is the empty text, and a stage never saved reads empty.
  P032StageRecord::save(1, {});
  EXPECT_EQ(store()->getStringForKey("stageData1", "none"), "");
  EXPECT_TRUE(P032StageRecord::load(1).empty());
  EXPECT_TRUE(P032StageRecord::load(2).empty());
}

TEST_F(P032StageRecordTest, StagesOutsideTheThreeAreNeitherReadNorWritten) {
  // The text is valid, so an empty result can only come from the refused index.
  store()->setStringForKey("stageData3", kTwoToys);
  EXPECT_TRUE(P032StageRecord::load(3).empty());
  EXPECT_TRUE(P032StageRecord::load(-1).empty());
  P032StageRecord::save(-1, {kToy112});
  EXPECT_EQ(store()->getStringForKey("stageData-1", "none"), "none");
}

TEST_F(P032StageRecordTest, DamagedTextsAreReadAsFarAsTheyAreValid) {
  const std::string first = "512.00,300.50,1.00,1.00,0.00,112,3,3|";
  struct Case {
    std::string text;
    size_t entries;
  };
  // Where a good entry follows the damaged one, the count is still 1: reading does not pick up
  // again after damage. An empty first entry therefore loses everything behind it.
  const Case cases[] = {
      {first + "700.25,280.00,1.2", 1},                          // cut inside an entry
      {first + "700.25,280.00,1.20,1.20,-15.00,205,23,5", 2},   // final "|" lost: the entry is whole
      {first + "700.25,280.00,1.20,1.20,-15.00,205,23,5,9|", 1}, // a field too many
      {first + "700.25,,1.20,1.20,-15.00,205,23,5|" + first, 1}, // an empty field
      {first + "abc,280.00,1.20,1.20,-15.00,205,23,5|" + first, 1},
      {first + "nan,280.00,1.20,1.20,-15.00,205,23,5|", 1},      // not a finite number
      {first + "700.25,280.00,1.20,1.20,-15.00,205.5,23,5|", 1}, // the id is not whole
      {first + "700.25,280.00,1.20,1.20,-15.00,999,23,5|", 1},   // no such toy kind
      {first + "700.25,280.00,1.20,1.20,-15.00,205,33,5|", 1},   // panel past the shelf
      {first + "700.25,280.00,1.20,1.20,-15.00,205,0,5|", 1},
      {first + "700.25,280.00,1.20,1.20,-15.00,205,23,99999999999|", 1},
      {"|" + first, 0},
      {"garbage", 0},
      {",,,,,,,|", 0},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier case's log line from satisfying this one.
    testing_support::LogCapture log;
    store()->setStringForKey("stageData0", c.text);
    const auto loaded = P032StageRecord::load(0);
    ASSERT_EQ(loaded.size(), c.entries) << c.text;
    if (!loaded.empty()) {
      expectSame(loaded[0], kToy112);
    }
    // Each case that expects fewer than two entries contains damage; the one that only lost its
    // final "|" is left out of the log check.
    if (c.entries < 2) {
      EXPECT_TRUE(log.contains("stage record damaged")) << c.text;
    }
  }
}

}  // namespace
