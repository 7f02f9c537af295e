/*
 * Plays the key-frame tracks of one older-generation layout animation as engine actions. The first
 * play turns every track into one tagged action, and later plays restart those same objects.
 * Stopping and the playing check work purely by tag on the target nodes, so they need no actions
 * to have been made.
 */
#include "framework/layout/ZKJsonAnimation.h"

#include "engine/actions/Actions.h"
#include "framework/layout/ZKLayerJson1x.h"

// Appends without clearing, so it relies on an empty action list and on tracks and keys being
// complete before the first play.
void ZKJsonAnimation::makeActions() {
  actions.reserve(tracks.size());
  std::vector<engine::FiniteTimeAction*> steps;
  for (const Track& track : tracks) {
    steps.clear();
    steps.reserve(track.keyCount);
    // A track owns a slice of the shared key list: firstKey 4 with keyCount 3 reads keys 4, 5 and
    // 6.
    for (size_t k = track.firstKey; k < track.firstKey + track.keyCount; ++k) {
      const Key& key = keys[k];
      // The four changes share one duration and run side by side, so the step lasts exactly that
      // long and the easing below bends them all alike.
      engine::ActionInterval* step = engine::Spawn::create(
          engine::MoveTo::create(key.duration, key.position), engine::RotateTo::create(key.duration, key.rotation),
          engine::ScaleTo::create(key.duration, key.scaleX, key.scaleY),
          engine::FadeTo::create(key.duration, key.opacity));
      steps.push_back(ZKLayerJson1x::easeOfTweenType(key.tweenType, step));
    }
    engine::Action* action = engine::Sequence::create(steps);
    if (loop) action = engine::RepeatForever::create(static_cast<engine::ActionInterval*>(action));
    action->setTag(track.tag);
    actions.emplace_back(action);
  }
}

void ZKJsonAnimation::playAnimation(bool stopAll) {
  // Equal sizes mean the actions exist already; an animation without tracks has nothing to make.
  if (actions.size() != tracks.size()) makeActions();
  for (size_t i = 0; i < tracks.size(); ++i) {
    engine::Node* target = tracks[i].target.get();
    engine::Action* action = actions[i].get();
    if (stopAll)
      target->stopAllActions();
    else
      target->stopActionByTag(tracks[i].tag);
    // The same action object runs every time: make sure it is not still running.
    target->stopAction(action);
    target->runAction(action);
  }
}

void ZKJsonAnimation::stopAnimation() {
  // Only the node lets go of the action; the retained list keeps it for the next play.
  for (const Track& track : tracks) track.target->stopActionByTag(track.tag);
}

bool ZKJsonAnimation::isAnimationPlaying() const {
  for (const Track& track : tracks)
    if (track.target->getActionByTag(track.tag)) return true;
  return false;
}
