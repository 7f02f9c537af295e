#pragma once
// CarouselChoice: what the three carousel scenes hand on to each other through the scene data:
// the pictures chosen for the base, the cylinder and the dome (1-based picture numbers, 0 for
// none yet) and who sits on which horse (horse number 1 to 6 -> visitor name).
//
// Ownership: a reference-counted record. handOn gives the scene switch one reference of its
// own; the next scene's adopt takes that reference over, so the record lives exactly as long
// as a scene holds it, and a switch that is refused gives it back (see handTo).
// Main thread only.
#include <map>
#include <string>

#include "engine/base/Ref.h"

class CarouselChoice : public engine::Ref {
 public:
  int base = 0;
  int cylinder = 0;
  int dome = 0;
  std::map<int, std::string> riders;

  // A new record (one reference, owned by the caller's RefPtr once assigned and released).
  static engine::RefPtr<CarouselChoice> make(int base, int cylinder, int dome);
  // The scene data as a record, taking over the switch's reference; without data a new
  // record {fallback, fallback, fallback, no riders}.
  static engine::RefPtr<CarouselChoice> adopt(void* sceneData, int fallback);
  // Switches to `number` with the record as its scene data. False (the reference given
  // back) when the switch is refused.
  static bool handTo(int number, CarouselChoice* record);

 private:
  CarouselChoice() = default;
};
