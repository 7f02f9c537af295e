#pragma once
// HallModel: one visitor walking in the park hub. This part holds what the walking node
// relies on and what can be decided without a scene: the named road positions, the rides'
// positions, walking speeds, the step-by-step plan of a walk and the visitor's status writes.
// Main thread only.
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/PlayInfo.h"
#include "game/RoadRoute.h"

class HallModel {
 public:
  // The named positions of the hub's road graph; each is a node of the hub layout.
  enum ModelPos : int {
    front_start = 0, front_game01, front_game01_2, front_game01_3, front_game03, front_game03_1, front_game05,
    front_game05_1, front_game11, front_game11_1, front_game12, front_game12_1, front_game14, front_game14_1,
    front_game15, front_game15_1, front_point01, front_point02, front_toBack, front_end, back_start, back_game02,
    back_game02_1, back_game04, back_game04_1, back_game06, back_game06_1, back_game08, back_game08_1, back_game09,
    back_game09_1, back_game10, back_game10_1, back_game13, back_game13_1, back_end,
    kModelPosCount
  };
  enum ModelStatus : int { kModelStatusIdle = 0, kModelStatusWalking = 1 };

  // Design units per second of speed factor 1.
  static constexpr float kBaseSpeed = 150.0f;
  // The street change halfway along the crossing link.
  static constexpr float kCrossingWaitBefore = 0.1f;
  static constexpr float kCrossingWaitAfter = 1.3f;

  // "front_start" .. "back_end"; empty for a number outside 0..35.
  static std::string posName(int pos);
  // The first position of that name; -1 for a road point that is not a named position.
  static int posFromName(const std::string& name);
  // The position where the visitors of a hub game wait.
  static ModelPos convertGameNoToPos(int hubGameId);
  // Walking speed factor by the visitor's list index (0..6; the slowest beyond).
  static float speedFactor(int listIndex);
  // "boy".."zombie" (skeleton folders) and "Boy".."Zombie" (sound groups); empty outside 0..6.
  static std::string modelName(int model);
  static std::string modelSoundName(int model);

  // One step of a walk from `from` to `to` (road point names).
  struct WalkStep {
    enum Kind { kMove, kToBackStreet, kToFrontStreet } kind = kMove;
    std::string from, to;
    int facing = -1;        // 1 when `from` lies right of `to`
    float duration = 0.0f;  // move time, or the two crossing waits together
  };
  // The walk along `route` at the speed of list index `listIndex`; empty for fewer than two
  // points or when a point has no position (logged).
  static std::vector<WalkStep> planWalk(const RoadRoute::Path& route, int listIndex,
                                        const RoadRoute::PositionFn& positions);

  // Writes a status into the planned visitor of `model` and returns that record (borrowed,
  // valid until the plan changes). Looked up by model: hub game ids repeat within a plan.
  static PlayInfo& setListedStatus(int model, int status);
  static PlayInfo& setListedPrevGame(int model, int prevGameId);
};
