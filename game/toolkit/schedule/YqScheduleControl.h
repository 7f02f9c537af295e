#pragma once
// YqScheduleControl: the record of one timed cycle of the phase scheduler, a
// plain record the caller fills and the scheduler reads and writes. A cycle runs phase 1,
// phase 2, phase 3 and a last stretch (phase 4), measured from startTime on the manager's
// clock; the node moves by (velocityX, velocityY) pixels on every frame meanwhile. Copying a
// record copies its six functions. The node is retained while a record holds it.
#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

struct YqScheduleControl {
  using NodeCallback = std::function<void(engine::Node*)>;
  using IdCallback = std::function<void(int)>;

  int id = 0;                 // handed to the id callbacks; found by getScheduleByID
  bool ended = false;         // while true the schedule is skipped entirely
  bool phase1Done = false;    // set when phase 1 ends; cleared at each cycle's end
  bool phase2Done = false;    // set when phase 2 ends; cleared at each cycle's end
  bool phase3Done = false;    // set by callers to halt the node; cleared at each cycle's end
  float startTime = 0;        // seconds of the manager's clock: the current cycle's start
  float velocityX = 0;        // pixels added to the node's x on every frame
  float velocityY = 0;        // pixels added to the node's y on every frame
  float phase1Time = 0;       // set to 0 when phase 1 ends: later cycles have none
  float phase4Time = 0;       // the last stretch, after phase 3
  float phase2Time = 0;
  float phase3Time = 0;
  engine::RefPtr<engine::Node> node;  // moved and handed to the node callbacks; may be null
  int userValue = 0;          // the caller's; never read
  NodeCallback onPhase1;
  NodeCallback onPhase2;
  NodeCallback onPhase3;      // on every frame after phase 3 until phase3Done or the cycle ends
  NodeCallback onCycleEnd;
  IdCallback onPhase2Id;      // only when onPhase2 is empty
  IdCallback onCycleEndId;    // only when onCycleEnd is empty
};
