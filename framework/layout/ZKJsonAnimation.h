#pragma once
// ZKJsonAnimation: one named animation of an older-generation layout: per animated node one
// engine action (a sequence of key frames, repeated forever when the animation loops), played
// on its node by the action's tag. Owned by its layout. The nodes and actions are retained, so
// an animation never reaches a node that left the layout and was freed. Main thread only.
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

struct ZKJsonAnimation {
  std::vector<engine::RefPtr<engine::Node>> targets;
  std::vector<engine::RefPtr<engine::Action>> actions;  // parallel to the targets
  float duration = 0;  // seconds
  bool loop = false;

  // Each target stops all its actions (`stopAll`) or only this animation's, then runs its
  // action again from the start.
  void playAnimation(bool stopAll);
  // Each target stops its action by the action's tag.
  void stopAnimation();
  // True when some target runs an action with its action's tag.
  bool isAnimationPlaying() const;
};
