#pragma once
// InteractiveAnimation: the preset animations every screen runs on its parts (appear,
// disappear, draw attention, move, breathe, squash, rising "+1"). Each family runs as one
// engine action under a fixed tag on the node itself, so starting a preset replaces the
// running preset of its family and leaves the others alone. Scales and rotations return to
// the node's saved values (ZKBase::getSavedScale...), not its current ones.
//
// The node must carry ZKBase for show, hide, tip, idle, change and the stops (anything else,
// null included, does nothing and returns 0); move and score take any node. Callbacks run
// inside the node's action: they may stop actions and remove nodes, the node included.
// Empty callbacks do nothing. Durations are seconds; returned values are the total
// duration of the action started. Types outside a family's table do nothing (one log line)
// and return 0. Main thread only.
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

enum TQAniTypeShow : int {
  kTQAniTypeShowPopIn = 0,
  kTQAniTypeShowFadeIn = 1,
  kTQAniTypeShowShrinkIn = 2,
};

enum TQAniTypeHide : int {
  kTQAniTypeHideShrinkAway = 0,
  kTQAniTypeHideFadeOut = 1,
  kTQAniTypeHideGrowAndFade = 2,
  kTQAniTypeHidePulse = 3,
};

enum TQAniTypeTip : int {
  kTQAniTypeTipPulse = 0,
  kTQAniTypeTipGlow = 1,
  kTQAniTypeTipImageBlink = 2,
  kTQAniTypeTipFade = 3,
  kTQAniTypeTipShake = 4,
  kTQAniTypeTipSwing = 5,
};

enum TQAniTypeMove : int {
  kTQAniTypeMoveEased = 0,      // 0.2 s
  kTQAniTypeMoveEasedSlow = 1,  // 0.5 s
  kTQAniTypeMoveLinear = 2,     // 0.1 s, with "Common:sfx_02"
  kTQAniTypeMoveEasedMid = 3,   // 0.3 s
  kTQAniTypeMoveDropIn = 4,     // from above the screen, with a bounce
  kTQAniTypeMoveBackOut = 5,
  kTQAniTypeMoveBackIn = 6,
};

enum TQAniTypeIdle : int {
  kTQAniTypeIdleBreathe = 0,
  kTQAniTypeIdleSquashStretch = 1,
};

enum TQAniTypeChange : int {
  kTQAniTypeChangeSqueeze = 0,
  kTQAniTypeChangeBounce = 1,
};

enum TQAniTypeScore : int {
  kTQAniTypeScoreRise = 0,
};

class InteractiveAnimation {
 public:
  using Callback = std::function<void()>;

  // Action tags, one per family (one per type for the tips).
  static constexpr int kTagChange = 99989;
  static constexpr int kTagMove = 99990;
  static constexpr int kTagHide = 99991;
  static constexpr int kTagShow = 99992;
  static constexpr int kTagTip5 = 99993;
  static constexpr int kTagTip4 = 99994;
  static constexpr int kTagTip3 = 99995;
  static constexpr int kTagTip2 = 99996;
  static constexpr int kTagTip1 = 99997;
  static constexpr int kTagTip0 = 99998;
  static constexpr int kTagIdle = 99999;
  // The delayed start of an idle or a tip (shared: either stop cancels both).
  static constexpr int kTagDelayedStart = 100000;
  // (-9999, -9999): "no point" for hide.
  static const engine::Vec2 kNoPoint;

  InteractiveAnimation() = delete;

  // --- Show (tag 99992) ---
  static float show(engine::Node* node, TQAniTypeShow type, float delay, float speed, float fadeTime, Callback start,
                    Callback end);
  static float showDelay(engine::Node* node, TQAniTypeShow type, float delay);
  static float showWithStartFunc(engine::Node* node, TQAniTypeShow type, Callback start);
  static float showWithEndFunc(engine::Node* node, TQAniTypeShow type, Callback end);

  // --- Hide (tag 99991): wait, start, animation, end, hide, and remove when asked ---
  static float hide(engine::Node* node, TQAniTypeHide type, float delay, float speed, const engine::Vec2& point,
                    bool removeAfter, Callback start, Callback end);
  static float hideNotCleanUp(engine::Node* node, TQAniTypeHide type);
  static float hideDelay(engine::Node* node, TQAniTypeHide type, float delay);
  static float hideWithStartFunc(engine::Node* node, TQAniTypeHide type, Callback start);
  static float hideWithEndFunc(engine::Node* node, TQAniTypeHide type, Callback end);

  // --- Tip (tags 99993..99998; a delay runs under 100000). count 0: the type's default ---
  static void tip(engine::Node* node, TQAniTypeTip type, float delay, int count, bool forever, float interval,
                  float unit, Callback start, Callback end);
  static void tipDelay(engine::Node* node, TQAniTypeTip type, float delay);
  static void tipRepeat(engine::Node* node, TQAniTypeTip type);
  static void tipWithFunc(engine::Node* node, TQAniTypeTip type, Callback start);
  // Stops the waiting or running tip and puts the node back as that tip needs.
  static void stopTip(engine::Node* node);

  // --- Move (tag 99990); any node. Destination = target + offset; duration 0: the default ---
  static float move(engine::Node* node, TQAniTypeMove type, const engine::Vec2& target, float delay, float duration,
                    const engine::Vec2& offset, float speed, Callback start = nullptr, Callback end = nullptr);
  static float moveWithStartFunc(engine::Node* node, TQAniTypeMove type, const engine::Vec2& target, Callback start);
  static float moveWithEndFunc(engine::Node* node, TQAniTypeMove type, const engine::Vec2& target, Callback end);

  // --- Idle (tag 99999, endless; a delay runs under 100000). The callback ends every round ---
  static void idle(engine::Node* node, TQAniTypeIdle type, float delay = 0, float unit = 1, Callback callback = nullptr);
  static void idleWithFunc(engine::Node* node, TQAniTypeIdle type, Callback callback);
  static void idleDefault(engine::Node* node, TQAniTypeIdle type);
  // Stops the waiting or running idle; the scale stays where it is.
  static void stopIdle(engine::Node* node);

  // --- Change (tag 99989) ---
  static float change(engine::Node* node, TQAniTypeChange type, float delay = 0, float unit = 1,
                      Callback end = nullptr);
  static float changeDefault(engine::Node* node, TQAniTypeChange type);
  static float changeWithFunc(engine::Node* node, TQAniTypeChange type, Callback end);

  // --- Score: `count` rising bitmap-font labels added to `node` (any node) at z 999, each
  // removing itself. Only type 0 draws. A font that cannot be loaded adds nothing. ---
  static void score(engine::Node* node, const engine::Vec2& position, TQAniTypeScore type,
                    const std::string& fontFile, const std::string& text, int count, Callback callback = nullptr);
  static void scoreWithFunc(engine::Node* node, Callback callback);
  static void scoreDefault(engine::Node* node);
};
