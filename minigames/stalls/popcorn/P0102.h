#pragma once
// P0102: the popcorn machine, game 16, built only by P010. The pot slides in, the cover
// closes over it and the door shuts; the blinking switch then starts the heating: the needle
// turns one degree a frame, the machine shakes from 15 degrees, and past 200 the view zooms
// into the pot (2 s) and the scene replaces itself with the swiping scene P0104 (0.4 s fade).
//
// Layout "game/json/p010_popcorn_02.json" (shared with P0103): "pot", "pointer", "power"
// (the lamp sprite and the switch button at once), "cover", "pot02", "machine",
// "bowlMoveInpos", "potCoverPos", "doorAmn".
//
// Order: create -> pot in -> cover in -> door shut (switch touchable) -> heating -> zoom
// (once) -> hand-over. Main thread only.
#include "game/PBase.h"

class ZKSprite;

class P0102 : public PBase {
 public:
  static constexpr float kDoorCloseSeconds = 0.5f;
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP0102; }
  bool init() override;
  void update(float dt) override;

  bool onSwitchTouchAbe();
  void temperatureUpdate();
  void gameWillOver();
  void gotoNextGame();

  // --- State (tests) ---
  bool isSwitchTouchable() const { return switchTouchable; }
  bool isSwitchedOn() const { return switchedOn; }
  bool isShaking() const { return shaking; }
  bool isFinishing() const { return finishing; }
  int getZoomCount() const { return zoomCount; }
  float getNeedleTurn() const;
  ZKSprite* getSwitch() const { return power; }

 private:
  void closeDoor();
  void blink();

  engine::Node* pot = nullptr;
  ZKSprite* needle = nullptr;
  ZKSprite* power = nullptr;  // lamp and switch: a button is a sprite
  engine::Node* cover = nullptr;
  engine::Node* machine = nullptr;
  float needleSaved = 0;
  bool switchTouchable = false;
  bool switchPressed = false;
  bool switchedOn = false;
  bool shaking = false;
  bool finishing = false;
  int zoomCount = 0;
};
