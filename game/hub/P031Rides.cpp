/*
 * Answers the hub's questions about its rides from a fixed number table and the data held in
 * GameManager. A tap is weighed against the click animation, the click box and the street in view;
 * serveRide then turns the ride into a game number and leaves the served visitor in
 * currentPlayInfo. logPlan reads that entry, so a line logged earlier would show the previous
 * visitor.
 */
#include "game/hub/P031Rides.h"

#include <string>

#include "engine/base/OperationLog.h"
#include "game/GameManager.h"

int P031Rides::gameNumberOf(int hubGameId) {
  // The index is the hub id minus one: id 3 gives 5 and id 15 gives 23. A longer table needs the
  // bound 15 raised too.
  static const int kNumbers[] = {1, 3, 5, 6, 8, 11, 12, 13, 14, 15, 19, 20, 21, 22, 23};
  return hubGameId >= 1 && hubGameId <= 15 ? kNumbers[hubGameId - 1] : -1;
}

bool P031Rides::isOnShownStreet(int hubGameId, bool frontShown) {
  auto& games = GameManager::getInstance()->gameInfoMap;
  auto it = games.find(hubGameId);
  if (it == games.end()) return false;
  return frontShown ? it->second.side == 1 : it->second.side == 2;
}

bool P031Rides::acceptsTap(int rideTag, bool frontShown, bool playingClick, bool insideClickBox) {
  if (playingClick || !insideClickBox) return false;
  return isOnShownStreet(rideTag, frontShown);
}

int P031Rides::serveRide(int hubGameId) {
  int number = gameNumberOf(hubGameId);
  if (number < 0) return -1;
  GameManager* gm = GameManager::getInstance();
  // Reset first, so that an earlier ride's visitor is not carried over when nobody waits here.
  // Only the model number is cleared; the other fields keep their old values.
  gm->currentPlayInfo.modelNo = -1;
  for (const PlayInfo& visitor : gm->playInfoList)
    if (visitor.status == kPlayInfoStatusWaiting && visitor.gameId == hubGameId) gm->currentPlayInfo = visitor;
  return number;
}

float P031Rides::ticketDelay(std::size_t visitorCount) { return visitorCount < 4 ? 0.0f : 2.0f; }

void P031Rides::logPlan(int hubGameId, int number) {
  static constexpr engine::OperationLog logLine("ZKUtils", "P031");
  const GameManager* manager = GameManager::getInstance();
  std::string line = "ride " + std::to_string(hubGameId) + " opens game " + std::to_string(number) + " for model " +
                     std::to_string(manager->currentPlayInfo.modelNo) + "; visitors (model:game:status)";
  for (const PlayInfo& visitor : manager->playInfoList)
    line += " " + std::to_string(visitor.modelNo) + ":" + std::to_string(visitor.gameId) + ":" +
            std::to_string(visitor.status);
  logLine(line);
}
