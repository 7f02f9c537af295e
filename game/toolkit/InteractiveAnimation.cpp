/*
 * Builds preset animations as action sequences and runs them on a node under fixed tags. A full
 * method per family checks the node and type, reads the saved scale or rotation where it needs
 * one, assembles the steps with the callbacks between them, stops the family's earlier action and
 * starts the new one; the short variants only fill in defaults. Tips and idles may start late
 * through a shared waiting action, so stopping either family also cancels the other's wait. The
 * speed and unit arguments multiply durations, so a larger value makes an animation slower.
 */
#include "game/toolkit/InteractiveAnimation.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/touch/ZKBase.h"
#include "framework/nodes/ZKSprite.h"
#include "sound/SoundTemplate.h"
#include "sound/TQAudioControllerT.h"

using namespace engine;

// Hide compares its point with this value and, on a match, shrinks the node where it stands.
const Vec2 InteractiveAnimation::kNoPoint(-9999.0f, -9999.0f);

namespace {

// Calling an empty std::function throws, so an empty callback is replaced with one that does
// nothing. The presets can then put the step in without checking.
CallFunc* call(const InteractiveAnimation::Callback& callback) {
  return CallFunc::create(callback ? callback : [] {});
}

// The lambda keeps the pointer, not the text, and reads it when the action runs. Pass a string
// literal or another string that lives that long.
CallFunc* playSound(const char* key) {
  return CallFunc::create([key] { sharedSoundPlayer().play(key); });
}

ActionInterval* easeOut(ActionInterval* action) { return EaseOut::create(action, 1.0f); }
ActionInterval* easeIn(ActionInterval* action) { return EaseIn::create(action, 1.0f); }
ActionInterval* easeInOut(ActionInterval* action) { return EaseInOut::create(action, 1.0f); }

void outsideContract(const char* family, int type) {
  log(LogPriority::Debug, "ZKUtils", "%s: %s", family, ("no preset of type " + std::to_string(type)).c_str());
}

// Runs `action` under `tag` at once, or after `delay` under the shared delayed-start tag.
void runTaggedAfter(Node* node, Action* action, int tag, float delay) {
  // The tag has to be on the action itself, not just on the wait, so that the stop methods find it
  // once it is running.
  action->setTag(tag);
  if (delay == 0) {
    node->runAction(action);
    return;
  }
  // The new action is autoreleased and nothing else holds it during the wait. The reference
  // captured by the lambda keeps it alive until it starts, and lets it go if the wait is
  // cancelled.
  RefPtr<Action> kept(action);
  auto* wait = Sequence::create(DelayTime::create(delay), CallFunc::create([node, kept] { node->runAction(kept.get()); }));
  wait->setTag(InteractiveAnimation::kTagDelayedStart);
  node->runAction(wait);
}

// The tags count down as the types count up: type 0 gives 99998 and type 5 gives 99998 - 5 =
// 99993.
int tipTag(int type) { return InteractiveAnimation::kTagTip0 - type; }

}  // namespace

// ---------------------------------------------------------------- show

float InteractiveAnimation::show(Node* node, TQAniTypeShow type, float delay, float speed, float fadeTime,
                                 Callback start, Callback end) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return 0;
  // Targets are multiples of the saved scale, so a preset that interrupts another halfway still
  // ends at the right size instead of drifting.
  const float s = base->getSavedScale();
  FiniteTimeAction* action = nullptr;
  float duration = 0;
  switch (type) {
    // Shrinks to nothing and restores full opacity at once, waits, then grows to 1.1 times the
    // saved scale and settles back. With delay 1 and speed 2 this takes 1 + 2 * 0.3 = 1.6 seconds.
    case kTQAniTypeShowPopIn:
      action = Sequence::create(ScaleTo::create(0, 0), FadeIn::create(0), DelayTime::create(delay), call(start),
                                Show::create(), easeOut(ScaleTo::create(speed * 0.15f, s * 1.1f)),
                                easeOut(ScaleTo::create(speed * 0.15f, s)), call(end));
      duration = delay + speed * 0.3f;
      break;
    case kTQAniTypeShowFadeIn:
      action = Sequence::create(FadeOut::create(0), DelayTime::create(delay), call(start), Show::create(),
                                FadeIn::create(fadeTime * speed), call(end));
      duration = delay + fadeTime * speed;
      break;
    // The start callback runs before the wait here, while the other two presets run it after the
    // wait. The node stays transparent at 1.5 times its size until the wait is over.
    case kTQAniTypeShowShrinkIn:
      action = Sequence::create(ScaleTo::create(0, s * 1.5f), FadeOut::create(0), call(start), DelayTime::create(delay),
                                Show::create(),
                                Spawn::create(easeIn(ScaleTo::create(speed * 0.2f, s)), FadeIn::create(speed * 0.2f)),
                                call(end));
      duration = delay + speed * 0.2f;
      break;
    default:
      outsideContract("show", type);
      return 0;
  }
  // This comes after the switch, so an unknown type returns earlier and leaves a running show
  // untouched.
  node->stopActionByTag(kTagShow);
  action->setTag(kTagShow);
  node->runAction(action);
  return duration;
}

// The short variants use speed 1 and a fade time of 0.3, so a fade takes 0.3 seconds. The fade
// time has no effect on the other two types.
float InteractiveAnimation::showDelay(Node* node, TQAniTypeShow type, float delay) {
  return show(node, type, delay, 1, 0.3f, nullptr, nullptr);
}

float InteractiveAnimation::showWithStartFunc(Node* node, TQAniTypeShow type, Callback start) {
  return show(node, type, 0, 1, 0.3f, std::move(start), nullptr);
}

float InteractiveAnimation::showWithEndFunc(Node* node, TQAniTypeShow type, Callback end) {
  return show(node, type, 0, 1, 0.3f, nullptr, std::move(end));
}

// ---------------------------------------------------------------- hide

float InteractiveAnimation::hide(Node* node, TQAniTypeHide type, float delay, float speed, const Vec2& point,
                                 bool removeAfter, Callback start, Callback end) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return 0;
  const float s = base->getSavedScale();
  // Three of the four types last half the speed value. The pulse replaces this length with 0.3 of
  // it, and the returned total follows.
  const float h = speed * 0.5f;
  FiniteTimeAction* animation = nullptr;
  float length = h;
  switch (type) {
    case kTQAniTypeHideShrinkAway: {
      // Without a point the move targets the node's present position, so the node only shrinks.
      // The position is read now, not after the delay.
      const Vec2 to = point == kNoPoint ? node->getPosition() : point;
      animation = Spawn::create(ScaleTo::create(h, 0), MoveTo::create(h, to));
      break;
    }
    case kTQAniTypeHideFadeOut:
      animation = FadeOut::create(h);
      break;
    case kTQAniTypeHideGrowAndFade:
      animation = Spawn::create(easeOut(ScaleTo::create(h, s * 1.5f)), FadeOut::create(h));
      break;
    // The pulse changes neither opacity nor final scale. The node disappears only through the hide
    // step that follows.
    case kTQAniTypeHidePulse:
      animation = Sequence::create(easeOut(ScaleTo::create(speed * 0.15f, s * 1.1f)),
                                   easeOut(ScaleTo::create(speed * 0.15f, s)));
      length = speed * 0.3f;
      break;
    default:
      outsideContract("hide", type);
      return 0;
  }
  // The end callback runs before the node is hidden, so it still finds the node visible and, when
  // removal was asked for, still attached to its parent.
  std::vector<FiniteTimeAction*> steps{DelayTime::create(delay), call(start), animation, call(end), Hide::create()};
  // Removal has to be the last step, since the node may be destroyed by it.
  if (removeAfter) steps.push_back(RemoveSelf::create());
  node->stopActionByTag(kTagHide);
  Action* action = Sequence::create(steps);
  action->setTag(kTagHide);
  node->runAction(action);
  return delay + length;
}

// The one short variant that keeps the node in its parent, so it can be shown again. The others
// remove it.
float InteractiveAnimation::hideNotCleanUp(Node* node, TQAniTypeHide type) {
  return hide(node, type, 0, 1, kNoPoint, false, nullptr, nullptr);
}

float InteractiveAnimation::hideDelay(Node* node, TQAniTypeHide type, float delay) {
  return hide(node, type, delay, 1, kNoPoint, true, nullptr, nullptr);
}

float InteractiveAnimation::hideWithStartFunc(Node* node, TQAniTypeHide type, Callback start) {
  return hide(node, type, 0, 1, kNoPoint, true, std::move(start), nullptr);
}

float InteractiveAnimation::hideWithEndFunc(Node* node, TQAniTypeHide type, Callback end) {
  return hide(node, type, 0, 1, kNoPoint, true, nullptr, std::move(end));
}

// ---------------------------------------------------------------- tip

void InteractiveAnimation::tip(Node* node, TQAniTypeTip type, float delay, int count, bool forever, float interval,
                               float unit, Callback start, Callback end) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return;
  // Checking the range first guarantees that one of the cases below runs, and that an unknown type
  // does not stop the current tip.
  if (type < kTQAniTypeTipPulse || type > kTQAniTypeTipSwing) {
    outsideContract("tip", type);
    return;
  }
  // Ends an earlier tip of whatever type and restores what it changed, so that two tips never run
  // together and the new one starts from a node at rest.
  stopTip(node);
  // Zero or a negative count selects the default, 4 for shake and swing and 3 for the rest. It
  // also keeps the unsigned conversion below from turning a negative count into a huge one.
  if (count <= 0) count = (type == kTQAniTypeTipShake || type == kTQAniTypeTipSwing) ? 4 : 3;
  const unsigned times = static_cast<unsigned>(count);
  const float r = base->getSavedRotation();
  FiniteTimeAction* body = nullptr;
  switch (type) {
    // Uses the two saved axes separately, so a node stretched in one direction keeps its
    // proportions.
    case kTQAniTypeTipPulse: {
      const float sx = base->getSavedScaleX(), sy = base->getSavedScaleY();
      body = Repeat::create(Sequence::create(ScaleTo::create(unit * 0.15f, sx * 1.1f, sy * 1.1f),
                                             ScaleTo::create(unit * 0.15f, sx, sy)),
                            times);
      break;
    }
    // Starts and ends fully transparent, swinging between opacity 76 and 204 out of 255. With unit
    // 1 and 3 rounds it lasts 0.5 + 3 * 2 + 0.5 = 7 seconds.
    case kTQAniTypeTipGlow:
      body = Sequence::create(FadeOut::create(0), FadeTo::create(unit * 0.5f, 76),
                              Repeat::create(Sequence::create(FadeTo::create(unit, 204), FadeTo::create(unit, 76)), times),
                              FadeOut::create(unit * 0.5f));
      break;
    case kTQAniTypeTipImageBlink: {
      auto* sprite = dynamic_cast<ZKSprite*>(node);
      // Only a ZKSprite can swap its picture here. For another node nothing starts, though the
      // earlier tip has already been stopped.
      if (!sprite) return;
      body = Repeat::create(
          Sequence::create(DelayTime::create(unit * 0.5f),
                           CallFunc::create([sprite] { sprite->loadSpriteTextureAddSuffix("_", "blink", false); }),
                           DelayTime::create(unit * 0.5f),
                           CallFunc::create([sprite] { sprite->loadSpriteTextureRemoveSuffix("_", false); })),
          times);
      break;
    }
    // The counterpart of the glow for a node that is normally visible: it starts and ends at full
    // opacity.
    case kTQAniTypeTipFade:
      body = Sequence::create(FadeIn::create(0), FadeTo::create(unit * 0.5f, 204),
                              Repeat::create(Sequence::create(FadeTo::create(unit, 76), FadeTo::create(unit, 204)), times),
                              FadeIn::create(unit * 0.5f));
      break;
    // The angles are absolute, built from the saved rotation r, so the swings do not add up and
    // the last step returns to r. With unit 1 and 4 rounds it lasts 0.06 + 4 * 0.22 + 0.06 = 1
    // second.
    case kTQAniTypeTipShake:
      body = Sequence::create(RotateTo::create(unit * 0.06f, r + 8),
                              Repeat::create(Sequence::create(RotateTo::create(unit * 0.11f, r - 16),
                                                              RotateTo::create(unit * 0.11f, r + 16)),
                                             times),
                              RotateTo::create(unit * 0.06f, r));
      break;
    // Like the shake but slower and with each turn eased at both ends. With unit 1 and 4 rounds it
    // lasts 0.5 + 4 * 2 + 0.5 = 9 seconds.
    case kTQAniTypeTipSwing: {
      auto rotate = [](float t, float angle) { return EaseSineInOut::create(RotateTo::create(t, angle)); };
      body = Sequence::create(rotate(unit * 0.5f, r + 15),
                              Repeat::create(Sequence::create(rotate(unit, r - 30), rotate(unit, r + 30)), times),
                              rotate(unit * 0.5f, r));
      break;
    }
  }
  Action* action = nullptr;
  // An endless tip runs the start callback again in each round and pauses for the interval after
  // it. The end callback is never called, and an endless shake plays no sound.
  if (forever) {
    action = RepeatForever::create(Sequence::create(call(start), body, DelayTime::create(interval)));
  } else if (type == kTQAniTypeTipShake) {
    action = Sequence::create(playSound("Common:error"), call(start), body, call(end));
  } else {
    action = Sequence::create(call(start), body, call(end));
  }
  runTaggedAfter(node, action, tipTag(type), delay);
}

void InteractiveAnimation::tipDelay(Node* node, TQAniTypeTip type, float delay) {
  tip(node, type, delay, 0, false, 5, 1, nullptr, nullptr);
}

// Repeats until stopTip or another tip ends it, with 5 seconds of rest between rounds.
void InteractiveAnimation::tipRepeat(Node* node, TQAniTypeTip type) { tip(node, type, 0, 0, true, 5, 1, nullptr, nullptr); }

void InteractiveAnimation::tipWithFunc(Node* node, TQAniTypeTip type, Callback start) {
  tip(node, type, 0, 0, false, 5, 1, std::move(start), nullptr);
}

void InteractiveAnimation::stopTip(Node* node) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return;
  // A tip that is still waiting has not changed the node, so cancelling the wait needs no
  // restoring. A waiting idle is cancelled too, as it uses the same tag.
  node->stopActionByTag(kTagDelayedStart);
  for (int type = kTQAniTypeTipPulse; type <= kTQAniTypeTipSwing; ++type) {
    const int tag = tipTag(type);
    // A tip that has finished is no longer found under its tag. It needs no restoring either,
    // because its own last steps put the node at rest.
    if (!node->getActionByTag(tag)) continue;
    node->stopActionByTag(tag);
    switch (type) {
      case kTQAniTypeTipPulse:
        node->setScale(base->getSavedScaleX(), base->getSavedScaleY());
        break;
      case kTQAniTypeTipGlow:
        // Glow rests at transparent, so stopping it hides the node again. The fade tip below rests
        // at opaque.
        base->runActionFadeOut(0);
        break;
      case kTQAniTypeTipImageBlink:
        base->loadSpriteTextureRemoveSuffix("_", false);
        break;
      case kTQAniTypeTipFade:
        base->runActionFadeIn(0);
        break;
      default:  // shake, swing
        node->setRotation(base->getSavedRotation());
        break;
    }
    // One match is enough, because tip calls this method before it starts a new one.
    return;
  }
}

// ---------------------------------------------------------------- move

float InteractiveAnimation::move(Node* node, TQAniTypeMove type, const Vec2& target, float delay, float duration,
                                 const Vec2& offset, float speed, Callback start, Callback end) {
  if (!node) return 0;
  const Vec2 destination = target + offset;
  // Zero selects the type's own time, and speed scales either one: a default of 0.2 at speed 2
  // gives 0.4 seconds. The drop-in and the two back types do not use this and ignore the duration
  // argument.
  auto length = [&](float fallback) { return (duration == 0 ? fallback : duration) * speed; };
  FiniteTimeAction* action = nullptr;
  float total = 0;
  switch (type) {
    case kTQAniTypeMoveEased:
    case kTQAniTypeMoveEasedSlow:
    case kTQAniTypeMoveEasedMid: {
      const float t = length(type == kTQAniTypeMoveEased ? 0.2f : type == kTQAniTypeMoveEasedSlow ? 0.5f : 0.3f);
      action = Sequence::create(DelayTime::create(delay), call(start), easeInOut(MoveTo::create(t, destination)),
                                call(end));
      total = delay + t;
      break;
    }
    case kTQAniTypeMoveLinear: {
      const float t = length(0.1f);
      action = Sequence::create(DelayTime::create(delay), playSound("Common:sfx_02"), call(start),
                                MoveTo::create(t, destination), call(end));
      total = delay + t;
      break;
    }
    case kTQAniTypeMoveDropIn: {
      const float screenHeight = Director::getInstance()->getWinSize().height;
      // Placed at once, before the delay, so the node waits out of sight. With a screen 1000 high
      // and a node 100 high, y is 1000 + 50 + 10 = 1060, which leaves a centred node 10 above the
      // top edge.
      node->setPosition(destination.x, screenHeight + node->getBoundingBox().size.height / 2 + 10);
      action = Sequence::create(DelayTime::create(delay), call(start),
                                easeInOut(MoveTo::create(speed * 0.24f, destination + Vec2(0, -20))),
                                easeInOut(MoveBy::create(speed * 0.18f, Vec2(0, 30))),
                                easeInOut(MoveBy::create(speed * 0.13f, Vec2(0, -10))), call(end));
      total = delay + speed * 0.55f;
      break;
    }
    case kTQAniTypeMoveBackOut:
      action = Sequence::create(DelayTime::create(delay), call(start),
                                EaseBackOut::create(MoveTo::create(speed * 0.5f, destination)), call(end));
      total = delay + speed * 0.5f;
      break;
    case kTQAniTypeMoveBackIn:
      action = Sequence::create(DelayTime::create(delay), call(start),
                                EaseBackIn::create(MoveTo::create(speed * 0.5f, destination)), call(end));
      total = delay + speed * 0.5f;
      break;
    default:
      outsideContract("move", type);
      return 0;
  }
  // A move that was under way stops where it is, and the new one sets out from that position.
  node->stopActionByTag(kTagMove);
  action->setTag(kTagMove);
  node->runAction(action);
  return total;
}

float InteractiveAnimation::moveWithStartFunc(Node* node, TQAniTypeMove type, const Vec2& target, Callback start) {
  return move(node, type, target, 0, 0, Vec2(0, 0), 1, std::move(start), nullptr);
}

float InteractiveAnimation::moveWithEndFunc(Node* node, TQAniTypeMove type, const Vec2& target, Callback end) {
  return move(node, type, target, 0, 0, Vec2(0, 0), 1, nullptr, std::move(end));
}

// ---------------------------------------------------------------- idle

void InteractiveAnimation::idle(Node* node, TQAniTypeIdle type, float delay, float unit, Callback callback) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return;
  const float s = base->getSavedScale();
  FiniteTimeAction* round = nullptr;
  switch (type) {
    // One round takes 3 seconds at unit 1, swinging 5 percent above and below the saved scale.
    case kTQAniTypeIdleBreathe:
      round = Sequence::create(ScaleTo::create(unit * 1.5f, s * 1.05f), ScaleTo::create(unit * 1.5f, s * 0.95f),
                               call(callback));
      break;
    // Six steps of half a unit, 3 seconds a round at unit 1, stretch width and height by different
    // amounts. The last step leaves the node narrow and tall, and the next round carries on from
    // there without a jump.
    case kTQAniTypeIdleSquashStretch: {
      const float t = unit * 0.5f;
      round = Sequence::create(ScaleTo::create(t, s, s * 1.04f), ScaleTo::create(t, s * 1.04f, s * 0.99f),
                               ScaleTo::create(t, s * 1.05f, s * 0.95f), ScaleTo::create(t, s, s * 0.96f),
                               ScaleTo::create(t, s * 0.96f, s * 1.01f), ScaleTo::create(t, s * 0.95f, s * 1.05f),
                               call(callback));
      break;
    }
    default:
      outsideContract("idle", type);
      return;
  }
  // Called after the type check, so an unknown type leaves the running idle alone. It also clears
  // the shared waiting tag, so a tip still waiting to start is dropped.
  stopIdle(node);
  // The cast holds because both cases build a Sequence, which is an ActionInterval, the kind
  // RepeatForever needs.
  runTaggedAfter(node, RepeatForever::create(static_cast<ActionInterval*>(round)), kTagIdle, delay);
}

void InteractiveAnimation::idleWithFunc(Node* node, TQAniTypeIdle type, Callback callback) {
  idle(node, type, 0, 1, std::move(callback));
}

void InteractiveAnimation::idleDefault(Node* node, TQAniTypeIdle type) { idle(node, type, 0, 1, nullptr); }

void InteractiveAnimation::stopIdle(Node* node) {
  if (!ZKBase::convertToZKBase(node)) return;
  node->stopActionByTag(kTagDelayedStart);
  node->stopActionByTag(kTagIdle);
}

// ---------------------------------------------------------------- change

float InteractiveAnimation::change(Node* node, TQAniTypeChange type, float delay, float unit, Callback end) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  if (!base) return 0;
  // Scale factors for the four steps, with the type as the row number: row 0 is the squeeze, row 1
  // the bounce. A new type needs its own row and a place in the check below, which keeps the index
  // in range.
  static const float kSteps[2][4] = {{0.85f, 0.95f, 0.87f, 0.9f}, {1.05f, 0.95f, 1.03f, 1.0f}};
  if (type != kTQAniTypeChangeSqueeze && type != kTQAniTypeChangeBounce) {
    outsideContract("change", type);
    return 0;
  }
  node->stopActionByTag(kTagChange);
  // The squeeze works from the scale the node has now, and keeps 0.9 of it.
  if (type == kTQAniTypeChangeSqueeze) base->saveCurrentScale();
  // Has to be read after the save above. Squeezes therefore build on each other: a node at scale 1
  // ends at 0.9, and a second squeeze takes it to 0.81. The bounce ends at the saved scale itself.
  const float s = base->getSavedScale();
  const float* k = kSteps[type];
  Action* action = Sequence::create(DelayTime::create(delay), ScaleTo::create(unit * 0.15f, s * k[0]),
                                    ScaleTo::create(unit * 0.1f, s * k[1]), ScaleTo::create(unit * 0.07f, s * k[2]),
                                    ScaleTo::create(unit * 0.05f, s * k[3]), call(end));
  action->setTag(kTagChange);
  node->runAction(action);
  // The four steps add up to 0.15 + 0.1 + 0.07 + 0.05 = 0.37 units.
  return delay + unit * 0.37f;
}

float InteractiveAnimation::changeDefault(Node* node, TQAniTypeChange type) { return change(node, type, 0, 1, nullptr); }

float InteractiveAnimation::changeWithFunc(Node* node, TQAniTypeChange type, Callback end) {
  return change(node, type, 0, 1, std::move(end));
}

// ---------------------------------------------------------------- score

void InteractiveAnimation::score(Node* node, const Vec2& position, TQAniTypeScore type, const std::string& fontFile,
                                 const std::string& text, int count, Callback callback) {
  if (!node || type != kTQAniTypeScoreRise) return;
  // A count of zero or less adds nothing.
  for (int i = 0; i < count; ++i) {
    Label* label = Label::createWithBMFont(fontFile, text);
    if (!label) {
      log(LogPriority::Debug, "ZKUtils", "%s: %s", "score", ("font not loaded: " + fontFile).c_str());
      // Each label would use the same font, so the first failure ends the loop.
      return;
    }
    node->addChild(label, 999);
    label->setPosition(position);
    label->setScale(0.5f);
    // Hidden so that labels still waiting for their turn do not show at the start position.
    label->setVisible(false);
    // Label i waits i * 0.5 seconds and then lives for 0.1 + 0.5 + 0.5 = 1.1 seconds, so with a
    // count of 3 the last one goes after 2.1 seconds. The callback runs once for each label, right
    // after it has grown to full size.
    label->runAction(Sequence::create(DelayTime::create(i * 0.5f), Show::create(), ScaleTo::create(0.1f, 1),
                                      call(callback), MoveBy::create(0.5f, Vec2(0, 5)),
                                      Spawn::create(MoveBy::create(0.5f, Vec2(0, 80)), FadeOut::create(0.5f)),
                                      RemoveSelf::create()));
  }
}

// The label starts at the origin of the node's own space and moves along with the node.
void InteractiveAnimation::scoreWithFunc(Node* node, Callback callback) {
  score(node, Vec2(0, 0), kTQAniTypeScoreRise, "fonts/num.fnt", "+1", 1, std::move(callback));
}

void InteractiveAnimation::scoreDefault(Node* node) {
  score(node, Vec2(0, 0), kTQAniTypeScoreRise, "fonts/num.fnt", "+1", 1, nullptr);
}
