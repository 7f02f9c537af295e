/*
 * Plays skeleton fixtures through an animation state and checks poses, event order, mixing,
 * queueing, backward play and changes made from listeners. Player bundles the loaded data, a
 * skeleton, the state and a log to which a listener adds one line per event. Time moves frame by
 * frame with play() or in one step with jump(); in both, update() advances the entries, apply()
 * poses the skeleton, and world transforms are computed last. The expected numbers rest on the
 * keys in the JSON fixtures.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Event.h"
#include "engine/skeleton/Skeleton.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine::skeleton;
using skeleton_test::load;

namespace {

constexpr float kFrame = 1.0f / 60;

// A skeleton, its state, and a log of every event the state delivers.
struct Player {
  explicit Player(const std::string& json = "chain.json") : loaded(load(json)) {
    EXPECT_TRUE(loaded.data) << loaded.error;
    skeleton = std::make_unique<Skeleton>(*loaded.data);
    stateData = std::make_unique<AnimationStateData>(*loaded.data);
    state = std::make_unique<AnimationState>(*stateData);
    // The listener captures this, so a Player must stay where it was constructed and not be moved.
    // A log line reads like "event step 7 1.5 left walk@2", with the track index after the @.
    state->setListener([this](AnimationEventType type, TrackEntry& entry, const Event* event, int loopCount) {
      std::string line;
      switch (type) {
        case AnimationEventType::Start: line = "start "; break;
        case AnimationEventType::End: line = "end "; break;
        case AnimationEventType::Complete: line = "complete " + std::to_string(loopCount) + " "; break;
        case AnimationEventType::Event:
          // std::to_string writes six decimals, so 1.5 becomes "1.500000", and three characters
          // are enough for the values used here.
          line = "event " + event->getName() + " " + std::to_string(event->intValue) + " " +
                 std::to_string(event->floatValue).substr(0, 3) + " " + event->stringValue + " ";
          break;
      }
      log.push_back(line + entry.getAnimation().getName() + "@" + std::to_string(entry.getTrackIndex()));
    });
  }
  // Frame by frame, posing after each frame.
  void play(float seconds) {
    // Rounding matters because the quotient may fall just below a whole number: 0.4 s must give 24
    // frames, where truncation could give 23.
    int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) {
      state->update(kFrame);
      state->apply(*skeleton);
    }
    // Once after the last frame is enough, since nothing reads world transforms in between.
    skeleton->updateWorldTransform();
  }
  void jump(float seconds) {
    state->update(seconds);
    state->apply(*skeleton);
    skeleton->updateWorldTransform();
  }
  Bone& bone(const char* name) { return *skeleton->findBone(name); }
  std::string attachmentOf(const char* slot) {
    auto* a = skeleton->findSlot(slot)->getAttachment();
    return a ? a->getName() : "";
  }

  // The order of the members matters: the skeleton and the state data are built from the loaded
  // data, the state from the state data. Destruction runs in reverse, so each object goes before
  // the one it was built from.
  skeleton_test::Loaded loaded;
  std::unique_ptr<Skeleton> skeleton;
  std::unique_ptr<AnimationStateData> stateData;
  std::unique_ptr<AnimationState> state;
  std::vector<std::string> log;
};

// y of the Bezier curve (0,0) (x1,y1) (x2,y2) (1,1) where its x is `x`, found independently by Newton steps.
float referenceBezier(float x1, float y1, float x2, float y2, float x) {
  // The start point (0, 0) adds nothing and the end point (1, 1) adds t^3, which leaves the two
  // control points as weights.
  auto bx = [&](double t) { return 3 * (1 - t) * (1 - t) * t * x1 + 3 * (1 - t) * t * t * x2 + t * t * t; };
  auto dbx = [&](double t) {
    return 3 * (1 - t) * (1 - t) * x1 + 6 * (1 - t) * t * (x2 - x1) + 3 * t * t * (1 - x2);
  };
  double t = x;
  // Solves bx(t) = x, starting from t = x. For control points 0.5 and 1 and x = 0.5 it settles
  // near t = 0.347, where y is about 0.16, so the eased rotation is about 104.4 degrees. The slope
  // must not be zero on the way; for these control points that happens between 0 and 1 only at t =
  // 1.
  for (int i = 0; i < 50; ++i) t -= (bx(t) - x) / dbx(t);
  return static_cast<float>(3 * (1 - t) * (1 - t) * t * y1 + 3 * (1 - t) * t * t * y2 + t * t * t);
}

}  // namespace

TEST(SkeletonAnimation_State, KeyedRotationFollowsItsCurve) {
  struct Case {
    const char* file;
    const char* animation;
    const char* bone;
    float time;
    // Start angle plus the turn times the curve value, in degrees. At 0.5 the cube gives 0.125,
    // hence 90 + 11.25 = 101.25.
    float expected;
  } cases[] = {
      // x control points at thirds: time maps straight to the curve parameter, value = t^3.
      {"chain.json", "turn", "upper", 0.5f, 90 + 90 * 0.125f},
      {"chain.json", "turn", "upper", 1.0f, 180},
      {"chain.json", "ease", "upper", 0.5f, 90 + 90 * referenceBezier(0.5f, 0, 1, 0.5f, 0.5f)},
      {"chain.json", "ease", "upper", 0.2f, 90 + 90 * referenceBezier(0.5f, 0, 1, 0.5f, 0.2f)},
      {"chain.json", "stepped", "upper", 0.99f, 90},
      {"chain.json", "stepped", "upper", 1.0f, 180},
      // The older four-number curve form.
      {"legacy.json", "swing", "arm", 0.5f, 30 + 90 * 0.125f},
  };
  for (auto& c : cases) {
    // A new player for each case keeps poses and entries of earlier cases out of the result.
    Player p(c.file);
    p.state->setAnimation(0, c.animation, false);
    p.jump(c.time);
    EXPECT_NEAR(p.bone(c.bone).rotation, c.expected, 1e-3) << c.animation << " at " << c.time;
  }

  // Stepped translation, linear colour.
  Player legacy("legacy.json");
  legacy.state->setAnimation(0, "swing", false);
  legacy.jump(0.5f);
  EXPECT_FLOAT_EQ(legacy.bone("arm").x, 5);
  auto& color = legacy.skeleton->findSlot("arm")->color;
  EXPECT_NEAR(color.r, 0.5f, 1e-5);
  EXPECT_NEAR(color.b, 0.5f, 1e-5);
  // Brings the time to 1.0, where the stepped key takes effect: x jumps from 5 to 15 without
  // passing through values in between.
  legacy.jump(0.5f);
  EXPECT_FLOAT_EQ(legacy.bone("arm").x, 15);
}

TEST(SkeletonAnimation_State, AttachmentSwitchAndDrawOrder) {
  Player p;
  p.state->setAnimation(0, "swap", false);
  // Times add up over the calls, so the slot is examined at 0.4, 0.6 and 0.8 s.
  p.play(0.4f);
  EXPECT_EQ(p.attachmentOf("hand"), "green");
  p.play(0.2f);
  EXPECT_EQ(p.attachmentOf("hand"), "blue");
  p.play(0.2f);
  EXPECT_EQ(p.attachmentOf("hand"), "");
  // Another animation that does not key the slot puts its setup attachment back.
  p.state->setAnimation(0, "walk", true);
  p.play(kFrame);
  EXPECT_EQ(p.attachmentOf("hand"), "green");

  p.state->setAnimation(0, "reorder", false);
  p.play(0.6f);
  auto names = [&] {
    std::string s;
    for (Slot* slot : p.skeleton->getDrawOrder()) s += slot->getData().name + " ";
    return s;
  };
  EXPECT_EQ(names(), "hand clickBox body mesh ");
  p.play(0.5f);
  EXPECT_EQ(names(), "body hand clickBox mesh ");
}

TEST(SkeletonAnimation_State, EventsFireOncePerLoopWithTheirValues) {
  Player p;
  p.state->setAnimation(2, "walk", true);
  // The extra frame carries the time past the end of the third loop even if 180 summed frames fall
  // slightly short of 3 s.
  p.play(3.0f + kFrame);
  std::vector<std::string> loop = {"event step 7 1.5 left walk@2", "event step 1 0.5 right walk@2"};
  std::vector<std::string> expected = {"start walk@2"};
  for (int i = 1; i <= 3; ++i) {
    expected.insert(expected.end(), loop.begin(), loop.end());
    expected.push_back("complete " + std::to_string(i) + " walk@2");
  }
  EXPECT_EQ(p.log, expected);

  // A one-shot completes once and fires each key once; a zero-length one too.
  Player once;
  once.state->setAnimation(0, "walk", false);
  once.play(2.5f);
  // The start, two events and one completion; nothing is added in the time left after the end.
  EXPECT_EQ(once.log.size(), 4u);
  EXPECT_EQ(once.log.back(), "complete 1 walk@0");
  Player pose;
  // Looping is on, yet an animation without length must not complete again on every frame.
  pose.state->setAnimation(1, "pose", true);
  pose.play(0.5f);
  EXPECT_EQ(pose.log, (std::vector<std::string>{"start pose@1", "event shout 0 0.0  pose@1", "complete 1 pose@1"}));
}

TEST(SkeletonAnimation_State, MixingCrossfadesOverThePairsDuration) {
  Player p;
  // The default applies to pairs without a mix of their own. setMix() returns false when one of
  // the names is unknown.
  p.stateData->setDefaultMix(0.2f);
  EXPECT_TRUE(p.stateData->setMix("move", "lift", 0.5f));
  EXPECT_FALSE(p.stateData->setMix("move", "nothing", 0.5f));
  p.state->setAnimation(0, "move", false);
  p.play(0.5f);
  EXPECT_NEAR(p.bone("root").x, 50, 1e-3);

  TrackEntry* lift = p.state->setAnimation(0, "lift", false);
  ASSERT_TRUE(lift);
  EXPECT_FLOAT_EQ(lift->getMixDuration(), 0.5f);
  EXPECT_EQ(lift->getMixingFrom()->getAnimation().getName(), "move");
  // Half of the 0.5 s mix. The outgoing entry keeps running while it fades, so x is 75 * 0.5 =
  // 37.5 rather than 50 * 0.5, and y is half of the final 50.
  p.play(0.25f);
  // Halfway: "move" (at 0.75 s, x 75) fades towards the setup pose, "lift" fades in from it.
  EXPECT_NEAR(p.bone("root").x, 37.5f, 1e-2);
  EXPECT_NEAR(p.bone("root").y, 25, 1e-2);
  EXPECT_NEAR(p.bone("upper").scaleX, 1.5f, 1e-3);
  EXPECT_NEAR(p.bone("upper").shearX, 5, 1e-3);
  p.play(0.25f);
  EXPECT_NEAR(p.bone("root").x, 0, 1e-3);
  EXPECT_NEAR(p.bone("root").y, 50, 1e-3);
  EXPECT_NEAR(p.bone("upper").scaleY, 3, 1e-3);
  // The faded entry is let go only by an update after the mix has run its full time.
  p.play(kFrame);
  EXPECT_EQ(lift->getMixingFrom(), nullptr);
  // "lift" has keys at 0 only, so it completes at once.
  EXPECT_EQ(p.log, (std::vector<std::string>{"start move@0", "end move@0", "start lift@0", "complete 1 lift@0"}));

  // Pairs without a mix take the default.
  TrackEntry* move = p.state->setAnimation(0, "move", false);
  // Mixes have a direction: the 0.5 s set for "move" to "lift" does not apply on the way back.
  EXPECT_FLOAT_EQ(move->getMixDuration(), 0.2f);
}

TEST(SkeletonAnimation_State, NegativeStepsPlayBackwards) {
  Player p;
  TrackEntry* entry = p.state->setAnimation(0, "move", false);
  p.jump(0.99f);
  EXPECT_NEAR(p.bone("root").x, 99, 1e-3);
  p.state->setTimeScale(-1);
  p.play(0.5f);
  EXPECT_NEAR(entry->getTime(), 0.49f, 1e-3);
  EXPECT_NEAR(p.bone("root").x, 49, 0.1);
  // Runs past the beginning, since only 0.49 s were left. The pose then stays at the first key,
  // and reaching the start counts as one completion.
  p.play(1.0f);
  EXPECT_EQ(p.bone("root").x, 0);
  EXPECT_EQ(p.log, (std::vector<std::string>{"start move@0", "complete 1 move@0"}));

  // Looping backwards: keys fire in reverse order, a completion at each pass through the start.
  Player loop;
  TrackEntry* walk = loop.state->setAnimation(0, "walk", true);
  walk->setTime(0.99f);
  walk->setTimeScale(-1);
  loop.play(1.0f);
  EXPECT_EQ(loop.log, (std::vector<std::string>{"start walk@0", "event step 1 0.5 right walk@0",
                                                "event step 7 1.5 left walk@0", "complete 1 walk@0"}));
  // 0.99 s minus 1 s is -0.01, which wraps round to 0.99 in the one-second loop.
  EXPECT_NEAR(walk->getAnimationTime(), 0.99f, 1e-3);
}

TEST(SkeletonAnimation_State, QueuedEntriesDelaysAndTimeScales) {
  Player p;
  p.state->setAnimation(0, "walk", false);
  // A delay of 0 stands for the end of the previous entry, so the entry reports the length of
  // "walk", 1 s.
  TrackEntry* move = p.state->addAnimation(0, "move", false, 0);
  ASSERT_TRUE(move);
  EXPECT_FLOAT_EQ(move->getDelay(), 1);
  p.play(0.5f);
  EXPECT_EQ(p.state->getCurrent(0)->getAnimation().getName(), "walk");
  p.play(0.6f);
  EXPECT_EQ(p.state->getCurrent(0), move);
  // The switch was due at 1.0 s and 1.1 s have been played, so the surplus of 0.1 s goes to the
  // new entry.
  EXPECT_NEAR(move->getTime(), 0.1f, 1e-3);

  // An explicit delay is the previous entry's time at which the next starts.
  Player d;
  d.state->setAnimation(0, "walk", true);
  d.state->addAnimation(0, "move", false, 0.3f);
  d.play(0.25f);
  EXPECT_EQ(d.state->getCurrent(0)->getAnimation().getName(), "walk");
  // At 0.35 s the delay is over, so "move" takes over although the looping "walk" is in the middle
  // of a pass.
  d.play(0.1f);
  EXPECT_EQ(d.state->getCurrent(0)->getAnimation().getName(), "move");

  // On an empty track the delay is a wait before the entry's time starts.
  Player w;
  TrackEntry* waiting = w.state->addAnimation(1, "move", false, 0.5f);
  w.play(0.5f);
  EXPECT_NEAR(waiting->getTime(), 0, 1e-3);
  w.play(0.25f);
  EXPECT_NEAR(waiting->getTime(), 0.25f, 1e-3);
  // The count reaches up to the highest track in use, so using track 1 alone gives 2.
  EXPECT_EQ(w.state->getTrackCount(), 2);

  Player s;
  TrackEntry* fast = s.state->setAnimation(0, "move", false);
  fast->setTimeScale(2);
  s.state->setTimeScale(0.5f);
  s.play(0.5f);
  // Both scales multiply: 0.5 s * 2 * 0.5 = 0.5 s. A state scale of 0 then freezes the entry where
  // it is.
  EXPECT_NEAR(fast->getTime(), 0.5f, 1e-3);
  s.state->setTimeScale(0);
  s.play(0.5f);
  EXPECT_NEAR(fast->getTime(), 0.5f, 1e-3);
}

TEST(SkeletonAnimation_State, ListenersMayChangeTheStateWhileCalled) {
  Player p;
  int completes = 0;
  TrackEntry* first = p.state->setAnimation(3, "walk", false);
  first->setListener([&](AnimationEventType type, TrackEntry& entry, const Event*, int) {
    if (type != AnimationEventType::Complete) return;
    ++completes;
    // What game code does: play the next animation from the completion.
    p.state->setAnimation(entry.getTrackIndex(), "move", true);
  });
  p.play(1.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(p.state->getCurrent(3)->getAnimation().getName(), "move");
  // The lines before this are the start and the two events. The end and start caused by the nested
  // call must follow the completion that triggered them.
  EXPECT_EQ(p.log[3], "complete 1 walk@3");
  EXPECT_EQ(p.log[4], "end walk@3");
  EXPECT_EQ(p.log[5], "start move@3");

  // Clearing from inside a start listener, and clearing everything.
  Player c;
  // Takes the place of the logging listener from Player, so this player's log stays empty.
  c.state->setListener([&](AnimationEventType type, TrackEntry& entry, const Event*, int) {
    if (type == AnimationEventType::Start) c.state->clearTrack(entry.getTrackIndex());
  });
  TrackEntry* gone = c.state->setAnimation(0, "walk", true);
  ASSERT_TRUE(gone);  // still valid until the next update
  EXPECT_EQ(c.state->getCurrent(0), nullptr);
  c.play(0.5f);
  // Without this the listener would clear each of the following tracks as soon as it starts,
  // leaving nothing for clearTracks() to do.
  c.state->setListener(nullptr);
  c.state->setAnimation(0, "walk", true);
  c.state->setAnimation(1, "move", true);
  c.state->clearTracks();
  EXPECT_EQ(c.state->getCurrent(0), nullptr);
  EXPECT_EQ(c.state->getCurrent(1), nullptr);

  // An unknown name or a track outside 0 to kMaxTracks - 1 yields null, so callers have to check
  // the entry before using it.
  EXPECT_EQ(p.state->setAnimation(0, "nothing", true), nullptr);
  EXPECT_EQ(p.state->setAnimation(-1, "walk", true), nullptr);
  EXPECT_EQ(p.state->setAnimation(AnimationState::kMaxTracks, "walk", true), nullptr);
  EXPECT_EQ(p.state->getCurrent(99), nullptr);
}
