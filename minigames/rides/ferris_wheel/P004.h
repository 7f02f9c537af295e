#pragma once
// P004: the ferris wheel's boarding by day, scene 6 (hub game 4). Seven visitors queue on the
// platform at the wheel's foot; the wheel turns and the child taps when the third gondola of
// the four in view swings past the platform with its door open (arm rotation strictly between
// -20 and 10 degrees), so that the waiting visitor jumps in. A tap while that gondola is still
// coming (below -20) sends the visitor into the pool, from which it climbs back to wait again.
// The first visitor boards gondola 2 with a tap anywhere under the dimming layer, which starts
// the wheel. With all seven aboard the wheel speeds up and the scene hands over to the night
// game (7) 4 s later, without a result dialog: no stars, counters or stored keys here.
//
// Layout "game/json/p004_ferris_01.json": layers "pool", "spray", "poolup", "cargo" (sprites
// "arm1".."arm4" and "cargo1".."cargo4", each gondola with a sprite "door"), "npc" (nodes
// "npcStartPoint", "npcLinePoint", "npcPlatePoint", "npcUpPoint", "npcEndPoint"); sprite
// "ui_num"; label "targetnow"; node "toWaterPoint"; skeleton "sprayAni" ("aniSpray").
// Gondolas 5..8 are clones of 4 with "game/p004_ferris/01/cargo/cargo0%db.png" and the door
// "cargo0%da.png" (closed; "...c.png" open). Visitors: "game/skeleton/npc/<model>/<model>side"
// (skin "Empty"; "aniWalk", "aniIdle", "aniJump", "aniHappy", "aniThink", "aniFall", "aniWave").
//
// Order: create (base, layout, hint node, wheel, visitors, data, touch) -> shown (the first
// two visitors walk in, the hint over the dimming layer) -> first tap (gondola 2, the wheel
// starts) -> per frame (the idle reminder; the wheel on its own timer) -> seven aboard
// (tone, finish particles at 1.5 s) -> scene 7 at 4 s. A missing layout part or visitor
// skeleton gives no scene (logged), and the loading screen goes back to the hub.
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/PBase.h"

namespace engine {
class LayerColor;
class Label;
class Node;
}  // namespace engine
class JzUtils;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P004 : public PBase {
 public:
  // One gondola: the arm turning about its own position and the gondola at its end.
  struct skyrideData {
    ZKSprite* arm = nullptr;
    ZKSprite* cargo = nullptr;
  };
  enum touchType : int { kTouchScreen = 1 };

  // Tag of a seated visitor inside its gondola.
  static constexpr int kSeatedTag = 100;

  // The registry's entry under 6; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();

  ~P004() override;

  GameNumber getGameNumber() override { return kGameNumberP004; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;
  void onGameRealStart() override;

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber number);
  virtual bool checkIsFinished();
  virtual void initJzData();
  virtual void initData();
  virtual bool initFerris();
  virtual bool initNpc();
  virtual void initEvent();
  virtual void turnFerris(float dt);
  virtual void updateSkyride(int index, bool silent);
  virtual void changeSkyride();
  virtual int addIndex(int index);
  virtual void changeSkyrideZorder();
  virtual void startTurn();
  virtual void endTurn();
  virtual void openOrCloseDoor(ZKSprite* cargo, bool open, bool silent);
  virtual void setTextNum();
  virtual void moveInNpc();
  virtual void moveInNextNpc();
  virtual float getHorseScale(const std::string& model);
  virtual void addGreyLayerAndFinger();
  virtual ZKSprite* getThreeArm();
  virtual ZKSprite* getThreeCargo();
  virtual void firstJumpToSkyride();
  virtual bool isJumpToSkyride(ZKSprite* cargo);
  virtual void jumpToSkyride(ZKSprite* cargo);
  virtual void jumpToWater();
  virtual void playSprayAni(const engine::Vec2& point);
  virtual void playIntroSound(int which);
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onClickScreen(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onAniComplateCallback(int visitor, int type);
  virtual void gameTips();

  // --- What the tests read (borrowed) ---
  const std::map<int, skyrideData>& getSkyrides() const { return skyrides; }
  int getFirstIndex() const { return firstIndex; }
  int getLastIndex() const { return lastIndex; }
  float getSpeed() const { return speed; }
  int getSentCount() const { return sentCount; }
  int getAboardCount() const { return aboardCount; }
  ZKSkeletonAnimation* getPlatformNpc() const { return platformNpc; }
  const std::vector<ZKSkeletonAnimation*>& getNpcQueue() const { return npcQueue; }
  engine::LayerColor* getGreyLayer() const { return greyLayer; }
  bool isGameRunning() const { return gameRunning; }

  // Seated scale of a visitor by model name.
  static float seatedScale(const std::string& model);

 protected:
  friend class PBase;  // its createInitialised builds every scene
  P004() = default;

 private:
  // The visitor walks through `points` (names in "npc") at 130 px per second, then `arrived`.
  void walk(ZKSkeletonAnimation* npc, const std::vector<std::string>& points, std::function<void()> arrived,
            bool footsteps);
  engine::Vec2 npcPoint(const std::string& name) const;
  // The visitor has landed in its gondola.
  void land(ZKSkeletonAnimation* npc);
  void playNpcKey(ZKSkeletonAnimation* npc, const std::string& key);
  void setLayoutEnabled(bool enabled);

  // --- State, in the scene's order ---
  std::map<int, skyrideData> skyrides;
  float startSpeed = 0.1f, firstMaxSpeed = 0.3f, secondMaxSpeed = 0.6f, speedStep = 0.01f;
  float speed = 0.1f;
  int skyrideWindow = 4, firstIndex = 1, lastIndex = 4, skyrideCount = 8;
  float armLength = 0;
  float entryRotation = 0;
  engine::Vec2 entryPosition;
  float entryThreshold = -60, windowLow = -20, windowHigh = 10;
  int sentCount = 0;
  ZKSkeletonAnimation* platformNpc = nullptr;  // children of "npc" or a gondola
  ZKSkeletonAnimation* nextNpc = nullptr;
  std::vector<ZKSkeletonAnimation*> npcQueue;  // retained
  engine::LayerColor* greyLayer = nullptr;
  engine::Size sceneSize;
  JzUtils* jzUtils = nullptr;
  bool secondIntroAllowed = true;
  bool gameRunning = true;
  int64_t lastActionTime = 0;

  int aboardCount = 0;  // the number "targetnow" shows
  ZKLayer* cargoLayer = nullptr;
  ZKLayer* npcLayer = nullptr;
  engine::Label* targetLabel = nullptr;
};
