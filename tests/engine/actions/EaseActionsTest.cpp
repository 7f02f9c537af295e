// Every easing lands its inner action exactly and follows its curve on the way.
#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "tests/engine/actions/ActionTestFixture.h"

using namespace engine;
using actions_test::ActionTest;
namespace tf = engine::tweenfunc;

namespace {
// One easing under test. wrap puts the ease around an inner action, and curve is the plain
// function from tweenfunc that the eased progress has to match. Both must use the same rate or
// period, or the comparison in the tests means nothing.
struct Case {
  std::string name;
  std::function<ActionInterval*(ActionInterval*)> wrap;
  std::function<float(float)> curve;
};

// The eases that take a parameter are spelled out, because their create calls differ.
// EaseElasticOut is created without a period on purpose, so its curve of 0.3 pins the default. The
// remaining eases share one create signature and go through add.
std::vector<Case> cases() {
  std::vector<Case> list = {
      {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }, [](float t) { return tf::easeIn(t, 2.5f); }},
      {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); }, [](float t) { return tf::easeOut(t, 2.5f); }},
      {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 2.5f); },
       [](float t) { return tf::easeInOut(t, 2.5f); }},
      {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a, 0.4f); },
       [](float t) { return tf::elasticEaseIn(t, 0.4f); }},
      {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); },
       [](float t) { return tf::elasticEaseOut(t, 0.3f); }},
      {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.45f); },
       [](float t) { return tf::elasticEaseInOut(t, 0.45f); }},
      {"EaseBezierAction",
       [](ActionInterval* a) {
         // The four curve values are set after create, so this case needs a body of its own. They
         // must equal the ones given to bezierAt below.
         auto* e = EaseBezierAction::create(a);
         e->setBezierParameters(0, 0.9f, 0.1f, 1);
         return e;
       },
       [](float t) { return tf::bezierAt(0, 0.9f, 0.1f, 1, t); }},
  };
  // The auto return type lets each ease class pass its own create function, and the inner lambda
  // converts the result to ActionInterval*. create and type are captured by value because the
  // stored lambdas outlive the call to add.
  auto add = [&](const char* name, auto* (*create)(ActionInterval*), int type) {
    list.push_back({name, [create](ActionInterval* a) -> ActionInterval* { return create(a); },
                    [type](float t) { return tf::tweenTo(t, type); }});
  };
  add("EaseSineIn", &EaseSineIn::create, tf::Sine_EaseIn);
  add("EaseSineOut", &EaseSineOut::create, tf::Sine_EaseOut);
  add("EaseSineInOut", &EaseSineInOut::create, tf::Sine_EaseInOut);
  add("EaseQuadIn", &EaseQuadIn::create, tf::Quad_EaseIn);
  add("EaseQuadOut", &EaseQuadOut::create, tf::Quad_EaseOut);
  add("EaseQuadInOut", &EaseQuadInOut::create, tf::Quad_EaseInOut);
  add("EaseCubicIn", &EaseCubicIn::create, tf::Cubic_EaseIn);
  add("EaseCubicOut", &EaseCubicOut::create, tf::Cubic_EaseOut);
  add("EaseCubicInOut", &EaseCubicInOut::create, tf::Cubic_EaseInOut);
  add("EaseQuartIn", &EaseQuartIn::create, tf::Quart_EaseIn);
  add("EaseQuartOut", &EaseQuartOut::create, tf::Quart_EaseOut);
  add("EaseQuartInOut", &EaseQuartInOut::create, tf::Quart_EaseInOut);
  add("EaseQuintIn", &EaseQuintIn::create, tf::Quint_EaseIn);
  add("EaseQuintOut", &EaseQuintOut::create, tf::Quint_EaseOut);
  add("EaseQuintInOut", &EaseQuintInOut::create, tf::Quint_EaseInOut);
  add("EaseExpoIn", &EaseExpoIn::create, tf::Expo_EaseIn);
  add("EaseExpoOut", &EaseExpoOut::create, tf::Expo_EaseOut);
  add("EaseExpoInOut", &EaseExpoInOut::create, tf::Expo_EaseInOut);
  add("EaseCircleIn", &EaseCircleIn::create, tf::Circ_EaseIn);
  add("EaseCircleOut", &EaseCircleOut::create, tf::Circ_EaseOut);
  add("EaseCircleInOut", &EaseCircleInOut::create, tf::Circ_EaseInOut);
  add("EaseBackIn", &EaseBackIn::create, tf::Back_EaseIn);
  add("EaseBackOut", &EaseBackOut::create, tf::Back_EaseOut);
  add("EaseBackInOut", &EaseBackInOut::create, tf::Back_EaseInOut);
  add("EaseBounceIn", &EaseBounceIn::create, tf::Bounce_EaseIn);
  add("EaseBounceOut", &EaseBounceOut::create, tf::Bounce_EaseOut);
  add("EaseBounceInOut", &EaseBounceInOut::create, tf::Bounce_EaseInOut);
  return list;
}
}  // namespace

TEST_F(ActionTest, EveryEaseFollowsItsCurveAndLandsExactly) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // The start of 0.1 and the end of 100.3 make the distance 100.2 and are not round in binary,
    // so start plus distance may miss the end by a rounding step. The exact check after the last
    // frame catches that.
    Node* n = addNode(Vec2(0.1f, 0));
    n->runAction(c.wrap(MoveTo::create(0.5f, Vec2(100.3f, 0))));
    frames(12);  // t = 0.4
    // For EaseQuadIn the curve gives 0.16 at 0.4, so x should be near 0.1 + 16.03 = 16.13.
    EXPECT_NEAR(n->getPositionX(), 0.1f + 100.2f * c.curve(0.4f), 0.05f);
    // That makes 29 of the 30 frames, so the action must still be running. The next frame has to
    // end it.
    frames(17);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 100.3f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionTest, EaseClonesAndReversesMirrorTheCurve) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // The reference keeps the ease alive while frames run, since it is reversed a second time
    // further down. It never runs on a node itself; only its clone and its reverses do.
    RefPtr<ActionEase> eased = dynamic_cast<ActionEase*>(c.wrap(MoveBy::create(0.5f, Vec2(100, 0))));
    ASSERT_TRUE(eased);
    ActionEase* copy = eased->clone();
    ActionEase* back = eased->reverse();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(back, nullptr);
    Node* a = addNode();
    // The reverse moves by -100, so its node starts at 100 and should come back to 0.
    Node* b = addNode(Vec2(100, 0));
    a->runAction(copy);
    b->runAction(back);
    frames(12);
    // Forward position at t and backward position at 1 - t trace the same path.
    float forwardAt04 = a->getPositionX();
    frames(18);
    EXPECT_EQ(a->getPositionX(), 100);
    EXPECT_NEAR(b->getPositionX(), 0, 1e-4f);
    Node* check = addNode(Vec2(100, 0));
    check->runAction(eased->reverse());
    // With EaseQuadIn the forward move stands at 16 after t = 0.4. Its reverse has covered 0.84 of
    // the way at 0.6, and 100 - 84 is 16 again.
    frames(18);  // t = 0.6 of the reverse
    // With the rate 2.5 a mirror of EaseIn would need 1 - 0.4^2.5, about 0.90, at 0.6, but
    // 0.6^(1/2.5) is about 0.82. Only this last check is skipped; the end positions were compared
    // above.
    if (c.name == "EaseIn" || c.name == "EaseOut") continue;  // t^r and t^(1/r) are no exact mirrors
    EXPECT_NEAR(check->getPositionX(), forwardAt04, 0.05f);
  }
}

// EaseBackOut pushes its progress above 1 before it settles, so the sequence is driven past its
// end and back. The call between the two moves must still run once, and both moves must finish on
// their full offsets.
TEST_F(ActionTest, EasedCompositesStillRunEveryStep) {
  Node* n = addNode();
  int calls = 0;
  n->runAction(EaseBackOut::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }),
                                                    MoveBy::create(0.25f, Vec2(0, 10)), nullptr)));
  frames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(n->getPositionX(), 10, 1e-4f);
  EXPECT_NEAR(n->getPositionY(), 10, 1e-4f);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}
