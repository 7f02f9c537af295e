#include "minigames/rides/carousel/CarouselChoice.h"

#include "game/Loading.h"

engine::RefPtr<CarouselChoice> CarouselChoice::make(int base, int cylinder, int dome) {
  auto* record = new CarouselChoice();
  record->base = base;
  record->cylinder = cylinder;
  record->dome = dome;
  engine::RefPtr<CarouselChoice> held(record);
  record->release();  // the RefPtr holds the only reference now
  return held;
}

engine::RefPtr<CarouselChoice> CarouselChoice::adopt(void* sceneData, int fallback) {
  if (!sceneData) return make(fallback, fallback, fallback);
  auto* record = static_cast<CarouselChoice*>(sceneData);
  engine::RefPtr<CarouselChoice> held(record);
  record->release();  // the switch's reference, taken over
  return held;
}

bool CarouselChoice::handTo(int number, CarouselChoice* record) {
  if (!record) return Loading::gotoScene(number, nullptr) != nullptr;
  record->retain();  // the switch's reference, until the next scene adopts it
  if (Loading::gotoScene(number, record)) return true;
  record->release();
  return false;
}
