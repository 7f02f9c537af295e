#pragma once
// P014: the wipeout course (hub game 14). The visitor being served runs a diagonal course of
// steps over water laid out from one of three configurations ("game/p014_wipeout/p014config1"
// to "3.plist"): each tap hops to the next step, the camera and the background follow, sticks
// sweep, pipes blast, a miss drops the runner into the water and back to the last checkpoint,
// and a finale (slide or cannon) ends the course. Stars by the time taken: over 120 s one, over
// 90 s two, else three. Counters "p014_1" (falls) and "p014_2" (the cannon finale).
//
// Layout "game/json/p014_wipeout_01.json": layers "active", "stake" (the course: moving it moves
// the camera), templates "stick1", "stick2", "save1", "pipeline1_anm", "endStepa", "slide1",
// "slideB_28", "cannon_bar" with "bar1", background tiles "bglu1".."3", "bgrd1".."3", "BG8_1".
// The scene registers its step sprites as "stepa<n>"; look-ups take the first match.
//
// Order: construct (configuration read) -> create (course built, paused) -> shown (unpaused)
// -> taps and jumps -> finale -> finishGame. A missing layout part, configuration or path file
// gives a log line and no scene (the switch goes back to the hub). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "game/PBase.h"

namespace engine {
class Node;
class ProgressTimer;
}  // namespace engine
class HStencilNode;
class JudgetCrashArea;
class YqPolygon;
class YqSchedule;
class YqScheduleManager;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P014 : public PBase {
 public:
  // The course's settings, read from the configuration (range lists as 1-based step numbers).
  struct GameConfig {
    int stepNum = 0;
    int overType = 0;
    std::vector<int> pipeSteps, leafSteps, sinkingSteps, risingSteps, stickSteps, saveSteps, bobbingSteps;
    float stakeSpeed = 0, stickSpeed = 0, leafSpeed = 0, passSpeed = 0;
    float rockTime = 0, sprayWindow = 0, pipeDelay = 0;
    float endNumber1 = 0, endNumber2 = 0;
  };
  struct Stick {
    ZKSprite* node = nullptr;  // child of the stake layer
    int variant = 0;           // 2 a copy of "stick1", 1 a copy of "stick2"
    int stepNumber = 0;
    YqSchedule* schedule = nullptr;  // held by the manager
    bool stopped = false;      // resting at a turn until its cycle ends
  };
  struct WaterPipe {
    ZKSkeletonAnimation* node = nullptr;
    int state = 0;  // 0 idle, 1 shaking, 2 spraying
    bool done = false;
    float startDelay = 0, rockTime = 0, sprayWindow = 0, extraDelay = 0, elapsed = 0;
    int series = 0, stepNumber = 0;
  };
  struct GroupPipe {
    int finished = 0, count = 0, series = 0;
  };
  struct Leaf {
    ZKSkeletonAnimation* node = nullptr;  // child of the stake layer
    int stepNumber = 0;
    engine::Vec2 dir;                     // its slide direction at creation
    YqSchedule* schedule = nullptr;       // held by the manager
  };
  // An up/down step: a step behind a water-line mask that bobs (kind 0), sinks (1) or rises (2).
  struct UpDownStep {
    engine::RefPtr<HStencilNode> node;
    ZKSprite* background = nullptr;  // held by the node's lists
    ZKSprite* stencil = nullptr;
    float movedFrames = 0, startDelay = 0, elapsed = 0;
    bool movingUp = true;
    int kind = 0;
    bool stopped = false;
    int stepNumber = 0;
    float bottomWait = 0, bottomLimit = 0, topWait = 0, topLimit = 0;
  };

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  ~P014() override;

  GameNumber getGameNumber() override { return kGameNumberP014; }
  bool init() override;
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;

  // --- Pure rules ---
  // "3-5:9-9" -> 3, 4, 5, 9 (each part a range, appended in order, then sorted; duplicates stay).
  static std::vector<int> parseRangeList(const std::string& text);
  static bool valueIsInArray(const std::vector<int>& list, int value);
  static int getJumptStepType(const GameConfig& config, int index);
  static int starsForSeconds(int seconds) { return seconds > 120 ? 1 : seconds > 90 ? 2 : 3; }
  // Hop height per frame for a jump of n frames (n below 1 counts as 1).
  static float hopHeight(int frames);

  // --- What the tests read (borrowed) ---
  const GameConfig& getConfig() const { return gameConfig; }
  int getConfigNumber() const { return configNumber; }
  float getStepIndex() const { return stepIndex; }
  int getCheckpoint() const { return checkpoint; }
  int getFallCount() const { return fallCount; }
  float getElapsed() const { return elapsedTime; }
  bool canTapNow() const { return canTap && !finished; }
  bool isFinished() const { return finished; }
  bool isStanding() const { return standing; }
  bool isFalling() const { return falling; }
  int getModelNo() const { return modelNo; }
  int getCannonLevel() const { return cannonLevel; }
  bool isBarRunning() const { return barRunning; }
  float getBarPercentage() const { return barPercentage; }
  int getJumpFrames() const { return jumpN; }
  int getCannonFlag() const { return cannonFlag; }
  ZKSkeletonAnimation* getRunner() const { return runner; }
  ZKLayer* getStake() const { return stake; }
  ZKSprite* getStepSprite(int index) const;
  const std::vector<Stick>& getSticks() const { return sticks; }
  std::vector<WaterPipe>& getPipes() { return pipes; }
  const std::vector<GroupPipe>& getPipeGroups() const { return pipeGroups; }
  const std::vector<engine::Vec2>& getPathList() const { return pathList; }
  engine::Node* getEndPlatform() const { return endPlatform; }
  engine::Node* getHint() const { return hintSprite; }
  int getPipeSoundCount() const { return pipeSoundCount; }
  const std::vector<Leaf>& getLeaves() const { return leaves; }
  const std::vector<UpDownStep>& getUpDownSteps() const { return upDownSteps; }
  int typeAt(float index) const { return typeOf(index); }
  // Whether the moving target of the next tap (a leaf, or an up/down step after a leaf) lies in
  // the corridor of the step the runner stands on now; true for every other target.
  bool nextTargetReachable();
  bool isInEndArea() const { return inEndArea; }
  engine::Node* getHandTip() const { return handTip; }
  engine::Vec2 getCourseDirection() const { return courseDir; }
  void setBarPercentage(float p) { barPercentage = p; }

 protected:
  friend class PBase;
  P014();

 private:
  bool readConfigFile();
  bool stringConvertArray(const engine::ValueMap& dict, const std::string& key, std::vector<int>& list);
  int typeOf(float index) const { return getJumptStepType(gameConfig, static_cast<int>(index)); }

  // Building
  bool initMap();
  bool initStickList();
  void initWaterPipe();
  bool initEnd();
  bool initSavePosList();
  void initStepAmnList();
  bool initSkeletonNpc();
  void initScheDuleMg();
  void addStickListSchdule(int type);
  void initUpDownStep(int kind);
  void initLeftOrRightStep();
  void initPass();
  void initPolygon() {}
  void addNpcSchdule();
  void instruction();
  void instructorEnd();
  engine::Node* addMarker(engine::Node* parent, const std::string& name, const engine::Vec2& at, float size, int z);

  // Look-ups
  engine::Node* getStepNodeByJumpNum(float index);
  Stick* getStickByJumNum(float index);
  WaterPipe* getWaterPipeByJumNum(float index);
  Leaf* getLeafStepByJumNum(float index);
  UpDownStep* getStencilNodeByJumpNum(float index);
  engine::Node* getSaveStepByJumNum(float index) const;
  ZKSkeletonAnimation* getStepSkeletonAnmJumpNum(float index) const;
  engine::Vec2 getNpcPosConvertPos(engine::Node* node, engine::Node* other) const;

  // Taps and jumps
  bool onSceneTouchAbe(engine::Node* node, ZKTouchEvent* event);
  void copyJumpBlock();
  int npcJumpByType();
  void cameraUpdate();
  void npcPosUpdate();
  void npcJumpToDestination(engine::Node* node, const engine::Vec2& start, const engine::Vec2& target, int frames,
                            float height);
  void npcJumpToDestination(engine::Node* node, const engine::Vec2& start, const engine::Vec2& target, int frames,
                            float height, bool followY, bool followX);
  void landOnUpDown();
  void npcDownHandler();
  void npcPlayAnm(int kind);
  void playRipple(float index);
  void npcResetZorder();
  void activeGrass(const engine::Vec2& v, bool backwards);
  void waterWaveAciton();

  // Obstacles
  void stickListCallBack(Stick& stick);
  void stickCrashNpc();
  bool stickCoversLanding(Stick& stick);
  void npcScheduleEndCallBack();
  void leftRightStepListCallBack(Leaf& leaf);
  void followType6();
  bool getNpcInArea(engine::Node* source, engine::Node* target);
  engine::Vec2 getNpcNpcInAreaPos(engine::Node* source, engine::Node* target, int mode);
  engine::Node* reachSource() const;
  void stepUpdownUpdate(float dt);
  void redrawUpDown(UpDownStep& step);
  void stencilCHangePng(UpDownStep& step, int mode);
  void resetUpDownStep();

  // Pipes and finales
  void waterParticleUpdate(float dt);
  void judgetWaterCrashNpc();
  bool pipeOnScreen(const WaterPipe& pipe) const;
  void gunPlayCannon();
  void initProgress();
  void updateProgress();
  void gunJump();
  void onCannonEmitter();
  bool readPath(const std::string& file, std::vector<std::vector<engine::Vec2>>& curves);
  void startSlidePath();
  void camearSlideUpdate();
  void arriveEndType0();
  void arriveEndType1();
  void updatePassPos();
  void judgetPassBeginEreaUpdate();
  void judgetPassBeyondEreaUpdate();
  void judgetPassEndEreaUpdate();
  void playHandTip();
  void stopHandTip();
  void gameWillOver();
  void endGame();

  // Falls and checkpoints
  void setSaveStartPos();
  void moveNpcInWater(int mode);
  void splash(int mode, bool swept);
  void gameSave();
  void moveNpcToStartPos();
  void resetJumpStepPng();
  void npcFadeOutIn();
  void setNpcSlotOpacity();

  GameConfig gameConfig;
  int configNumber = 0;
  bool configRead = false;
  ZKLayer* active = nullptr;
  ZKLayer* stake = nullptr;
  ZKSprite* stepa1 = nullptr;
  std::vector<ZKSprite*> steps;  // index i is "stepa<i + 1>"
  std::vector<Stick> sticks;
  std::vector<WaterPipe> pipes;
  std::vector<GroupPipe> pipeGroups;
  std::vector<std::pair<int, ZKSprite*>> saves;  // step number, checkpoint sprite
  std::vector<std::pair<int, ZKSkeletonAnimation*>> ripples;
  std::vector<std::pair<int, ZKSprite*>> shadows;
  std::vector<Leaf> leaves;
  std::vector<UpDownStep> upDownSteps;
  bool reachable = true;
  engine::Vec2 fallbackPoint;
  std::vector<ZKSprite*> bglu, bgrd;
  engine::Node* endPlatform = nullptr;  // retained while it is re-parented
  ZKSkeletonAnimation* endRipple = nullptr;
  ZKSkeletonAnimation* cannon1 = nullptr;
  ZKSkeletonAnimation* cannon2 = nullptr;
  ZKSkeletonAnimation* splashNode = nullptr;
  engine::Node* hintSprite = nullptr;
  engine::Node* hintVeil = nullptr;
  bool hintShown = false;
  engine::Vec2 stickDir1, stickDir2, courseDir;
  float gapLength = 0;

  // Runner
  ZKSkeletonAnimation* runner = nullptr;
  int modelNo = 0;
  bool standing = true;
  float savedScale = 1;
  engine::Vec2 runnerStart;

  // Jump block and its copy from before the tap
  float stepIndex = 0, prevStepIndex = 0;
  int jumpType = 0, prevJumpType = 0;
  int jumpK = 0, jumpN = 0, prevK = 0, prevN = 0;
  int checkpoint = 1, prevCheckpoint = 1;
  bool canTap = false, prevCanTap = false;
  engine::Vec2 jumpStart;
  // Hop
  bool hopReady = true;
  int hopJ = 0, hopN = 0;
  engine::Vec2 hopStep;
  float hopRate = 0;
  int jumpFinished = 0, swept = 0;

  bool finished = false, paused = true, cameraOff = true, slideCameraOff = true, stickTestOff = true;
  bool falling = false;
  float elapsedTime = 0;
  int fallCount = 0;
  int cannonFlag = 0;
  engine::Vec2 scrollTotal;
  bool scrollingBack = false;

  // Cannon and paths
  int cannonLevel = 1;
  float barStep = 2;
  float barPercentage = 0;
  bool barRunning = false;
  ZKLayer* cannonBar = nullptr;
  engine::ProgressTimer* bar = nullptr;
  std::vector<engine::Vec2> pathList;
  int pathK = 0;
  bool pathIsCannon = false;
  int pipeSoundCount = 0;

  // Conveyor
  engine::Vec2 carry;
  const engine::Vec2 passBase{100, 50}, passFar{728, 364}, passTile{56, 28};
  std::vector<ZKSprite*> passTiles;
  HStencilNode* passStencil = nullptr;
  engine::Node* conveyor = nullptr;
  bool inEndArea = false, runAnimation = false;
  engine::Node* handTip = nullptr;

  std::unique_ptr<YqScheduleManager> scheduleManager;
  YqSchedule* npcSchedule = nullptr;  // held by the manager
  std::unique_ptr<JudgetCrashArea> crashArea;
  std::unique_ptr<YqPolygon> polygon1, polygon2;
};
