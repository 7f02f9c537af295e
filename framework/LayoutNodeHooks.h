#pragma once
// How the layout readers make and set up the node kinds whose classes live in other modules:
// skeleton nodes and scroll layers. Each module installs its hooks once, on the main thread,
// before the first layout naming its kind is loaded (a layout loaded earlier skips such nodes
// with one log line per node). Tests may install stand-ins and must restore what they found.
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
  struct ScrollLayer {
    // A new initialised scroll layer (a ZKLayer), autoreleased.
    std::function<engine::Node*(bool horizontal)> create;
    std::function<void(engine::Node* scroll, bool pageMode)> setPageMode;
    // Keeps the layout background (tag 32020 in the protected node) still while scrolling.
    std::function<void(engine::Node* scroll)> lockLayerJsonBackground;
    // Hands the layer its sub-nodes once it sits in its parent, with its clip flag.
    std::function<void(engine::Node* scroll, bool clip)> initWithSubNodes;
  };

  Skeleton skeleton;
  ScrollLayer scrollLayer;

  // The process-wide hooks (main thread only).
  static LayoutNodeHooks& get();
};
