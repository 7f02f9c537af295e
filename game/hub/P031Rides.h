#pragma once
// The hub's rules for its rides and new visitors, apart from the scene: whether a ride tap
// counts, which waiting visitor a ride serves and when new visitors set off for the booth.
// Main thread only.
#include <cstddef>

class P031Rides {
 public:
  // Game number of hub game 1..15; -1 for any other id.
  static int gameNumberOf(int hubGameId);
  // True when hub game `hubGameId` stands on the street in view; false for unknown ids.
  static bool isOnShownStreet(int hubGameId, bool frontShown);
  // A tap on ride `rideTag` counts only inside its "clickbox" slot, while its "aniClick"
  // is not playing, and when its hub game is on the street in view.
  static bool acceptsTap(int rideTag, bool frontShown, bool playingClick, bool insideClickBox);
  // Puts the last visitor waiting at the ride (in list order) into
  // GameManager::currentPlayInfo (model -1 when none waits) and returns the game number
  // to open (-1 for an unknown ride, which then changes nothing).
  static int serveRide(int hubGameId);
  // Seconds before new visitors set off for the ticket booth: none while fewer than four
  // visitors are planned, else 2.
  static float ticketDelay(std::size_t visitorCount);
  // One debug line as hub game `hubGameId` opens its game `number`, by a ride tap or a tap on
  // its waiting visitor: the visitor served and the plan, for a run's log.
  static void logPlan(int hubGameId, int number);
};
