#pragma once
// How the layout readers make and set up skeleton nodes. The hooks start out filled with the
// framework's skeleton node (ZKSkeletonAnimation::installLayoutHooks); with them emptied, each
// skeleton is skipped with one log line. Tests may install stand-ins and must restore what
// they found.
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

struct LayoutNodeHooks {
  struct Skeleton {
    // The skeleton node of a JSON and atlas pair, made from the shared data cache (loading
    // the pair through it when absent); autoreleased, or null when the pair cannot be loaded.
    std::function<engine::Node*(const std::string& jsonFile, const std::string& atlasFile)> create;
    std::function<void(engine::Node* skeleton, const std::string& skin)> setSkin;
    // Plays on track 0.
    std::function<void(engine::Node* skeleton, const std::string& animation, bool loop)> playAnimation;
    std::function<void(engine::Node* skeleton, const engine::Size& size)> setTouchAbleSize;
  };
  Skeleton skeleton;

  // The process-wide hooks (main thread only).
  static LayoutNodeHooks& get();
};
