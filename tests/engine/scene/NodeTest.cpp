/*
 * Checks node geometry, child order, drawing order, lookups, ownership of the user object,
 * cascading colour and the guards on adding children. Geometry tests build small trees with
 * makeNode() and compare points through expectNear(), with y pointing up and positive angles
 * turning clockwise. Tests that need drawing hang their tree on the fixture's scene and step a
 * frame; several others work on detached trees, because local transforms, sorting and cascading
 * need no running scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

class NodeTest : public testing_support::AppFixture {};

// The anchor is a fraction of the size, not a point: (0.5, 0.5) on a 100 x 50 node means the local
// point (50, 25), and that point is what lands on the position.
Node* makeNode(const Vec2& pos, const Size& size, const Vec2& anchor) {
  Node* n = Node::create();
  n->setContentSize(size);
  n->setAnchorPoint(anchor);
  n->setPosition(pos);
  return n;
}

// The tolerance absorbs float rounding, since for instance the cosine of 90 degrees does not come
// out as exactly zero.
void expectNear(const Vec2& actual, const Vec2& expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps) << "x";
  EXPECT_NEAR(actual.y, expected.y, eps) << "y";
}

struct TransformCase {
  const char* name;
  // Angles are in degrees. Equal rotationX and rotationY make an ordinary rotation; when they
  // differ, rotationY turns the x axis and rotationX turns the y axis.
  float rotationX, rotationY, scaleX, scaleY, skewX, skewY;
  Vec2 nodePoint;
  Vec2 parentPoint;  // with position (0, 0) and anchor (0, 0)
};

TEST_F(NodeTest, LocalTransformTurnsClockwiseWithYUp) {
  // In the "rotation skew x" row, (3, 10) keeps its x part (3, 0) while the y part turns clockwise
  // to (10, 0), which adds up to (13, 0). In the "rotation skew y" row, the x part of (10, 3)
  // turns to (0, -10) and the y part stays (0, 3), giving (0, -7).
  const TransformCase cases[] = {
      {"identity", 0, 0, 1, 1, 0, 0, {10, 5}, {10, 5}},
      {"rotation 90 turns x to -y", 90, 90, 1, 1, 0, 0, {10, 0}, {0, -10}},
      {"rotation 90 turns y to x", 90, 90, 1, 1, 0, 0, {0, 10}, {10, 0}},
      {"rotation -90", -90, -90, 1, 1, 0, 0, {10, 0}, {0, 10}},
      {"rotation skew x turns the y axis only", 90, 0, 1, 1, 0, 0, {3, 10}, {13, 0}},
      {"rotation skew y turns the x axis only", 0, 90, 1, 1, 0, 0, {10, 3}, {0, -7}},
      {"scale x and y", 0, 0, 2, -3, 0, 0, {1, 1}, {2, -3}},
      {"scale then rotate 180", 180, 180, 2, 1, 0, 0, {1, 1}, {-2, -1}},
      {"skew x 45 shears x by y", 0, 0, 1, 1, 45, 0, {0, 10}, {10, 10}},
      {"skew y 45 shears y by x", 0, 0, 1, 1, 0, 45, {10, 0}, {10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = makeNode({0, 0}, {100, 100}, {0, 0});
    n->setRotationSkewX(c.rotationX);
    n->setRotationSkewY(c.rotationY);
    n->setScaleX(c.scaleX);
    n->setScaleY(c.scaleY);
    n->setSkewX(c.skewX);
    n->setSkewY(c.skewY);
    expectNear(n->getNodeToParentAffineTransform().apply(c.nodePoint), c.parentPoint);
  }
}

TEST_F(NodeTest, AnchorPositionAndIgnoreAnchor) {
  Node* n = makeNode({200, 100}, {100, 50}, {0.5f, 0.5f});
  // The anchor point (50, 25) sits at (200, 100), so the local origin lies at (200 - 50, 100 -
  // 25).
  expectNear(n->convertToWorldSpace({0, 0}), {150, 75});
  EXPECT_EQ(n->getBoundingBox(), Rect(150, 75, 100, 50));
  expectNear(n->getAnchorPointInPoints(), {50, 25});

  // Ignoring the anchor for position puts the bottom-left corner at the position,
  // but rotation still pivots on the anchor.
  n->ignoreAnchorPointForPosition(true);
  EXPECT_EQ(n->getBoundingBox(), Rect(200, 100, 100, 50));
  // The corner is now at (200, 100) and the anchor at (250, 125). A half turn about the anchor
  // carries the corner to (300, 150); a turn about the corner would have left it in place.
  n->setRotation(180);
  expectNear(n->convertToWorldSpace({0, 0}), {300, 150});
}

TEST_F(NodeTest, ConversionsUnderRotatedScaledParents) {
  Node* grand = makeNode({100, 100}, {0, 0}, {0, 0});
  grand->setScale(2);
  Node* parent = makeNode({10, 0}, {40, 40}, {0.5f, 0.5f});
  parent->setRotation(90);
  Node* child = makeNode({20, 20}, {10, 10}, {0, 0});
  grand->addChild(parent);
  parent->addChild(child);
  scene()->addChild(grand);

  // Child origin: (20, 20) in parent space; parent anchor (20, 20) sits at (10, 0) in grand
  // space, so the child's origin is at grand (10, 0); grand scales by 2 and moves by (100, 100).
  expectNear(child->convertToWorldSpace({0, 0}), {120, 100});
  // One unit along the child's x turns clockwise to -y, doubled.
  expectNear(child->convertToWorldSpace({1, 0}), {120, 98});
  // The child's anchor is (0, 0), so the anchor-relative conversion must agree with the plain one.
  expectNear(child->convertToWorldSpaceAR({0, 0}), {120, 100});
  expectNear(child->convertToNodeSpace({120, 98}), {1, 0});
  // The parent's anchor is at (10, 0) in grand space, hence at 2 * 10 + 100 = 120 and 100 in the
  // world, which is the zero point of anchor-relative coordinates.
  expectNear(parent->convertToNodeSpaceAR({120, 100}), {0, 0});

  // An arbitrary point far from the nodes has to survive the trip into node space and back, which
  // holds only if the two conversions are exact inverses.
  const Vec2 world(333.5f, -12.25f);
  expectNear(child->convertToWorldSpace(child->convertToNodeSpace(world)), world);
  // The matrix getters must give the same answers as the point conversions above.
  const Mat4 m = child->getNodeToWorldTransform();
  expectNear(m.transformPoint(Vec2(1, 0)), {120, 98});
  expectNear(child->getWorldToNodeTransform().transformPoint(Vec2(120, 98)), {1, 0});
}

TEST_F(NodeTest, BoundingBoxOfRotatedNodeIsInParentSpace) {
  Node* parent = makeNode({500, 500}, {10, 10}, {0, 0});
  parent->setScale(3);  // must not change the child's box, which is in parent space
  Node* n = makeNode({0, 0}, {100, 100}, {0.5f, 0.5f});
  n->setRotation(45);
  parent->addChild(n);
  Rect box = n->getBoundingBox();
  // A square of side 100 turned by 45 degrees spans its diagonal, 100 * sqrt(2) = 141.421. The box
  // is centred on the position because the anchor is the middle of the node.
  EXPECT_NEAR(box.size.width, 141.421f, 1e-2f);
  EXPECT_NEAR(box.size.height, 141.421f, 1e-2f);
  EXPECT_NEAR(box.getMidX(), 0, 1e-3f);
  EXPECT_NEAR(box.getMidY(), 0, 1e-3f);
}

TEST_F(NodeTest, EqualLocalZKeepsInsertionOrderAndReorderMovesLast) {
  Node* parent = Node::create();
  std::vector<Node*> kids;
  const int zs[] = {1, 0, -1, 0, 1};
  for (int i = 0; i < 5; ++i) {
    Node* k = Node::create();
    k->setName("k" + std::to_string(i));
    parent->addChild(k, zs[i]);
    kids.push_back(k);
  }
  auto names = [&] {
    // Sorting explicitly makes the result independent of when the tree would sort its children by
    // itself.
    parent->sortAllChildren();
    std::string s;
    for (Node* c : parent->getChildren()) s += c->getName() + " ";
    return s;
  };
  EXPECT_EQ(names(), "k2 k1 k3 k0 k4 ");
  // Setting the same z again is no change; a new z moves it behind its new equals.
  kids[1]->setLocalZOrder(0);
  EXPECT_EQ(names(), "k2 k1 k3 k0 k4 ");
  // Unlike setLocalZOrder() with an unchanged value, reorderChild() counts as a move even at the
  // same z, so k1 goes behind k3.
  parent->reorderChild(kids[1], 0);
  EXPECT_EQ(names(), "k2 k3 k1 k0 k4 ");
  kids[0]->setLocalZOrder(-1);
  EXPECT_EQ(names(), "k2 k0 k3 k1 k4 ");
}

// Logs its name when drawn, and checks that the transform passed down during the visit equals the
// one the node computes for itself from its ancestors. The log belongs to the test and must live
// as long as frames are drawn; destroying the node does not touch it.
class DrawRecorder : public Node {
 public:
  static DrawRecorder* create(std::vector<std::string>* log, const std::string& name) {
    auto* n = new DrawRecorder();
    n->_log = log;
    n->setName(name);
    n->autorelease();
    return n;
  }
  void draw(Renderer* renderer, const Mat4& transform, uint32_t) override {
    EXPECT_EQ(renderer, Director::getInstance()->getRenderer());
    const Mat4 expected = getNodeToWorldTransform();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(transform.m[i], expected.m[i], 1e-4f) << getName() << " m" << i;
    _log->push_back(getName());
  }

 private:
  std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, VisitDrawsNegativeZBeforeParentAndSkipsHidden) {
  std::vector<std::string> drawn;
  Node* parent = DrawRecorder::create(&drawn, "parent");
  parent->setPosition(30, 40);
  // A parent away from the origin and turned makes the matrix comparison in draw() depend on the
  // parent's transform being passed on to the children.
  parent->setRotation(30);
  parent->addChild(DrawRecorder::create(&drawn, "front"), 1);
  parent->addChild(DrawRecorder::create(&drawn, "back"), -1);
  parent->addChild(DrawRecorder::create(&drawn, "same"), 0);
  Node* hidden = DrawRecorder::create(&drawn, "hidden");
  hidden->setVisible(false);
  // This node is visible itself, so its absence from the log shows that hiding a node cuts off its
  // whole subtree.
  hidden->addChild(DrawRecorder::create(&drawn, "under-hidden"));
  parent->addChild(hidden, 2);
  scene()->addChild(parent);
  stepFrames(1);
  // Only a negative z goes behind the parent; a child at z 0 is already drawn after it.
  EXPECT_EQ(drawn, (std::vector<std::string>{"back", "parent", "same", "front"}));
}

TEST_F(NodeTest, TagsNamesAndUserObject) {
  Node* parent = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  parent->addChild(a, 0, -1);
  parent->addChild(b, 0, 7);
  b->setName("bee");
  EXPECT_EQ(parent->getChildByTag(-1), a);
  EXPECT_EQ(parent->getChildByTag(7), b);
  EXPECT_EQ(parent->getChildByTag(8), nullptr);
  EXPECT_EQ(parent->getChildByName("bee"), b);
  EXPECT_EQ(parent->getChildByName(""), nullptr);
  EXPECT_EQ(parent->getChildByName<Node*>("bee"), b);

  // Reports its life through a flag outside the object, which can still be read after the object
  // is destroyed.
  struct Counted : Ref {
    explicit Counted(bool* alive) : alive(alive) { *alive = true; }
    ~Counted() override { *alive = false; }
    bool* alive;
  };
  bool alive = false;
  {
    RefPtr<Node> holder(Node::create());
    auto* obj = new Counted(&alive);
    holder->setUserObject(obj);
    // Gives up the reference from new, which leaves the holder as the only owner.
    obj->release();
    // The holder has the last reference, so releasing the old object before retaining the new one
    // would destroy it here.
    holder->setUserObject(obj);  // the same object again stays alive
    engine::AutoreleasePool::getInstance().clear();
    EXPECT_TRUE(alive);
  }
  EXPECT_FALSE(alive);
}

TEST_F(NodeTest, OpacityAndColourCascade) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  child->setOpacity(200);
  parent->setOpacity(128);
  EXPECT_EQ(child->getDisplayedOpacity(), 200);  // no cascading yet
  parent->setCascadeOpacityEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 100);  // 200 * 128 / 255, truncated
  EXPECT_EQ(child->getOpacity(), 200);
  Node* late = Node::create();
  parent->addChild(late);
  // A child that joins after cascading was switched on takes over the parent's opacity on being
  // added: 255 * 128 / 255 = 128.
  EXPECT_EQ(late->getDisplayedOpacity(), 128);
  parent->setCascadeOpacityEnabled(false);
  EXPECT_EQ(child->getDisplayedOpacity(), 200);

  parent->setCascadeColorEnabled(true);
  parent->setColor(Color3B(255, 128, 0));
  child->setColor(Color3B(128, 255, 255));
  // Each channel is multiplied separately: 128 * 255 / 255, 255 * 128 / 255 and 255 * 0 / 255. The
  // child's own colour stays as it was set.
  EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
  EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
}

TEST_F(NodeTest, RefusesToAddAChildTwiceOrAnAncestor) {
  testing_support::LogCapture logs;
  Node* a = Node::create();
  Node* b = Node::create();
  Node* other = Node::create();
  a->addChild(b);
  other->addChild(b);
  EXPECT_EQ(b->getParent(), a);
  // Accepting this would close a cycle, because a is already the parent of b.
  b->addChild(a);
  EXPECT_EQ(a->getParent(), nullptr);
  a->addChild(nullptr);
  a->addChild(a);
  EXPECT_EQ(a->getChildrenCount(), 1u);
  // One message for each refused call: a child that has a parent, an ancestor, a null pointer and
  // the node itself.
  EXPECT_EQ(logs.count("addChild"), 4u);
}

}  // namespace
