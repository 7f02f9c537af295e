#pragma once
// P0102: the popcorn machine, game 16, built only by P010 (no scene data). The pot slides in,
// the cover closes over it and the door shuts; then the blinking switch starts the heating:
// the needle turns one degree a frame, the machine shakes from 15 degrees, and past 200 the
// view zooms into the pot (2 s) and the scene replaces itself with the swiping scene P0104
// (0.4 s fade). No hint, no result: it never finishes the game itself.
//
// Layout "game/json/p010_popcorn_02.json" (shared with P0103): layers "pot" and "machine",
// sprites "pointer", "cover", "pot02" and "power" (the lamp, fetched as a sprite, and the
// switch, fetched as a button: one node), targets "bowlMoveInpos" and "potCoverPos", skeleton
// "doorAmn" ("aniOpen", "aniClose"). Lamp pictures "game/p010_popcorn/02/machine/power01.png"
// (off) and "power02.png" (on).
//
// Order: create (layout, nodes and records, door open, pot in) -> cover in -> door shut
// (switch touchable, lamp blinking) -> switch pressed -> heating (0.5 s later) -> shaking
// (15 degrees) -> zoom (200 degrees, once, 2 s) -> hand-over. A layout without one of its
// nodes gives no scene (logged). Main thread only.
#include "engine/base/Types.h"
#include "game/PBase.h"

namespace engine {
class Node;
}
class ZKButton;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;
class bowlConfig;
class machineConfig;

class P0102 : public PBase {
 public:
  static constexpr const char* kLayoutFile = "game/json/p010_popcorn_02.json";
  static constexpr const char* kPowerOffFile = "game/p010_popcorn/02/machine/power01.png";
  static constexpr const char* kPowerOnFile = "game/p010_popcorn/02/machine/power02.png";
  // The needle's turn (degrees) at which the shaking starts and at which the zoom starts.
  static constexpr float kShakeTurn = 15;
  static constexpr float kZoomTurn = 200;

  // The registry's entry under 16; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP0102; }
  bool init() override;
  void update(float dt) override;

  void objectMoveInScene(int kind);
  void openDoor();
  void closeDoor();
  void initTouch();
  bool onSwitchTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onSwitchWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onSwitchTouchEnded(engine::Node* node, ZKTouchEvent* event);
  void switchOnOrOffBegin();
  void switch3OnOrOffEnd();
  void bowlPosUpdate();
  void temperatureUpdate();
  void machineShakeBegin();
  // The zoom into the pot, the first call only; then the hand-over.
  void gameWillOver();
  void gotoNextGame();

  // --- State (tests and the play helper) ---
  bool isSwitchedOn() const { return switchedOn; }
  bool isFinishing() const { return finishing; }
  // The needle's rotation minus its saved rotation.
  float getNeedleTurn() const;
  ZKButton* getPowerSwitch() const { return powerSwitch; }
  ZKSprite* getPowerLamp() const { return powerLamp; }
  ZKLayer* getPot() const { return pot; }
  ZKLayer* getMachine() const { return machine; }
  ZKSprite* getCover() const { return cover; }
  ZKSkeletonAnimation* getDoor() const { return door; }
  bowlConfig* getBowlConfig() const;
  machineConfig* getMachineConfig() const;
  int getZoomCount() const { return zoomCount; }
  int getNextGameCount() const { return nextGameCount; }

 private:
  bool initGameElement();

  bool switchedOn = false;
  ZKLayer* pot = nullptr;
  ZKSprite* needle = nullptr;
  ZKSprite* powerLamp = nullptr;
  ZKSprite* cover = nullptr;
  ZKSprite* potOutline = nullptr;
  ZKButton* powerSwitch = nullptr;
  ZKLayer* machine = nullptr;
  bool finishing = false;

  ZKSkeletonAnimation* door = nullptr;
  int zoomCount = 0;
  int nextGameCount = 0;
};
