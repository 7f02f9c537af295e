#pragma once
// One hub game: the street it stands on and its hub game id.

struct GameInfo {
  int side = 1;    // 1 front street, 2 back street
  int gameId = 0;  // 1..15
};
