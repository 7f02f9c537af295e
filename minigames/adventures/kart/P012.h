#pragma once
// P012: the go-kart race, scene 20 (hub game 20). The visitor served drives the player's kart
// against three computer karts up a snowy road generated anew from "game/p012_kart/P012Data.plist"
// for every race; the view follows the player's kart. A drag left or right steers; boxes give
// a prop (banana, lolly, speed-up) fired with the prop button; slopes, mud, arrows and the
// other karts' props change the karts' speed. Stars by the player's rank at the finish.
//
// Layout "game/json/p012_kart.json": layers "tracks", "carLayer", "elementLayer" (child
// "finish"), "zebra"; sprites "startline01".."startline04"; button "propsBtn" (children "props",
// "scroll" with "item1", "item2"); sprite "timer" (label "text"); sprite "light" ("red",
// "yellow", "green"); sprite "clock" ("pointer"); sprite "ruler" ("player", "npc1".."npc3");
// "rank01".."rank04" (each with "icon", "Num") in "rankLayer"; "copperA", "copperB" (each with
// "copperWing01", "copperWing02"); the timeline "copperB".
//
// Order: create (base, layout, hint node, drivers, config, road, ground strips, karts, bodies,
// trees and head-up display, ranks, ruler, data, touch) -> shown (karts move in, the start
// lights) -> running (world step, karts, AI, camera, strips, obstacles, ranks, hits, props,
// finish test, meters, timer) -> the player's kart finished -> 1 s later finishGame.
// A missing layout part, configuration or kart picture gives no scene (logged). Main thread only.
#include <box2d/box2d.h>

#include <map>
#include <string>
#include <vector>

#include "game/PBase.h"
#include "minigames/adventures/kart/PropsEffectConfig.h"

class CarSprite;
class EnemyCar;
class HeroCar;
class JzUtils;
class TerrianSprite;
class ZKButton;
class ZKLayer;
class ZKSprite;
class ZKTouchEvent;

class P012 : public PBase, public b2ContactListener {
 public:
  enum touchType : int { kTouchLayout = 1 };
  static constexpr int kRankActionTag = 1010;
  static constexpr int kWingTag = 13024;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  ~P012() override;
  GameNumber getGameNumber() override { return kGameNumberP012; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  virtual void onFinishedGame();
  virtual void gotoNextScene() {}
  virtual void initJzData();
  virtual void initControlParam();
  virtual void initNpcNoList();
  virtual bool loadConfig();
  virtual bool initDataSet();
  virtual bool initTerrian();
  virtual bool initCar();
  virtual bool initPhysics();
  virtual bool initElement();
  virtual void initRank();
  virtual void initRuler();
  virtual void initData();
  virtual void initEvent();
  virtual void checkMargin(const engine::Vec2& point);
  virtual void startGame();
  static int getPropsType(int n);
  virtual void resetDrawPoint();
  virtual void updateDrawPoint();
  virtual void moveInCar();
  virtual void runCar(float dt);
  virtual void runScreen();
  virtual void runGameAI(float dt);
  virtual void addElement();
  virtual void removeElement();
  virtual void addTree(int row, float spacing, float rowStep);
  virtual void addObstacle(propsInfo& info);
  virtual void updateSpeedMeter();
  virtual void updateRank();
  virtual void updateRuler();
  virtual void obstacleImpactTest();
  virtual bool checkInObstacleImpactList(const propsInfo& info, CarSprite* car) const;
  virtual void runPropsEffect();
  virtual void scrollProps(int prop);
  virtual void autoMoveToEnd() {}
  virtual void flyInPlane();
  virtual void updateTimer(float dt);
  virtual void playLightAni();
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onClickProBtn(engine::Node* node, ZKTouchEvent* event);
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  virtual void gameTips() {}

  // Ranks the list by y, larger first; equal y keeps the order. Then rank i + 1 for kart i.
  static void sortByRank(std::vector<CarSprite*>& cars);
  // Stars for the player's rank: 1 gives 3, 2 gives 2, else 1.
  static int starsForRank(int rank) { return rank == 1 ? 3 : rank == 2 ? 2 : 1; }

  // --- What the tests read (borrowed) ---
  HeroCar* getHero() const { return hero; }
  const std::vector<CarSprite*>& getCars() const { return cars; }
  const std::vector<EnemyCar*>& getEnemies() const { return enemies; }
  const std::vector<engine::Vec2>& getRoadPoints() const { return roadPoints; }
  const std::vector<propsInfo>& getObstacles() const { return obstacles; }
  const std::vector<propsInfo>& getPending() const { return pending; }
  const std::vector<engine::Node*>& getTrees() const { return trees; }
  const std::vector<int>& getNpcNoList() const { return npcNoList; }
  const std::vector<TerrianSprite*>& getStrips() const { return strips; }
  bool isRunning() const { return running; }
  bool isRaceFinished() const { return raceFinished; }
  b2World* getWorld() const { return world; }
  engine::Vec2 getOffset() const { return offset; }
  float getRoadWidth() const { return roadWidth; }
  float getLeftMargin() const { return leftMargin; }
  float getRightMargin() const { return rightMargin; }
  ZKButton* getPropsButton() const { return propsBtn; }
  int getBananaCount() const { return bananaCount; }
  int getLollyCount() const { return lollyCount; }
  b2Body* getLeftEdge() const { return leftEdge; }
  b2Body* getRightEdge() const { return rightEdge; }

 protected:
  friend class PBase;
  P012();

 private:
  bool layoutComplete() const;
  void addTreeSide(bool left, float from, float width, float y, int z);
  CarSprite* carOfBody(const b2Body* body) const;

  JzUtils* jzUtils = nullptr;
  b2World* world = nullptr;
  std::vector<int> npcNoList;
  HeroCar* hero = nullptr;
  std::vector<CarSprite*> cars;
  std::vector<EnemyCar*> enemies;
  engine::Vec2 startPositions[4];
  ZKLayer* tracks = nullptr;
  ZKLayer* carLayer = nullptr;
  ZKLayer* elementLayer = nullptr;
  engine::Vec2 offset;
  float yLow = 0, yHigh = 0, xLeft = 0, xRight = 0;
  std::map<int, engine::Vec2> rankSlots;
  bool running = false, raceFinished = false, firstRankVoice = true, firstBoxVoice = true, fingerLifted = true;
  int64_t minuteStart = 0;
  int64_t lastBoxTime = 0;
  float scrollDistance = 0, scrollSpeed = 0;
  int bananaCount = 0, lollyCount = 0;
  float treeSpacing = 150, treeRowStep = 200;

  // Configuration.
  PropsEffectConfig propsConfig;
  float heroAcc = 0, heroMax = 0;
  float enemyAcc[3] = {0, 0, 0}, enemyMax[3] = {0, 0, 0};
  accelerateData enemyRanges[3];
  float roadWidth = 0, lineX = 0, lineY = 0;

  // The road.
  std::vector<engine::Vec2> roadPoints;
  float roadStartY = 0, roadEndY = 0;
  float leftMargin = 0, rightMargin = 0;
  std::vector<propsInfo> pending;
  std::vector<propsInfo> obstacles;
  std::vector<obstacleImpactInfo> impacts;
  std::vector<engine::Node*> trees;
  int firstIndex = 0, lastIndex = 0, drawnFirst = -1, drawnLast = -1;
  std::vector<engine::Vec2> visiblePoints;
  int treeCursor = 0;
  b2Body* leftEdge = nullptr;
  b2Body* rightEdge = nullptr;
  std::vector<TerrianSprite*> strips;  // bottom, surface A, surface B, middle dots
  ZKButton* propsBtn = nullptr;
  engine::Vec2 lightHome;
};
