#pragma once
// P002: the roller coaster's car choice, scene 3 (hub game 2). The visitor being served and four
// others sit in five trucks at the station; the child picks one of six car styles on a board that
// slides down from the top, the trucks roll out and back in wearing it, and the next button sends
// the train to the ride (4). No stars, counters or stored keys here: the choice goes to the ride
// in GameManager::sceneParams ("carNo", "modelNoList").
//
// Layout "game/json/p002_roller_01.json": layer "truck" with sprites "truck1".."truck5" (each
// with "wheel1" and "wheel2"), layer "icon" with sprites "icon1".."icon6". Seat layout
// "game/json/p002_roller_02.json": node "truckBig" with one child per model name. Riders:
// "game/skeleton/npc/<model>/<model>sidesit" (skin "Empty"; "aniCart", "aniBreak", ...).
//
// Order: create (base, layout, next button, trucks, board, per-frame update) -> shown (the board
// slides down, the icons wake) -> a style pressed (trucks out and in) -> next (board up, trucks
// out; 0.7 s later the ride). A missing layout part or rider skeleton gives no scene (logged).
// Main thread only.
#include <string>
#include <vector>

#include "game/PBase.h"

namespace engine {
class Node;
}
class ZKLayer;
class ZKLayerJson;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P002 : public PBase {
 public:
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP002; }
  bool init() override;
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  void onNextButtonClick(engine::Node* node, ZKTouchEvent* event) override;

  // --- What the tests read (borrowed) ---
  int getCarNo() const { return carNo; }
  bool areIconsEnabled() const { return iconsEnabled; }
  const std::vector<int>& getModelNoList() const { return modelNoList; }
  const std::vector<ZKSkeletonAnimation*>& getRiders() const { return riders; }
  const std::vector<engine::Node*>& getAnchors() const { return anchors; }
  ZKLayer* getTruckLayer() const { return truckLayer; }
  ZKLayer* getIconLayer() const { return iconLayer; }

 protected:
  friend class PBase;
  P002() = default;

 private:
  bool initCars();
  bool initIcons();
  void showBoard();
  void hideBoard();
  void onIconClick(engine::Node* node);
  void changeCar();
  void carMoveIn();
  void carMoveBack();
  void carMoveOut();
  void gotoRide();
  void stopWheels();
  void onModelSkComplete(ZKSkeletonAnimation* rider);

  // --- State, in the scene's order ---
  ZKLayer* truckLayer = nullptr;
  std::vector<engine::Node*> wheels;  // "wheel1", "wheel2" of each truck
  int carNo = 0;
  ZKLayer* iconLayer = nullptr;
  bool iconsEnabled = false;
  std::vector<int> modelNoList;  // the served visitor first
  std::vector<engine::Node*> anchors;  // children of the trucks
  std::vector<ZKSkeletonAnimation*> riders;  // children of the truck layer
};
