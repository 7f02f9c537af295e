#pragma once
// P007: the cleaning machine, game 12. A walled room seen from above with a machine and
// rubbish. While no finger is down the machine turns on the spot; while one is down it drives
// straight ahead, sucks in the rubbish in front of it (three rays and a polygon mark pieces,
// marked pieces are pulled in and taken within 50 px) and drains an energy bar. A clean room
// opens its exit doors; driving into the door zone carries the machine out and the next room
// slides in from above. The course ends when the last room is left or after 120 s of play:
// more than 12 pieces three stars, more than 9 two, else one ("p007_1" the pieces, "time" the
// seconds played).
//
// Files: the course "game/p007_clean/p007Gm.plist" (Mc_MaxSpeed, Mc_AccSpeed, Mc_RSpeed,
// Gate_Num, Good_Speed, Gate_Pass "a-b,c-d,..." one item per gate), the gate files
// "game/p007_clean/p007Config<N>.plist" (ObstacleR_Num, ObstacleC_Num, Rubish_Num, Gate_ID,
// Scene), the layout "game/json/p007_clean.json" and the shapes "game/box2d/p007clean1.plist"
// and "game/box2d/p007clean2.plist" ("cleaner", "rubbish_01".."rubbish_11").
//
// Course errors are caught where they would have left the machine without a body or asked
// for a candidate of an empty list: a first gate whose Gate_ID is not 1, a later one with
// Gate_ID 1, an empty or reversed Gate_Pass item, a missing file or node. Each gives one log
// line; at creation there is no scene (the loading screen goes back to the hub), during play
// the scene goes back to the hub.
//
// Order: create (course, first gate, layout, world, room, intro) -> shown (touches, bodies on)
// -> intro -> tutorial -> play (per frame: drive, camera, step, rays, suction, change of room,
// pointers, overlay, exit, energy, motor fade, dust, clock) -> end once. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/PBase.h"
#include "game/toolkit/PoppyUnits.h"
#include "game/toolkit/YqPolygon.h"

namespace engine {
class DrawNode;
class Label;
class Node;
class ParticleSystemQuad;
class ProgressTimer;
}  // namespace engine
class Box2dP007;
class ZKLayer;
class ZKSprite;
class ZKTouchEvent;

class P007 : public PBase, public b2RayCastCallback {
 public:
  static constexpr float kPlaySeconds = 120.0f;
  static constexpr float kTakeDistance = 50.0f;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  // Stars for a count of pieces taken.
  static int starsFor(int taken) { return taken > 12 ? 3 : taken > 9 ? 2 : 1; }
  // "a-b,c-d": one list per item, a..b ascending (a == b gives a twice; b < a none).
  static std::vector<std::vector<int>> stringConvertArray(const std::string& text);

  ~P007() override;

  GameNumber getGameNumber() override { return kGameNumberP007; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void update(float dt) override;

  virtual void dropGoods(const std::vector<ZKSprite*>& sprites, std::function<void()> callback,
                         const engine::Vec2& target, float delay);
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override;

  // --- configuration ---
  bool readFromConfig();
  bool readNextConfig();
  // --- building ---
  bool initGameElement();
  void changeSceneBackground();
  bool changeGateLayer();
  void initScenePos();
  void initMaxBoudary();
  void initProgress();
  void updateProgress(float dt);
  void initPointerList();
  void updatePointerListPos();
  void initTouch();
  bool onSceneTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onSceneWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onSceneTouchEnded(engine::Node* node, ZKTouchEvent* event);
  void changeMcSwitch(bool on);
  // --- intro and tutorial ---
  void gameInstructor();
  void instructorBegin();
  void instructorEnd();
  void updateInstructor();
  void instructorHandle(int kind);
  void hintFadeIn();
  void hintFadeOut();
  void playTip();
  void initInstructor() {}
  void setGoodNumLabel() {}
  void updateDoor() {}
  void gameGateTip() {}
  // --- clock, sound, doors, exit, rooms, map, end ---
  void updateCountGameTime(float dt);
  void setCountTime();
  void soundFadeOut(float dt);
  void setDoorPos();
  void openDoor(int entrance);
  void closeDoor();
  void updateGameIsOver();
  void gameOverMcOutScene();
  void goToNextGame();
  bool createNextElement();
  void changeSceneUpdate(float dt);
  void swapCurNext();
  void removeLastElement();
  void gameGateMap();
  bool isGoodPutOk() const;
  void endGame();
  // --- physics, driving, suction ---
  bool initBox2d();
  void createBox2dBoundary();
  void createBox2dObstacleR();
  void createBox2dObstacleC();
  bool createBox2dMachine();
  bool createBox2dGood();
  void removeLastBodyElement();
  void resetBodyPos();
  void resumeBodyActive(bool on);
  void LogicalMcVeloty(float dt);
  void cameraUpdate(float dt);
  void sceneUpdate(float dt);
  void box2dUpdate(float dt);
  void sectorPointUpdate();
  void sectorCrashUpdate(float dt);
  void goodComeToMachine();
  void onMcClearRotation(bool on);

  // --- What the tests read and set ---
  int getTakenCount() const { return takenCount; }
  float getElapsed() const { return elapsed; }
  void setElapsed(float seconds) { elapsed = seconds; }
  bool isEnded() const { return ended; }
  int getEndCount() const { return endCount; }
  int getGameState() const { return gameState; }
  bool isHeld() const { return held; }
  bool isRoomActive() const { return roomActive; }
  bool isTouchBlocked() const { return touchBlocked; }
  bool isExitOpen() const { return exitOpen; }
  bool isExitRunning() const { return exitRunning; }
  bool isWallHit() const { return wallHit; }
  int getGatesStarted() const { return gatesStarted; }
  int getGateNum() const { return gateNum; }
  int getGateId() const { return gateId; }
  int getSceneKind() const { return sceneKind; }
  float getEnergy() const;
  void setEnergy(float value);
  engine::Vec2 getVelocity() const { return velocity; }
  void setVelocity(const engine::Vec2& v) { velocity = v; }
  void setHeld(bool on) { held = on; }
  float getMaxSpeed() const { return mcMaxSpeed; }
  float getAccSpeed() const { return mcAccSpeed; }
  ZKSprite* getMachine() const { return machine; }
  b2Body* getMachineBody() const { return machineBody; }
  Box2dP007* getPhysics() const { return physics; }
  engine::Node* getObstacleLayer() const { return obstacleLayer; }
  ZKLayer* getCurrentBackLayer() const { return curBack; }
  engine::Node* getDoorZone() const { return doorZone; }
  const std::vector<ZKSprite*>& getRubbish() const { return rubbish; }
  const std::vector<ZKSprite*>& getPointers() const { return pointers; }
  const std::vector<std::vector<int>>& getGateCandidates() const { return gateCandidates; }
  engine::Label* clockLabel(int which) const { return which == 0 ? minutesLabel : which == 1 ? tensLabel : unitsLabel; }
  // The machine's facing, a unit vector in layout space.
  engine::Vec2 facing() const;
  // A node's position in the layout's space.
  engine::Vec2 inLayout(const engine::Node* node) const;

 protected:
  friend class PBase;
  P007() = default;

 private:
  engine::Node* backChild(ZKLayer* layer, const std::string& name) const;
  engine::Node* bgChild(ZKLayer* layer, const std::string& name) const;
  engine::Node* roomChild(const std::string& stem) const;
  // A course error found during play: logged, and back to the hub.
  void abandon(const std::string& why);
  void fadeNode(const std::string& name, bool in, float seconds);
  void spinBrushes(bool on);
  void slideDoors(ZKLayer* layer, int pair, bool open);
  void markInPolygon();
  void roomClean();

  float elapsed = 0;
  bool ended = false;
  int endCount = 0;
  int takenCount = 0;
  bool brushLock = true;
  bool updateStopped = true;
  int overlayPhase = -1;
  int gameState = -1;
  bool pointersSuspended = false;
  bool touchBlocked = true;
  bool roomActive = true;
  engine::Vec2 releaseVelocity;
  engine::Vec2 velocity;
  bool brushesStopped = false;
  engine::ParticleSystemQuad* dust = nullptr;
  ZKSprite* machine = nullptr;
  Box2dP007* physics = nullptr;  // retained
  std::vector<ZKSprite*> columns, obstacles, rubbish, pointers;  // borrowed (in the layout)
  bool held = false;
  b2Body* machineBody = nullptr;
  engine::Node* obstacleLayer = nullptr;
  ZKLayer* curBack = nullptr;
  ZKLayer* nextBack = nullptr;
  int layerTag = 2;
  PoppyUnits::Filter picturePicker;
  YqPolygon polygon;
  engine::Node* doorZone = nullptr;
  engine::Node* floorMarker = nullptr;
  ZKSprite* handHint = nullptr;
  engine::DrawNode* overlay = nullptr;
  bool fadeSuspended = false, fadeArmed = false;
  float fadeTime = 0;
  int motorId = -1;
  float motorVolume = 1;
  engine::ProgressTimer* energyBar = nullptr;
  float mcSpeed = 0, mcDecel = 0, layerSpeed = 0, layerDecel = 0;
  int configId = 0;
  int gatesStarted = 0;
  int gateNum = 0;
  float goodSpeed = 0, mcMaxSpeed = 0, mcAccSpeed = 0, mcRSpeed = 0;
  int sceneKind = 0, previousScene = 0, gateId = 0, obstacleRNum = 0, obstacleCNum = 0, rubbishNum = 0;
  std::vector<std::vector<int>> gateCandidates;
  float topBound = 0;
  float bandLow = 0, bandHigh = 0;
  bool exitRunning = false, exitOpen = false;
  bool wallHit = false;
  engine::Vec2 rayPoints[10];
  engine::Label* minutesLabel = nullptr;
  engine::Label* tensLabel = nullptr;
  engine::Label* unitsLabel = nullptr;
  float overlayAlpha = 0;
  engine::Vec2 curBackSaved, nextBackSaved, machineSaved;
  float machineScale = 1;
  bool abandoned = false;
  std::map<const engine::Node*, engine::Vec2> doorHome;  // where each door stands closed
};
