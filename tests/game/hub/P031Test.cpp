// The park hub: building from its layout, rides, the heroine, the heads-up layer, visitors
// and the achievement banner.
#include <gtest/gtest.h>

#include "tests/game/hub/HubFixture.h"

namespace hub_test {
namespace {

using engine::Vec2;

class P031Test : public HubTest {};

TEST_F(P031Test, TheFirstEntryPlansFiveVisitorsAndShowsTheFrontStreetAtItsStart) {
  ASSERT_TRUE(gm->getFirstIntoHall());
  P031* hub = showHub();
  ASSERT_NE(hub, nullptr);
  EXPECT_FALSE(gm->getFirstIntoHall());
  ASSERT_EQ(gm->playInfoList.size(), 5u);  // the first plan: three arriving, two waiting
  int arriving = 0;
  for (const PlayInfo& v : gm->playInfoList) arriving += v.status <= kPlayInfoStatusToTicket ? 1 : 0;
  EXPECT_EQ(arriving, 3);
  EXPECT_TRUE(hub->isFrontShown());
  EXPECT_EQ(hub->getFrontLayer()->getPosition(), Vec2(0, 0));  // origin x 0 on this window
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getPositionX(), 426);
  EXPECT_FLOAT_EQ(hub->getBackLayer()->getScaleX(), 0.3f);
}

}  // namespace
}  // namespace hub_test
