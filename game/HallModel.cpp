/*
 * Maps positions, hub game ids and model numbers to names through fixed tables, and turns a route
 * of node names into timed walk steps. The caller supplies the function that finds each node's
 * coordinates, and the visitor's place in the list sets the walking speed. Two setters at the end
 * change a visitor's record inside GameManager.
 */
#include "game/HallModel.h"

#include <cmath>

#include "engine/base/Log.h"
#include "game/GameManager.h"

namespace {

// The position number is the index into this table, so its order must match ModelPos. Too few
// entries would leave null pointers, which posFromName must not compare with.
const char* const kPosNames[HallModel::kModelPosCount] = {
    "front_start",    "front_game01",  "front_game01_2", "front_game01_3", "front_game03",  "front_game03_1",
    "front_game05",   "front_game05_1", "front_game11",  "front_game11_1", "front_game12",  "front_game12_1",
    "front_game14",   "front_game14_1", "front_game15",  "front_game15_1", "front_point01", "front_point02",
    "front_toBack",   "front_end",      "back_start",    "back_game02",    "back_game02_1", "back_game04",
    "back_game04_1",  "back_game06",    "back_game06_1", "back_game08",    "back_game08_1", "back_game09",
    "back_game09_1",  "back_game10",    "back_game10_1", "back_game13",    "back_game13_1", "back_end"};

const char* const kModelNames[] = {"boy", "dragon", "alien", "primitive", "vampire", "wolf", "zombie"};
const char* const kModelSoundNames[] = {"Boy", "Dragon", "Alien", "Primitive", "Vampire", "Wolf", "Zombie"};
const float kSpeedFactors[] = {1.6f, 1.5f, 1.3f, 1.2f, 1.0f, 0.8f, 0.7f};

}  // namespace

std::string HallModel::posName(int pos) { return pos >= 0 && pos < kModelPosCount ? kPosNames[pos] : ""; }

int HallModel::posFromName(const std::string& name) {
  for (int i = 0; i < kModelPosCount; ++i)
    if (name == kPosNames[i]) return i;
  return -1;
}

HallModel::ModelPos HallModel::convertGameNoToPos(int hubGameId) {
  switch (hubGameId) {
    case 1: return front_game01;
    case 2: return back_game02;
    case 3: return front_game03;
    case 4: return back_game04;
    case 5: return front_game05;
    case 6: return back_game06;
    case 8: return back_game08;
    case 9: return back_game09;
    case 10: return back_game10;
    case 11: return front_game11;
    case 12: return front_game12;
    case 14: return front_game14;
    case 15: return front_game15;
    // Besides 13, this also catches 7 and any unknown id, so the result is always a usable
    // position.
    default: return back_game13;
  }
}

float HallModel::speedFactor(int listIndex) {
  if (listIndex < 0) listIndex = 0;
  if (listIndex > 6) listIndex = 6;
  return kSpeedFactors[listIndex];
}

std::string HallModel::modelName(int model) { return model >= 0 && model <= 6 ? kModelNames[model] : ""; }

std::string HallModel::modelSoundName(int model) { return model >= 0 && model <= 6 ? kModelSoundNames[model] : ""; }

// A route of n nodes gives n - 1 steps. One node without coordinates empties the whole result, so
// a caller never gets a partial walk.
std::vector<HallModel::WalkStep> HallModel::planWalk(const RoadRoute::Path& route, int listIndex,
                                                     const RoadRoute::PositionFn& positions) {
  std::vector<WalkStep> steps;
  if (route.size() < 2) return steps;
  const float speed = speedFactor(listIndex) * kBaseSpeed;
  for (std::size_t i = 0; i + 1 < route.size(); ++i) {
    engine::Vec2 p, q;
    if (!positions(route[i], &p) || !positions(route[i + 1], &q)) {
      engine::log(engine::LogPriority::Warn, "HallModel", "no layout node for the walk from %s to %s",
                  route[i].c_str(), route[i + 1].c_str());
      return {};
    }
    WalkStep step;
    step.from = route[i];
    step.to = route[i + 1];
    // 1 means walking towards smaller x; equal x counts as -1.
    step.facing = p.x > q.x ? 1 : -1;
    if (step.from == "front_toBack" && step.to == "back_start") {
      step.kind = WalkStep::kToBackStreet;
      // Changing streets takes a fixed time, whatever the distance between the two nodes.
      step.duration = kCrossingWaitBefore + kCrossingWaitAfter;
    } else if (step.from == "back_start" && step.to == "front_toBack") {
      step.kind = WalkStep::kToFrontStreet;
      step.duration = kCrossingWaitBefore + kCrossingWaitAfter;
    } else {
      // From (0, 0) to (300, 400) is 500 units; list index 4 has factor 1.0, so the step lasts 500
      // / kBaseSpeed.
      step.duration = std::hypot(q.x - p.x, q.y - p.y) / speed;
    }
    steps.push_back(std::move(step));
  }
  return steps;
}

// For a model not in the list the write lands in GameManager's fallback record and no visitor
// changes. currentPlayInfo is not updated here.
PlayInfo& HallModel::setListedStatus(int model, int status) {
  PlayInfo& listed = GameManager::getInstance()->getPlayInfoByModelNo(model);
  listed.status = status;
  return listed;
}

PlayInfo& HallModel::setListedPrevGame(int model, int prevGameId) {
  PlayInfo& listed = GameManager::getInstance()->getPlayInfoByModelNo(model);
  listed.prevGameId = prevGameId;
  return listed;
}
