#pragma once
// One visitor of the park hub. Records are copied whole between GameManager's plan,
// the hub's walking visitors and GameManager::currentPlayInfo.

// Where a visitor is in its small life.
enum PlayInfoStatus : int {
  kPlayInfoStatusNew = 0,         // arriving
  kPlayInfoStatusToTicket = 1,    // walking to the ticket booth
  kPlayInfoStatusTicketDone = 2,  // has its ticket
  kPlayInfoStatusWaiting = 3,     // waiting at its ride
  kPlayInfoStatusHappy = 4,       // finished its rides, leaving happy
  kPlayInfoStatusGone = 5,        // left; dropped by the next re-plan
};

struct PlayInfo {
  int modelNo = -1;     // 0 boy, 1 dragon, 2 alien, 3 primitive, 4 vampire, 5 wolf, 6 zombie; -1 none
  int index = 0;        // position in GameManager::playInfoList
  int side = 1;         // street of its hub game: 1 front, 2 back
  int gameId = 0;       // hub game id 1..15
  int status = kPlayInfoStatusNew;
  int playCount = 0;    // rides finished for it
  int prevGameId = -1;  // hub game of the ride it just finished; -1 none
  int prevSide = 1;     // street of that ride
};
