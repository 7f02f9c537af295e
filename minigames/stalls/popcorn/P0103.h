#pragma once
// P0103: the popcorn picking, game 17, the stand's last scene, built by P0104 with a
// PopcornHandOver. The machine cools (the needle falls 1.5 degrees a frame from +180), then
// the player drags pieces of popcorn (the nearest to the touch, tied to a mouse joint) into
// the cup; 15 counted pieces end the game: 2 stars above 30 popped kernels, else 1.
//
// Layout "game/json/p010_popcorn_02.json" (the machine's): "pot", "hand", "pointer", "power",
// "cover", "machine", "machineup", "cornElementCreatePos", "cup2", "sceneTouch", "handMoveInpos".
//
// Order: create (record copied, world, thirty pieces) -> shown (cooling) -> hand in (touch)
// -> picking -> finished at 15 (once) -> door, hand out -> finishGame. Main thread only.
#include <vector>

#include <box2d/box2d.h>

#include "game/PBase.h"

class Box2dP0103;
class ZKSprite;

class P0103 : public PBase {
 public:
  static constexpr int kPiecesToFinish = 15;
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  static int starsFor(int popped) { return popped > 30 ? 2 : 1; }

  ~P0103() override;
  GameNumber getGameNumber() override { return kGameNumberP0103; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  bool onSceneTouchAbe(const engine::Vec2& world);
  void onSceneWillMoveTo(const engine::Vec2& world);
  void onSceneTouchEnded();
  void cornElementPutOkUpdate();
  void gameWillOver();
  void endGame();

  // --- State (tests) ---
  int getPopped() const { return popped; }
  int getFiveChainWaves() const { return fiveChainWaves; }
  int getInCup() const { return inCup; }
  bool isFinished() const { return finished; }
  bool isTouchable() const { return touchable; }
  bool isFingerUp() const { return fingerUp; }
  int getEndCount() const { return endCount; }
  const std::vector<ZKSprite*>& getPieces() const { return pieces; }
  const std::vector<ZKSprite*>& getFingerPieces() const { return fingerPieces; }
  Box2dP0103* getWorld() const { return world; }
  b2Body* bodyOf(ZKSprite* piece) const;

 private:
  struct Piece {
    bool inCup = false;
    bool onFinger = false;
  };
  int popped = 0;
  int fiveChainWaves = 0;
  int inCup = 0;
  int endCount = 0;
  bool cooling = false;
  bool touchable = false;
  bool fingerUp = true;
  bool finished = false;
  float needleSaved = 0;
  ZKSprite* needle = nullptr;
  engine::Node* hand = nullptr;
  engine::Node* cup = nullptr;
  std::vector<ZKSprite*> pieces;  // retained
  std::vector<Piece> pieceState;  // index-matched with pieces
  std::vector<ZKSprite*> fingerPieces;
  b2MouseJoint* mouseJoint = nullptr;
  b2Body* ground = nullptr;
  Box2dP0103* world = nullptr;  // owned (released in the destructor)
};
