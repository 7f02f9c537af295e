#pragma once
// ZKJsonAnimation: one named animation of an older-generation layout: per animated node one
// engine action (a sequence of key frames, repeated forever when the animation loops), played
// on its node by the action's tag. Owned by its layout. The nodes and actions are retained, so
// an animation never reaches a node that left the layout and was freed. Main thread only.
//
// The key frames' values are taken when the layout is built (positions from the parent's size
// then); the actions are made from them the first time the animation plays, since most
// animations of a layout never do.
#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

struct ZKJsonAnimation {
  struct Key {
    float duration = 0;     // seconds from the previous key
    engine::Vec2 position;  // in the target's parent space
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    uint8_t opacity = 255;
    int tweenType = 0;
  };
  struct Track {
    engine::RefPtr<engine::Node> target;
    int tag = 0;
    size_t firstKey = 0;  // in `keys`
    size_t keyCount = 0;  // never 0
  };

  std::vector<Track> tracks;
  // Every track's keys, track after track: one list for the animation rather than one per node.
  std::vector<Key> keys;
  float duration = 0;  // seconds
  bool loop = false;

  // Each target stops all its actions (`stopAll`) or only this animation's, then runs its
  // action again from the start.
  void playAnimation(bool stopAll);
  // Each target stops its action by the action's tag.
  void stopAnimation();
  // True when some target runs an action with its action's tag.
  bool isAnimationPlaying() const;

 private:
  void makeActions();
  std::vector<engine::RefPtr<engine::Action>> actions;  // parallel to the tracks once made
};
