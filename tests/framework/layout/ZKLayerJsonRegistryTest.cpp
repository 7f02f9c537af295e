// The named sub-node registry: first match, index bounds, typed getters, and the operations
// that keep the registry and the scene graph in step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/layout/ZKLayerJson.h"
#include "tests/framework/layout/LayoutFixture.h"

namespace layout_tests {
namespace {

using engine::Node;
using engine::Vec2;

class ZKLayerJsonRegistryTest : public LayoutFixture {};

TEST_F(ZKLayerJsonRegistryTest, LookUpsByNameIndexAndNode) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  int count = layout->getSubNodeCount();
  EXPECT_EQ(layout->getSubNodeIndexByKey("dup"), 3);  // the first of two
  EXPECT_EQ(layout->getSubNodeIndexByKey("Dup"), -1);  // exact, case-sensitive
  EXPECT_EQ(layout->getSubNodeByIndex(-1), nullptr);
  EXPECT_EQ(layout->getSubNodeByIndex(count), nullptr);
  EXPECT_EQ(layout->getSubKeyByIndex(count), nullptr);
  EXPECT_STREQ(layout->getSubKeyByIndex(0), "panel");
  Node* secondDup = layout->getSubNodeByIndex(4);
  EXPECT_STREQ(layout->getSubKeyByNode(secondDup), "dup");
  EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);
  EXPECT_EQ(layout->getSubNode("no such"), nullptr);
  EXPECT_EQ(layout->getSubBase("no such"), nullptr);
  EXPECT_EQ(layout->getSubBase("layoutOnly"), nullptr);  // a plain node has no ZKBase
}

TEST_F(ZKLayerJsonRegistryTest, AddAndSetSubNode) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  int count = layout->getSubNodeCount();
  Node* extra = Node::create();
  layout->addSubNode("dup", extra);  // duplicates allowed; look-ups still find the first
  EXPECT_EQ(layout->getSubNodeCount(), count + 1);
  EXPECT_NE(layout->getSubNode("dup"), extra);
  Node* first = layout->getSubNode("dup");
  layout->setSubNode("dup", extra);  // replaces the first entry only, scene graph untouched
  EXPECT_EQ(layout->getSubNode("dup"), extra);
  EXPECT_EQ(layout->getSubNodeByIndex(4)->getTag(), 2);
  EXPECT_NE(first->getParent(), nullptr);
  EXPECT_EQ(extra->getParent(), nullptr);
  layout->setSubNode("fresh", extra);
  EXPECT_EQ(layout->getSubNodeCount(), count + 2);
}

// Past a few dozen entries, look-ups must still find the first entry of a name, follow
// additions (duplicates too) and removals from the middle, and answer -1 for names gone.
TEST_F(ZKLayerJsonRegistryTest, LongRegistriesKeepFirstMatchThroughChanges) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  const int base = layout->getSubNodeCount();
  std::vector<Node*> added;
  for (int i = 0; i < 60; ++i) {
    added.push_back(Node::create());
    layout->addSubNode("extra" + std::to_string(i % 40), added.back());  // 20 names twice
  }
  EXPECT_EQ(layout->getSubNodeIndexByKey("dup"), 3);
  EXPECT_EQ(layout->getSubNode("extra7"), added[7]);
  EXPECT_EQ(layout->getSubNodeIndexByKey("extra39"), base + 39);
  Node* late = Node::create();
  layout->addSubNode("late", late);
  layout->addSubNode("extra5", Node::create());  // a third "extra5": the first still answers
  EXPECT_EQ(layout->getSubNode("late"), late);
  EXPECT_EQ(layout->getSubNode("extra5"), added[5]);
  layout->removeSubNode("extra5", true);  // the first goes; the second now answers
  EXPECT_EQ(layout->getSubNode("extra5"), added[45]);
  EXPECT_EQ(layout->getSubNodeIndexByKey("extra6"), base + 5);  // later entries moved up
  EXPECT_EQ(layout->getSubNodeIndexByKey("late"), base + 59);
  layout->setSubNode("extra6", late);
  EXPECT_EQ(layout->getSubNode("extra6"), late);
  EXPECT_EQ(layout->getSubNodeIndexByKey("gone"), -1);
}

// Entries added while the index is in use, past several times its size: every name still
// finds its first entry, a later duplicate never answers, and unknown names answer -1.
TEST_F(ZKLayerJsonRegistryTest, IndexFollowsGrowthWhileInUse) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  const int base = layout->getSubNodeCount();
  std::vector<Node*> first;
  for (int i = 0; i < 600; ++i) {
    first.push_back(Node::create());
    layout->addSubNode("node" + std::to_string(i), first.back());
    layout->addSubNode("node" + std::to_string(i / 2), Node::create());  // a duplicate of an earlier name
    if (i % 7 == 0) {
      ASSERT_EQ(layout->getSubNode("node" + std::to_string(i)), first[i]) << i;
    }
  }
  for (int i = 0; i < 600; ++i) ASSERT_EQ(layout->getSubNodeIndexByKey("node" + std::to_string(i)), base + 2 * i) << i;
  EXPECT_EQ(layout->getSubNodeIndexByKey("dup"), 3);
  EXPECT_EQ(layout->getSubNodeIndexByKey("node600"), -1);
  EXPECT_EQ(layout->getSubNodeIndexByKey(""), -1);
}

TEST_F(ZKLayerJsonRegistryTest, RemoveSubNodeTakesNodeAndEntry) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  int count = layout->getSubNodeCount();
  engine::RefPtr<Node> a = layout->getSubNode("A");
  Node* parent = a->getParent();
  layout->removeSubNode("A", true);
  EXPECT_EQ(layout->getSubNode("A"), nullptr);
  EXPECT_EQ(layout->getSubNodeCount(), count - 1);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(parent->getChildrenCount(), 1u);
  layout->removeSubNode("A", true);  // unknown now: nothing
  layout->addSubNode("null", nullptr);
  layout->removeSubNode("null", true);  // a null node: nothing
  EXPECT_EQ(layout->getSubNodeCount(), count);
}

TEST_F(ZKLayerJsonRegistryTest, ReplaceSubNodeTakesParentOrderTagAndName) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  engine::RefPtr<Node> old = layout->getSubNode("clickable");
  old->setPosition(30, 40);
  old->setScale(2);
  old->setOpacity(90);
  old->setTag(44);

  Node* kept = Node::create();
  kept->setPosition(1, 2);
  layout->replaceSubNode("clickable", kept, false);
  EXPECT_EQ(layout->getSubNode("clickable"), kept);
  EXPECT_EQ(kept->getParent(), layout);
  EXPECT_EQ(kept->getLocalZOrder(), 30);
  EXPECT_EQ(kept->getTag(), 44);
  EXPECT_EQ(kept->getName(), "clickable");
  EXPECT_EQ(kept->getPosition(), Vec2(1, 2));  // no copy: its own position
  EXPECT_EQ(old->getParent(), nullptr);

  Node* copied = Node::create();
  layout->replaceSubNode("clickable", copied, true);
  EXPECT_EQ(copied->getPosition(), Vec2(1, 2));
  EXPECT_EQ(copied->getLocalZOrder(), 30);
  layout->replaceSubNode("clickable", copied, true);  // already holds it: nothing
  EXPECT_EQ(copied->getParent(), layout);
  layout->replaceSubNode("no such", Node::create(), true);

  Node* fromOld = Node::create();
  layout->replaceSubNode("gradient", fromOld, true);
  EXPECT_EQ(fromOld->getScaleX(), 1.0f);
  Node* gradient2 = Node::create();
  fromOld->setPosition(7, 8);
  fromOld->setScale(3);
  fromOld->setRotation(15);
  fromOld->setOpacity(60);
  fromOld->setColor(engine::Color3B(1, 2, 3));
  layout->replaceSubNode("gradient", gradient2, true);
  EXPECT_EQ(gradient2->getPosition(), Vec2(7, 8));
  EXPECT_EQ(gradient2->getScaleY(), 3.0f);
  EXPECT_EQ(gradient2->getRotation(), 15.0f);
  EXPECT_EQ(gradient2->getOpacity(), 60);
  EXPECT_EQ(gradient2->getColor(), engine::Color3B(1, 2, 3));
}

TEST_F(ZKLayerJsonRegistryTest, SetSubNodeOnClickChoosesTheEffect) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  int clicks = 0;
  auto onClick = [&clicks](Node*, ZKTouchEvent*) { ++clicks; };
  EXPECT_EQ(layout->setSubNodeOnClick("no such", onClick), nullptr);
  EXPECT_EQ(layout->setSubNodeOnClick("layoutOnly", onClick), nullptr);

  ZKBase* a = layout->setSubNodeOnClick("A", onClick, 0, 3, false);
  ASSERT_EQ(a, layout->getSubBase("A"));
  EXPECT_TRUE(a->isClickAble());
  EXPECT_FALSE(a->getClickEffect());
  EXPECT_FALSE(a->isTouchSwallowsTouches());
  // A layout not yet shown has no listeners: the priority is taken as given.
  ZKLayerJson* hidden = ZKLayerJson::create("layout/v2_basic.json");
  EXPECT_EQ(hidden->setSubNodeOnClick("A", onClick, 0, 3)->getTouchPriority(), 3);

  ZKBase* b = layout->getSubBase("B");
  b->noClickMoveEffect();
  layout->setSubNodeOnClick("B", onClick, 1);
  EXPECT_TRUE(b->getClickEffect());
  b->noClickMoveEffect();
  layout->setSubNodeOnClick("B", onClick, 2);  // any other value keeps the effect as it is
  EXPECT_FALSE(b->getClickEffect());
  b->defaultClickMoveEffect();
  layout->setSubNodeOnClick("B", onClick, 2);
  EXPECT_TRUE(b->getClickEffect());

  // The callback fires on a tap inside the clickable panel.
  ZKLayer* clickable = layout->getSubLayer("clickable");
  layout->setSubNodeOnClick("clickable", onClick);
  stepFrames(1);
  tap(clickable->convertToWorldSpace(Vec2(40, 20)));
  stepFrames(2);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace layout_tests
