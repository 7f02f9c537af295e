#pragma once
// TrainDirection: the toy train's heading on its tile map, 1 to 12: 1 up, 4 left,
// 7 down, 10 right; the others are headings inside curves. Their candidate tiles are listed
// in TiledMapHelper::getNextMoveAbleTile. Any other value has no candidates.
enum TrainDirection : int {
  kTrainDirectionNone = 0,
  kTrainDirectionUp = 1,
  kTrainDirection2 = 2,
  kTrainDirection3 = 3,
  kTrainDirectionLeft = 4,
  kTrainDirection5 = 5,
  kTrainDirection6 = 6,
  kTrainDirectionDown = 7,
  kTrainDirection8 = 8,
  kTrainDirection9 = 9,
  kTrainDirectionRight = 10,
  kTrainDirection11 = 11,
  kTrainDirection12 = 12,
};
