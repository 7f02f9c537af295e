#pragma once
// P0103: the popcorn picking, game 17, the stand's last scene, built by P0104 with a
// PopcornHandOver as scene data (read in init, so it only has to live through that call).
// The machine cools (the needle falls 1.5 degrees a frame from +180 while the machine's shake
// dies down), the picking hand brings the cup in and the door opens; a touch in the machine
// takes up to 1-6 pieces near the finger, tied in a ring and dragged by a mouse joint, and
// pieces that lie in the cup once the finger is up are counted and tied to it. Every counted
// piece is replaced and every piece that falls out comes back from the machine. 15 counted
// pieces end the game: the door shuts, the hand carries the cup out, and the result gives
// 2 stars above 30 popped kernels, else 1.
//
// Layout "game/json/p010_popcorn_02.json" (shared with the machine scene P0102): "pot",
// "hand" (holding "cup1", "cup2" with "hpos1".."hpos9", and "cupCrash1"), "pointer", "power",
// "cover", "machine" (holding "machineup", "cornElementCreatePos", "lauch1".."lauch3"),
// "bowlMoveInpos", "potCoverPos", "handMoveInpos", "sceneTouch", "baffle1", "shelf1",
// "shelf2", skeleton "doorAmn" ("aniOpen", "aniClose"). Shapes "game/box2d/p010popCorn.plist":
// "machine2", "cup1", "popcorn01".
//
// Order: create (record copied, layout, world, thirty pieces, supply every 1 s) -> shown
// (cooling, "P010:sfx_08") -> hand in (cup body, door open, touch, hint) -> picking ->
// finished at 15 (1 s) -> door closing, cup frozen (0.5 s) -> hand out -> finishGame, once.
// Main thread only; touch and action callbacks never run inside the world's step.
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Ref.h"
#include "game/PBase.h"
#include "game/toolkit/YqPolygon.h"

class Box2dP0103;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;
class cornElementConfig1;

class P0103 : public PBase {
 public:
  static constexpr int kPiecesToFinish = 15;
  static constexpr int kFirstPieces = 30;
  // Tag of the hint's action on the hint hand.
  static constexpr int kHintTag = 7001;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  // Above 30 popped kernels the stand gives 2 stars, otherwise 1.
  static int starsFor(int popped) { return popped > 30 ? 2 : 1; }
  // The decaying shake's amplitude at step k (1.0, 0.9, 0.5, 0.4 x4, 0.1 x3, then 0).
  static float shakeAmplitude(int step);

  ~P0103() override;
  GameNumber getGameNumber() override { return kGameNumberP0103; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  // --- Set-up ---
  void initGameElement();
  void initGameStatus();
  void initBox();
  void initGroudEdgeBox2d();
  void initMachineElmentBox2d();
  void initCornElmentBox2d();
  void initCupBox2d();
  void initCupAnchorBox2d();
  void initHand();
  void initPolygon();
  void initTouch();
  void closeDoor(bool atOnce);
  void openDoor();

  // --- Play ---
  void temperatureUpdate();
  void machineShakeUpdate();
  void machineShakeEnd();
  void switchOnOrOffEnd();
  void objectMoveInScene(int kind);
  void objectMoveOutScene(int kind);
  void handInstruction(const engine::Vec2& from, const engine::Vec2& to, bool repeat, float delay);
  void handEnd();
  bool onSceneTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onSceneWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onSceneTouchEnded(engine::Node* node, ZKTouchEvent* event);
  void judgeCornOnFinger(ZKTouchEvent* event);
  void filterCurFingerCornList(short group);
  void createDistanceJoin();
  void destoryCurOnfingerCornListJoin();
  void createCupDistanceJoin(ZKSprite* piece);
  void cornElementPutOkUpdate();
  void createNewCorn();
  void createNewCornElmentUpdate();
  void CornUpdate();
  void gameWillOver();
  void endGame();

  // --- State (tests and the benchmark) ---
  int getPopped() const { return popped; }
  int getFiveChainWaves() const { return fiveChainWaves; }
  int getInCup() const { return inCup; }
  bool isCooling() const { return cooling; }
  bool isEntered() const { return entered; }
  bool isStopped() const { return stopped; }
  bool isFinished() const { return finished; }
  bool isFingerUp() const { return fingerUp; }
  bool isTouchReady() const { return touchReady; }
  int getGrabLimit() const { return grabLimit; }
  int getShakeStep() const { return shakeStep; }
  const std::vector<engine::RefPtr<ZKSprite>>& getPieces() const { return pieces; }
  const std::vector<engine::RefPtr<ZKSprite>>& getFingerPieces() const { return fingerPieces; }
  const std::vector<b2Joint*>& getFingerJoints() const { return fingerJoints; }
  b2MouseJoint* getMouseJoint() const { return mouseJoint; }
  Box2dP0103* getWorld() const { return world; }
  ZKSprite* getCupAnchor() const { return cupAnchor; }
  ZKLayer* getMachine() const { return machine; }
  ZKSprite* getNeedle() const { return needle; }
  engine::Node* getPickingHand() const { return pickingHand; }
  const YqPolygon& getCupOutline() const { return cupOutline; }
  static cornElementConfig1* recordOf(const engine::Node* piece);
  static b2Body* bodyOf(const engine::Node* piece);
  // Whether the piece lies inside the cup outline now.
  bool isInCupOutline(const engine::Node* piece);

 private:
  ZKSprite* makePiece(int id, bool replacement, const engine::Vec2& position);
  b2DistanceJoint* tie(b2Body* a, b2Body* b, float metres, bool collide);

  int popped = 0;
  int fiveChainWaves = 0;
  bool cupAnchorTied = false;
  bool cooling = false;
  int inCup = 0;
  int shakeStep = 1;
  int shakeDirection = 1;
  int grabLimit = 3;
  bool fingerUp = true;
  bool stopped = false;
  bool finished = false;
  bool entered = false;
  ZKLayer* pot = nullptr;
  engine::Node* pickingHand = nullptr;
  ZKSprite* needle = nullptr;
  ZKSprite* lamp = nullptr;
  ZKSprite* cover = nullptr;
  ZKLayer* machine = nullptr;
  YqPolygon cupOutline;
  ZKSprite* hintHand = nullptr;
  std::vector<engine::RefPtr<ZKSprite>> pieces;
  std::vector<engine::RefPtr<ZKSprite>> fingerPieces;
  std::vector<b2Joint*> fingerJoints;  // owned by the world
  b2MouseJoint* mouseJoint = nullptr;  // owned by the world
  Box2dP0103* world = nullptr;         // owned (released in the destructor)
  ZKSprite* cupAnchor = nullptr;       // one of the pieces

  // Layout parts fetched once (borrowed: the layout owns them).
  ZKSprite* shelf = nullptr;  // "machineup"
  ZKSprite* cupBack = nullptr;   // "cup1"
  ZKSprite* cupFront = nullptr;  // "cup2"
  engine::Node* touchArea = nullptr;  // "sceneTouch"
  ZKSkeletonAnimation* door = nullptr;
  // Each end runs once, whatever calls it again.
  bool overStarted = false;
  bool ended = false;
  bool touchReady = false;
};
