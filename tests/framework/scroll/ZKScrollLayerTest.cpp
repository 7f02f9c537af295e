/*
 * Puts horizontal and vertical scroll lists through flicks, drags, page turns and item removal and
 * checks where they come to rest. The fixture builds lists from plain children, which
 * initWithSubNodes turns into items and pages. Scrolling moves the list node itself: a row shows
 * later content at a lower x, a column at a higher y. Touches are judged by a scroll rectangle
 * that stays in place meanwhile. Moves run over several frames, so most positions are read after
 * enough steps for them to end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "framework/scroll/ZKHScrollLayer.h"
#include "framework/scroll/ZKTrackBar.h"
#include "framework/scroll/ZKVScrollLayer.h"
#include "tests/framework/ZKTestNode.h"
#include "tests/support/AppFixture.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using framework_tests::ZKTestNode;

namespace {

class ZKScrollLayerTest : public testing_support::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The search paths belong to a shared object, so the old list is kept for TearDown.
    _searchPaths = engine::FileUtils::getInstance()->getSearchPaths();
    engine::FileUtils::getInstance()->addSearchPath(std::string(PARK_TEST_ASSETS) + "/scroll/", true);
  }
  void TearDown() override {
    AppFixture::TearDown();
    engine::FileUtils::getInstance()->setSearchPaths(_searchPaths);
  }

  // A 400 x 100 row at (100, 100) with items of the given widths placed edge to edge from x = 0.
  ZKHScrollLayer* makeRow(const std::vector<float>& widths, bool addToScene = true) {
    auto* row = ZKHScrollLayer::create();
    row->setContentSize(Size(400, 100));
    row->setPosition(Vec2(100, 100));
    float x = 0;
    for (float w : widths) {
      row->addChild(ZKTestNode::create(Size(w, 80), Vec2(x, 10)));
      x += w;
    }
    row->initWithSubNodes(true);
    // Left out of the scene, a row has not yet run its entry code, which would show page 0 and
    // overwrite a position set by the test.
    if (addToScene) scene()->addChild(row);
    return row;
  }

  // A 200 x 300 column at (100, 100) with items of the given heights stacked from the top.
  ZKVScrollLayer* makeColumn(const std::vector<float>& heights) {
    auto* column = ZKVScrollLayer::create();
    column->setContentSize(Size(200, 300));
    column->setPosition(Vec2(100, 100));
    // Items run down from the view's top edge and may go below zero: four of height 100 stand at
    // 200, 100, 0 and -100.
    float top = 300;
    for (float h : heights) {
      top -= h;
      column->addChild(ZKTestNode::create(Size(180, h), Vec2(10, top)));
    }
    column->initWithSubNodes(true);
    scene()->addChild(column);
    return column;
  }

 private:
  std::vector<std::string> _searchPaths;
};

TEST_F(ZKScrollLayerTest, PagesCountWholeViewsPlusAnyRemainderAboveFivePercent) {
  struct Case {
    std::vector<float> widths;
    float pages;
  };
  const Case cases[] = {
      {{300, 300, 300}, 3},  // 900 / 400 = 2.25
      {{270, 270, 270}, 2},  // 810: 0.025 is not above 0.05
      {{300, 300, 230}, 3},  // 830: 0.075 is
      {{400}, 1},
  };
  // The rows stay outside the scene, so the page count has to come from initWithSubNodes alone.
  for (const Case& c : cases) {
    auto* row = makeRow(c.widths, false);
    EXPECT_EQ(row->getPageCount(), c.pages) << c.widths.size() << " items ending at " << c.widths.back();
    EXPECT_EQ(row->getScrollRect(), Rect(100, 100, 400, 100));
  }
}

TEST_F(ZKScrollLayerTest, SubNodesBecomeItemsInAxisOrder) {
  auto* row = ZKHScrollLayer::create();
  row->setContentSize(Size(400, 100));
  auto* c = ZKTestNode::create(Size(100, 80), Vec2(500, 0));
  auto* a = ZKTestNode::create(Size(100, 80), Vec2(0, 0));
  auto* plain = engine::Node::create();  // not a framework node: no item
  plain->setPosition(Vec2(200, 0));
  auto* b = ZKTestNode::create(Size(100, 80), Vec2(300, 0));
  // Added out of order on purpose: tags must follow the position along the axis, not the order of
  // adding.
  row->addChild(c);
  row->addChild(a);
  row->addChild(plain);
  row->addChild(b);
  row->initWithSubNodes(false);
  ASSERT_EQ(row->getItemCount(), 3);
  EXPECT_EQ(a->getTag(), 0);
  EXPECT_EQ(b->getTag(), 1);
  EXPECT_EQ(c->getTag(), 2);
  // Slots meet halfway to the next sorted node (any node: the plain one's empty box is at 200) and
  // to the previous framework node; the last one ends at its own edge.
  EXPECT_FLOAT_EQ(row->getItem(0)->getWidth(), 150);  // 0 .. 150
  // Starts at (100 + 300) / 2 = 200, measured from a and not from the plain node, and ends at (400
  // + 500) / 2 = 450. The stretch from 150 to 200 therefore belongs to no slot.
  EXPECT_FLOAT_EQ(row->getItem(1)->getWidth(), 250);  // 200 .. 450
  EXPECT_FLOAT_EQ(row->getItem(2)->getWidth(), 150);  // 450 .. 600
  // An item that swallowed its touches would keep the list from seeing a drag that begins on it.
  EXPECT_FALSE(a->isTouchSwallowsTouches());

  auto* column = makeColumn({100, 100, 100, 100});
  ASSERT_EQ(column->getItemCount(), 4);
  EXPECT_EQ(column->getItem(0)->getContentNode()->getPosition().y, 200);  // the top one first
  EXPECT_EQ(column->getPageCount(), 2);  // 300 - (-100) = 400 over a 300 view
}

TEST_F(ZKScrollLayerTest, EmptyListsHaveNoPagesAndStayPut) {
  auto* row = makeRow({});
  auto* column = ZKVScrollLayer::create();
  column->setContentSize(Size(200, 300));
  column->setPosition(Vec2(50, 60));
  column->initWithSubNodes(false);
  scene()->addChild(column);
  for (ZKScrollLayer* list : {static_cast<ZKScrollLayer*>(row), static_cast<ZKScrollLayer*>(column)}) {
    Vec2 start = list->getPosition();
    EXPECT_EQ(list->getPageCount(), 0);
    EXPECT_EQ(list->getCurrentPage(), 0);
    // The starting 7 is no possible answer here, so -1 shows that the call really wrote both
    // values.
    int first = 7, last = 7;
    float offset = 0;
    list->getPageItems(0, first, last, offset);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    // None of these requests has a page to go to, so they must neither move the list nor change
    // its page.
    list->showPage(3, true, false);
    list->showNextPage();
    list->updateScrollPosition(-200, 50);
    stepFrames(30);
    EXPECT_EQ(list->getPosition(), start);
    EXPECT_EQ(list->getCurrentPage(), 0);
    EXPECT_EQ(list->getCurrentPageFirstItem(), -1);
  }
}

TEST_F(ZKScrollLayerTest, FlickMovesByTheSpeedTimesWholeTwoHundredthsOfItsDuration) {
  struct Case {
    float speed;
    // A whole number matters: 200 / ms drops its fraction, so 250 ms gives a factor of 0 and no
    // movement.
    int64_t ms;
    float expectedX;
  };
  // The rows start at x = 100 and may go down to -400. Speed -31 over 100 ms moves by -31 * 2 =
  // -62, to 38; speed 200 over 20 ms asks for 2000 units the wrong way and ends at the start.
  const Case cases[] = {
      {-150, 100, -200},  // 200 / 100 = 2: 300 units
      {-150, 250, 100},   // 200 / 250 = 0: a move to where it is
      {-150, 300, 100},   // not a flick
      {-30, 100, 100},    // too slow to be a flick
      {-31, 100, 38},
      {-150, 50, -400},   // 600 units would pass the end (-400): stops there
      {200, 20, 100},     // before the start: back to it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.speed) + " over " + std::to_string(c.ms) + " ms");
    auto* row = makeRow({300, 300, 300});
    int stopped = 0;
    // The callback has to come exactly once per flick, even where the list ends up where it began.
    row->setOnScrollStoped([&](ZKScrollLayer*) { ++stopped; });
    row->updateScrollPosition(c.speed, c.ms);
    stepFrames(40);
    EXPECT_FLOAT_EQ(row->getPosition().x, c.expectedX);
    EXPECT_FLOAT_EQ(row->getPosition().y, 100);
    EXPECT_EQ(stopped, 1);
    // Otherwise the rows of earlier cases would stay in the scene under the next one.
    row->removeFromParent();
  }
}

TEST_F(ZKScrollLayerTest, FlickPastTheEndOvershootsThenSettles) {
  auto* row = makeRow({300, 300, 300});
  // 900 units of content in a 400 view leave 500 to scroll, so the range runs from 100 down to 100
  // - 500 = -400.
  EXPECT_FLOAT_EQ(row->getMinPosition(), -400);
  EXPECT_FLOAT_EQ(row->getMaxPosition(), 100);
  row->updateScrollPosition(-150, 50);
  float lowest = 100;
  // Stepped one frame at a time, because the overshoot is over by the time the list rests.
  for (int i = 0; i < 30; ++i) {
    stepFrames(1);
    lowest = std::min(lowest, row->getPosition().x);
  }
  EXPECT_NEAR(lowest, -450, 0.5f);
  EXPECT_FLOAT_EQ(row->getPosition().x, -400);
}

TEST_F(ZKScrollLayerTest, DragPastAnEndPullsLikeARubberBand) {
  struct Case {
    float beyond;
    float moved;
  };
  const Case cases[] = {{0, 20}, {50, 10}, {150, 5}};  // full, half, a quarter of a 20-unit step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beyond);
    auto* row = makeRow({300, 300, 300});
    // Placed beyond the start directly, so that the pull is measured at a known distance.
    row->setPosition(Vec2(100 + c.beyond, 100));
    press(0, Vec2(300, 150));
    move(0, Vec2(320, 150));
    // With 50 units beyond, the 20-unit step counts half: 100 + 50 + 10 = 160.
    EXPECT_FLOAT_EQ(row->getPosition().x, 100 + c.beyond + c.moved);
    release(0, Vec2(320, 150));
    stepFrames(30);
    EXPECT_FLOAT_EQ(row->getPosition().x, 100);  // settles back to the start
    row->removeFromParent();
  }
}

TEST_F(ZKScrollLayerTest, TouchRectangleStaysWhereTheListIsShown) {
  auto* row = makeRow({300, 300, 300});
  row->showPage(1, true, false);
  // The page shows from its first item, at 300, and not from its own start at 400: 100 - 300 =
  // -200.
  ASSERT_FLOAT_EQ(row->getPosition().x, -200);  // item 1 starts page 1
  press(0, Vec2(450, 150));  // inside the scroll rectangle, which the layer's own box has left
  move(0, Vec2(400, 150));
  EXPECT_FLOAT_EQ(row->getPosition().x, -250);
  release(0, Vec2(400, 150));
  stepFrames(30);
  // The layer's own box covers -250 to 150 by now and would contain this point, so only the fixed
  // rectangle from 100 to 500 can turn it away.
  press(0, Vec2(50, 150));  // left of the scroll rectangle: not the list's
  move(0, Vec2(10, 150));
  release(0, Vec2(10, 150));
  EXPECT_FLOAT_EQ(row->getPosition().x, -250);

  row->showPage(2, true, false);  // no item starts on page 2: its start, kept within the range
  // Page 2 starts at 800, which would put the list at 100 - 800 = -700; the end of the range stops
  // it at -400.
  EXPECT_FLOAT_EQ(row->getPosition().x, -400);
}

TEST_F(ZKScrollLayerTest, PageModeTurnsOnlyPastAHundredUnits) {
  struct Case {
    bool row;
    // The sign that turns forward differs by axis: negative for a row, positive for a column.
    float offset;
    float page;
  };
  const Case cases[] = {{true, -100, 0}, {true, -101, 1}, {true, 101, 0},
                        {false, 100, 0}, {false, 101, 1}, {false, -101, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row ? "row " : "column ") + std::to_string(c.offset));
    ZKScrollLayer* list = c.row ? static_cast<ZKScrollLayer*>(makeRow({400, 400, 400}))
                                : static_cast<ZKScrollLayer*>(makeColumn({300, 300, 300}));
    list->setPageMode(true);
    std::vector<std::pair<int, int>> changes;
    list->setOnPageChange([&](engine::Node*, int now, int before) { changes.emplace_back(now, before); });
    // 500 ms is too long for a flick, so the distance alone decides. Exactly 100 units fall back
    // to the page, 101 turn it.
    list->updateScrollPosition(c.offset, 500);
    stepFrames(30);
    EXPECT_EQ(list->getCurrentPage(), c.page);
    if (c.page == 1) {
      ASSERT_EQ(changes.size(), 1u);
      EXPECT_EQ(changes[0], std::make_pair(1, 0));
    } else {
      // A list that springs back to its page must not report a change.
      EXPECT_TRUE(changes.empty());
    }
    // Page 1 puts the row at x = -300 and the column at y = 400, one whole view away in opposite
    // directions.
    Vec2 expected = c.row ? Vec2(100 - 400 * c.page, 100) : Vec2(100, 100 + 300 * c.page);
    EXPECT_EQ(list->getPosition(), expected);
    list->removeFromParent();
  }
}

TEST_F(ZKScrollLayerTest, ShowPageClampsDraggableListsAndWrapsFixedOnes) {
  struct Case {
    bool draggable;
    float asked;
    float shown;
  };
  // A fixed list wraps to the nearest end and not by remainder: page 5 of 3 shows 0, although 5
  // modulo 3 is 2.
  const Case cases[] = {{true, 5, 2}, {true, -1, 0}, {false, 5, 0}, {false, -1, 2}, {true, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked) + (c.draggable ? " draggable" : " fixed"));
    auto* row = makeRow({300, 300, 300});
    row->setPageMode(true);
    row->setIsPageScrollAni(c.draggable);
    // Turning the page animation off also makes the list fixed to touch, and that is what selects
    // wrapping.
    EXPECT_EQ(row->isMoveAble(), c.draggable);
    row->showPage(c.asked, true, true);
    stepFrames(30);
    EXPECT_EQ(row->getCurrentPage(), c.shown);
    row->removeFromParent();
  }
}

TEST_F(ZKScrollLayerTest, PageChangesReportAtOnceToTheTrackBar) {
  auto* row = makeRow({400, 400, 400});
  row->setPageMode(true);
  auto* bar = ZKTrackBar::create();
  bar->setSpriteFile("dot.png", "dot_on.png", 1, 10);
  scene()->addChild(bar);
  // The bar takes its count from the pages at this moment, so the row needs its items first.
  row->setPageChangedTrackbar(bar);
  EXPECT_EQ(bar->getCount(), 3);
  EXPECT_EQ(bar->getSelectedIndex(), 0);
  EXPECT_TRUE(bar->isVisible());
  std::vector<std::pair<int, int>> changes;
  row->setOnPageChange([&](engine::Node* list, int now, int before) {
    EXPECT_EQ(list, row);
    changes.emplace_back(now, before);
  });
  row->showPage(2, true, true);
  EXPECT_EQ(bar->getSelectedIndex(), 2);  // before the move ends
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0], std::make_pair(2, 0));
  row->showPage(2, true, true);
  EXPECT_EQ(changes.size(), 1u);  // the same page is not reported again

  // 300 units in a 400 view make one page, and a bar with a single dot is hidden.
  auto* single = makeRow({300});
  auto* hidden = ZKTrackBar::create();
  hidden->setSpriteFile("dot.png", "dot_on.png", 1, 10);
  single->setPageChangedTrackbar(hidden);
  EXPECT_FALSE(hidden->isVisible());
}

TEST_F(ZKScrollLayerTest, ResumeTakesATenthOfASecond) {
  auto* row = makeRow({300, 300, 300});
  row->pauseScroll();
  EXPECT_TRUE(row->isScrollPaused());
  // Resuming only starts the delay, so the drag that follows at once still finds the list paused.
  row->resumeScroll();
  press(0, Vec2(300, 150));
  move(0, Vec2(250, 150));
  release(0, Vec2(250, 150));
  EXPECT_FLOAT_EQ(row->getPosition().x, 100);  // still paused
  // Seven steps of a sixtieth of a second come to about 0.117 seconds, just past the delay.
  stepFrames(7);
  EXPECT_FALSE(row->isScrollPaused());
  press(0, Vec2(300, 150));
  move(0, Vec2(250, 150));
  EXPECT_FLOAT_EQ(row->getPosition().x, 50);
  release(0, Vec2(250, 150));
}

TEST_F(ZKScrollLayerTest, FirstPageShowsOnEnterUnlessASceneKeptItsPlace) {
  auto* row = makeRow({300, 300, 300}, false);
  row->setPosition(Vec2(-150, 100));
  scene()->addChild(row);
  EXPECT_FLOAT_EQ(row->getPosition().x, 100);  // page 0 shown on entry

  auto* kept = makeRow({300, 300, 300}, false);
  kept->setPosition(Vec2(-150, 100));
  // Has to be set before the row enters the scene, since entry is when the first page is shown.
  kept->setFirstPageLoaded(true);
  scene()->addChild(kept);
  EXPECT_FLOAT_EQ(kept->getPosition().x, -150);
  // The list stands 250 units past its start, and 250 / 400 = 0.625 of a view.
  EXPECT_NEAR(kept->getCurrentPage(), 0.625f, 1e-5);  // fractional outside page mode
}

TEST_F(ZKScrollLayerTest, ItemsFromListLayOutWithSpacing) {
  auto* row = ZKHScrollLayer::create();
  scene()->addChild(row);
  std::vector<ZKScrollItem*> items;
  std::vector<ZKTestNode*> nodes;
  for (int i = 0; i < 5; ++i) {
    nodes.push_back(ZKTestNode::create(Size(100, 80), Vec2(0, 10)));
    items.push_back(ZKScrollItem::create(nodes.back(), 100, 80));
  }
  std::vector<std::string> clicks;
  row->setOnItemClick([&](engine::Node* node, ZKTouchEvent*) { clicks.push_back(std::to_string(node->getTag())); });
  // The 20 is the gap between items and the 10 the margin at both ends: item 1 starts at 10 + 100
  // + 20 = 130, and the content is 5 * 100 + 4 * 20 + 2 * 10 = 600 long.
  row->initWithItems(items, Rect(0, 0, 250, 100), nullptr, false, 255, engine::Color3B::WHITE, true, false, true, 20,
                     10);
  ASSERT_EQ(row->getItemCount(), 5);
  EXPECT_FLOAT_EQ(nodes[0]->getPosition().x, 10);
  EXPECT_FLOAT_EQ(nodes[1]->getPosition().x, 130);
  EXPECT_EQ(row->getPageCount(), 3);  // 600 over 250 = 2.4
  // Item 1 covers 130 to 230, so the tap hits it and its tag is reported.
  tap(Vec2(150, 50));
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], "1");
  // Item 2 begins at 250, exactly where the touch rectangle ends.
  tap(Vec2(280, 50));  // item 2 shows there but lies outside the touch rectangle
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(ZKScrollLayerTest, TrackBarDotsAndSelection) {
  auto* bar = ZKTrackBar::create();
  scene()->addChild(bar);
  EXPECT_EQ(bar->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // Index 1 is given before there are dots and still holds once the count is set. Later numbers
  // follow from dots 20 wide with gaps of 10.
  bar->setSpriteFile("dot.png", "dot_on.png", 1, 10);
  bar->setCount(4);
  EXPECT_FLOAT_EQ(bar->getContentSize().width, 110);  // 4 x 20 + 3 x 10
  bar->setCount(3);
  EXPECT_EQ(bar->getSelectedIndex(), 1);
  // The marker for the selection is one extra child with tag -1; plain dots carry their index as
  // tag.
  auto* selected = bar->getChildByTag(-1);
  ASSERT_NE(selected, nullptr);
  EXPECT_TRUE(selected->isVisible());
  // The marker stands in for dot 1 at 1 * (20 + 10) = 30, and the plain dot there is hidden.
  EXPECT_EQ(selected->getPosition(), Vec2(30, 0));
  EXPECT_FALSE(bar->getChildByTag(1)->isVisible());
  // The same marker moves to the new place, and the dot it leaves becomes visible again.
  bar->setSelectIndex(0);
  EXPECT_EQ(selected->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(bar->getChildByTag(0)->isVisible());
  EXPECT_TRUE(bar->getChildByTag(1)->isVisible());
  // Indices outside 0 to 2 and a count of 0 are ignored, so selection and dots stay as they were.
  bar->setSelectIndex(5);
  bar->setSelectIndex(-1);
  bar->setCount(0);
  EXPECT_EQ(bar->getSelectedIndex(), 0);
  EXPECT_EQ(bar->getCount(), 3);

  auto* copy = static_cast<ZKTrackBar*>(ZKBase::convertToZKBase(bar->clone(true, false)->nodeInstance()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getCount(), 3);
  EXPECT_EQ(copy->getSelectedIndex(), 0);
  // The copy needs its own hidden dot, not just the copied numbers.
  EXPECT_FALSE(copy->getChildByTag(0)->isVisible());
  EXPECT_FLOAT_EQ(copy->getContentSize().width, 80);
}

TEST_F(ZKScrollLayerTest, LockedBackgroundStaysStillWhileItemsScroll) {
  auto* row = makeRow({300, 300, 300});
  auto* background = engine::Node::create();
  background->setTag(ZKScrollLayer::kLockedBackgroundTag);
  // Has no tag, so locking must leave it alone and it scrolls along with the list.
  auto* other = engine::Node::create();
  row->getProtectedNode()->addChild(background);
  row->getProtectedNode()->addChild(other);
  row->lockLayerJsonBackground();
  row->showPage(1, true, false);
  stepFrames(1);
  // The scroll rectangle's centre (300, 150) in the layer scrolled to x = -200.
  EXPECT_EQ(background->getPosition(), Vec2(500, 50));
  EXPECT_EQ(other->getPosition(), Vec2(0, 0));
}

TEST_F(ZKScrollLayerTest, RemovingAnItemShiftsTheLaterOnesAndRefreshes) {
  auto* row = makeRow({300, 300, 300});
  // Both nodes are fetched first, because the indices shift as soon as an item goes.
  auto* second = row->getItem(1)->getContentNode();
  auto* removed = row->getItem(0)->getContentNode();
  int called = 0;
  row->removeItem(removed, 0.2f, true, [&](ZKScrollLayer* list) {
    EXPECT_EQ(list, row);
    ++called;
  });
  // Parent, count and tags change at once; only the later items' move takes the 0.2 seconds.
  EXPECT_EQ(removed->getParent(), nullptr);
  EXPECT_EQ(row->getItemCount(), 2);
  EXPECT_EQ(second->getTag(), 0);
  row->removeItem(7, 0.2f, true, nullptr);  // outside the list: nothing
  // Thirteen steps of a sixtieth of a second make about 0.217 seconds, enough for the move to end
  // and the callback to run once.
  stepFrames(13);
  EXPECT_EQ(called, 1);
  EXPECT_FLOAT_EQ(second->getPosition().x, 0);
  EXPECT_EQ(row->getItemScrollPosition(0), -100);  // -300 lies past the end
  EXPECT_EQ(row->getMinPosition(), -100);  // content 600 in a 400 view
}

}  // namespace
