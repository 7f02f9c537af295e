#pragma once
// P011: the claw crane, scene 19 (hub game 11). Two hearts pay a turn of 30 seconds: the lever
// steers the carriage, the start button (then the catch button) drops the claw, the claw
// closes, lifts, returns to the chute and opens, and every prize that falls out becomes a toy
// for the toy stage (26). The machine is a Box2D rig (carriage, arm, claw, two hooks) over a
// glass case with five stages of fixed blocks and a pile of eight prizes; the pile left behind
// is stored when the scene goes and stands again at the next visit. The scene never finishes
// through the scene base: it leaves by its back button (hub, or the toy stage it came from)
// or its toys button (toy stage).
//
// Scene data: none (from the hub), 1 or 2 (the toy stage returning a hub visit that had not /
// had played), 3 (opened from the toy stage that the hub opened).
//
// Layout "game/json/p011_catch.json": sprites "point", "main1", "main2", "hook1", "hook2",
// "Buttonleft", "Buttonright", "stick1", "stick1_down", "Buttonstart", "change", "light";
// button "toys"; labels "time", "heartNum"; layers "heartLayer", "curtainLayer" and
// "stage1".."stage5", each with "blocklayer" ("block00".."block07"), "itemlayer"
// ("spot1".."spot8"), "arrowlayer" ("arrow1".."arrow9") and "particle01" ("particle02" on
// stage 1). Shapes: "game/p011_catch/items/itemConfig.plist" and "itemConfig2..5.plist".
//
// Stored pile: "P011Stage" (-1 none), "P011Item%dNo", "P011Item%dPosX", "P011Item%dPosY",
// "P011Item%dRotation" (1..8). A damaged record is read as far as it is valid.
//
// Order: create -> init (layout, stage table, rig, controls, frame update) -> shown (pile,
// curtain, intro voice) -> turns (catch states 0..6) -> destroyed (pile stored, world freed).
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/PBase.h"

namespace engine {
class Label;
class Node;
}
class PhysicsLoader;
class ZKButton;
class ZKLayer;
class ZKSprite;
class ZKTouchEvent;

class P011 : public PBase {
 public:
  static constexpr int kPrizeTag = 77;
  static constexpr int kVoiceActionTag = 19998;
  static constexpr int kStageCount = 5;
  static constexpr int kSlotCount = 8;
  static constexpr float kPtm = 32.0f;
  static constexpr int kTurnSeconds = 30;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP011; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;
  void onBackClick() override;

  // --- The rig and the pile ---
  void initConfig();
  bool initBox2dWorld();
  void loadStage();
  void createThingWithStage(int stage);
  void destroyStage(int stage);
  void saveStage();
  void onChangeClick(engine::Node* node, ZKTouchEvent* event);
  void playCurtainAni(bool close);
  void playStageArrowAni();
  void playGetItemParticle(engine::Node* sprite);

  // --- What tests and the benchmark read (all borrowed) ---
  b2World* getWorld() const { return world; }
  b2Body* getCarriageBody() const { return carriageBody; }
  b2PrismaticJoint* getDropJoint() const { return dropJoint; }
  b2RevoluteJoint* getSwingJoint() const { return swingJoint; }
  b2RevoluteJoint* getHookJoint1() const { return hookJoint1; }
  b2RevoluteJoint* getHookJoint2() const { return hookJoint2; }
  const std::vector<b2Body*>& getPrizeBodies() const { return prizeBodies; }
  const std::vector<b2Body*>& getBlockBodies() const { return blockBodies; }
  const std::vector<int>& getCaughtIds() const { return caughtIds; }
  const std::vector<int>& getStageList(int stage, int slot) const;
  int getStageNo() const { return stageNo; }
  int getCatchState() const { return catchState; }
  int getStagePrizeCount() const { return stagePrizeCount; }
  bool isTurnActive() const { return turnActive; }
  bool isShowingCaught() const { return showingCaught; }
  bool isCurtainBusy() const { return curtainBusy; }
  bool isFromHub() const { return fromHub; }
  bool getHasPlayed() const { return hasPlayed; }
  bool isLeverTilted() const { return leverTilted; }
  bool isLeverLeft() const { return leverLeft; }
  float getCarriageSpeed() const { return carriageSpeed; }
  ZKSprite* getLever() const { return lever; }
  ZKSprite* getStartButton() const { return startButton; }
  ZKSprite* getChangeButton() const { return changeButton; }
  ZKButton* getToysButton() const { return toysButton; }
  engine::Label* getTimeLabel() const { return timeLabel; }
  engine::Label* getHeartLabel() const { return heartLabel; }
  // The sprite a rig or pile body moves (null for none).
  static engine::Node* spriteOf(const b2Body* body);
  // A stored prize id the table knows.
  bool isKnownPrize(int id) const;

 protected:
  P011() = default;
  ~P011() override;
  friend class PBase;

 private:
  // --- Controls and turns ---
  void initButton();
  bool onStartTouchAble(engine::Node* node, ZKTouchEvent* event);
  void onStartClick();
  void dropClaw();
  bool onArrowTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onArrowWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onArrowTouchEnd(engine::Node* node, ZKTouchEvent* event);
  void onToyClick(engine::Node* node, ZKTouchEvent* event);
  void stepRig(float dt);
  void checkFallenPrizes();
  void updateCatchLogic(float dt);
  void updateCountDownLogic(float dt);
  void updateButtonStatus(float dt);
  void arriveHome(bool movingRight);
  void offerExitButtons();
  void showGetItems();
  void showGetItem();
  void playStartButtonAni(float delay);
  void stopStartButtonAni();
  void playStickAni();
  void stopStickAni();
  void showMoreHeartsPopup();
  void setCarriageVelocity(const b2Vec2& velocity);

  // --- Stage building ---
  engine::Node* stageLayer(int stage) const;
  engine::Node* stagePart(int stage, const char* layer) const;
  void showOnlyStage(int stage);
  void buildBlocks(int stage);
  // A body of `type` at the sprite's world position, with the named shape's fixtures and
  // anchor, linked both ways with the sprite; null (logged) when it cannot be made.
  b2Body* attachBody(engine::Node* sprite, const std::string& shape, b2BodyType type, bool bullet);
  // A prize sprite and body in the spot's parent; null when its picture is missing.
  b2Body* makePrize(engine::Node* spot, int id, const engine::Vec2& position, float rotation, bool bullet);
  void destroyPrize(b2Body* body);

  b2World* world = nullptr;
  b2Body* wallBody = nullptr;
  PhysicsLoader* shapeLoader = nullptr;
  b2RevoluteJoint* swingJoint = nullptr;
  b2RevoluteJoint* hookJoint1 = nullptr;
  b2RevoluteJoint* hookJoint2 = nullptr;
  b2PrismaticJoint* dropJoint = nullptr;
  b2Body* carriageBody = nullptr;
  std::vector<b2Body*> blockBodies;
  std::vector<b2Body*> prizeBodies;
  int stageNo = 1;
  std::vector<int> caughtIds;
  bool showingCaught = false;
  bool curtainBusy = false;
  ZKSprite* leftLamp = nullptr;
  ZKSprite* rightLamp = nullptr;
  ZKSprite* lever = nullptr;
  ZKSprite* leverDown = nullptr;
  ZKSprite* startButton = nullptr;
  ZKSprite* changeButton = nullptr;
  ZKButton* toysButton = nullptr;
  engine::Label* timeLabel = nullptr;
  ZKLayer* heartLayer = nullptr;
  engine::Label* heartLabel = nullptr;
  bool leverTilted = false;
  bool leverLeft = false;
  float carriageSpeed = 0;
  std::map<int, std::vector<std::vector<int>>> stageTable;  // stage -> slot 1..8 (index 0..7)
  bool turnActive = false;
  bool firstFrameDone = false;
  int64_t turnStartTime = 0;
  int64_t stateTime = 0;
  int catchState = 0;
  bool turnEnded = false;
  bool flyVoicePending = true;
  bool changeVoicePending = true;
  int stagePrizeCount = 0;
  bool hasPlayed = false;
  bool fromHub = true;

  // The rig bodies besides the carriage, for the sprite copy.
  b2Body* armBody = nullptr;
  b2Body* clawBody = nullptr;
  b2Body* hookBody1 = nullptr;
  b2Body* hookBody2 = nullptr;
  // The arm's saved place (its layout position, in its parent).
  engine::Vec2 armHome;
  float armHalfWidth = 0;
  bool rigReady = false;
  // Cleared by the destructor: callbacks that may outlive the scene (the audio end) ask it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
