/*
 * Plays frame animations on a sprite and checks which frame shows after a given number of 1/60
 * second steps. The fixture builds a three-frame animation from one texture and a sprite with a
 * different picture, so the rectangle tells the frames apart and the texture tells animation from
 * original. Time advances through stepFrames, which makes the frame boundaries exact to test.
 */
#include <gtest/gtest.h>

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationFrame.h"
#include "engine/actions/RepeatForever.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/nodes2/Nodes2Fixture.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nodes2_test::asset;

namespace {
class AnimateTest : public nodes2_test::Nodes2Test {
 protected:
  // Three frames: the top row of the nine-slice picture, 10 pixels apart.
  Animation* topRow(float delay, unsigned loops, bool restore, float secondUnits = 1) {
    Texture2D* t = TextureCache::getInstance()->addImage(asset("nine.png"));
    EXPECT_NE(t, nullptr);
    std::vector<AnimationFrame*> frames;
    for (int i = 0; i < 3; ++i)
      frames.push_back(
          AnimationFrame::create(SpriteFrame::createWithTexture(t, Rect(10.0f * i, 0, 10, 10)), i == 1 ? secondUnits : 1));
    Animation* a = Animation::create(frames, delay, loops);
    a->setRestoreOriginalFrame(restore);
    return a;
  }
  Sprite* sprite() {
    Sprite* s = Sprite::create(asset("bar.png"));
    EXPECT_NE(s, nullptr);
    scene()->addChild(s);
    return s;
  }
  // The animation frames start at x 0, 10 and 20. The sprite's own picture starts at 0 too, so
  // restoring is checked by texture instead.
  static float frameX(Sprite* s) { return s->getTextureRect().origin.x; }
};
}  // namespace

TEST_F(AnimateTest, FramesFollowTheirDelayUnitsAndLoops) {
  Sprite* s = sprite();
  Animation* a = topRow(0.1f, 2, false, 2);  // units 1, 2, 1: frames start at 0, 0.1 and 0.3 s
  EXPECT_FLOAT_EQ(a->getTotalDelayUnits(), 4);
  EXPECT_FLOAT_EQ(a->getDuration(), 0.4f);
  Animate* anim = Animate::create(a);
  EXPECT_FLOAT_EQ(anim->getDuration(), 0.8f);
  s->runAction(anim);
  struct Step {
    int frames;
    float x;
  };
  // Cumulative frames at 60 per second.
  const Step steps[] = {{1, 0}, {5, 0}, {6, 10}, {17, 10}, {18, 20}, {23, 20}, {24, 0}, {30, 10}, {42, 20}, {48, 20}};
  int done = 0;
  for (const Step& st : steps) {
    // The table holds running totals, so just the difference is stepped. Its entries sit on both
    // sides of the boundaries: 17 frames are 0.283 s and still show the second frame, 18 are 0.3 s
    // and show the third, and 24 start the second loop.
    stepFrames(st.frames - done);
    done = st.frames;
    EXPECT_EQ(frameX(s), st.x) << "after " << st.frames << " frames";
  }
  EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(frameX(s), 20);  // no restore: the last frame stays
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenItStops) {
  Sprite* s = sprite();
  Texture2D* bar = s->getTexture();
  s->runAction(Animate::create(topRow(0.1f, 1, true)));
  stepFrames(10);
  EXPECT_NE(s->getTexture(), bar);
  stepFrames(10);  // done after 0.3 s
  EXPECT_EQ(s->getTexture(), bar);
  EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 20, 10));

  // Stopped early, too.
  Action* forever = s->runAction(RepeatForever::create(Animate::create(topRow(0.1f, 1, true))));
  // Eight frames are 0.133 s, inside the second animation frame, so the stop below has to restore
  // the picture midway.
  stepFrames(8);
  EXPECT_EQ(frameX(s), 10);
  s->stopAction(forever);
  EXPECT_EQ(s->getTexture(), bar);
}

TEST_F(AnimateTest, ReverseAndBadTargets) {
  Sprite* s = sprite();
  s->runAction(Animate::create(topRow(0.1f, 1, false))->reverse());
  stepFrames(1);
  EXPECT_EQ(frameX(s), 20);
  // Nineteen frames in all are 0.317 s, just past the 0.3 s length, so the reversed run has ended
  // on the first frame.
  stepFrames(18);
  EXPECT_EQ(frameX(s), 0);

  testing_support::LogCapture logs;
  EXPECT_EQ(Animate::create(nullptr), nullptr);
  Node* n = Node::create();
  scene()->addChild(n);
  n->runAction(Animate::create(topRow(0.1f, 1, true)));
  // Half a second outlasts the animation, so a message repeated on every step would show in the
  // count. One line is for the null animation, the other for the target that is not a sprite.
  stepFrames(30);
  EXPECT_EQ(logs.lines().size(), 2u);
}
