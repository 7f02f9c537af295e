#pragma once
// P006: the shooting gallery, scene 11 (hub game 6). A 75-second stall: the child taps the
// moving targets of thirteen kinds, each on its own timed cycle from "p006Gm.plist" (the
// schedule manager's clock), the soda cans thrown up in the last 15 s and the cuckoo bird
// that the pendulum sends out of the clock. Before the clock runs, one can flies up and
// freezes under a shrinking spotlight; tapping it starts the 3-2-1-go count-down. At "go" a
// small opening (switch 1, switch 2 or a bucket of mice) comes; hitting it (or the bucket's
// 2.6 s) starts the main phase. The score gives the stars (over 7500 three, over 3000 two)
// and "p006titalScore" sums the scores of all plays.
//
// Layout "game/json/p006_target.json": sprite "can", layers "canPos1".."canPos5", labels
// "score1", "text_timer1".."text_timer4", "birdscore", "score10", "qscore1".."qscore4",
// sprites "point1", "point2", layer "fladellum", skeleton "bellDoorBird" (bone
// "fenshuguadian", slot "box", "aniIdle", "aniBird1", "aniBird2"); the targets
// "switchTarget1", "switchTarget2", "btarget" (on "pendulum"), "mtarget_1..6" (on
// "mouse_1..6"), "ftarget1..4" (on "crow_1..4"), "btarget1..3" (on "stick1..3"),
// "cctarget" (on "cock", label child "score"), "ctarget2" (on the skeleton "carAmn",
// "aniCar", with "light_1..12" and the qscore labels), "rtarget1..2" (on the "stick" of
// "rabbit1..2"), "htarget1..2" (on the "stick" of "horse1..2"), "vtarget1..3" (on
// "vulture1..3", wings "vulture2A", "vulture2B"); "stick4", "bardoor01", "bardoor02",
// "baricon", skeleton "switchTargetAmn" ("aniTarget1", "aniTarget2"), markers "horsq11",
// "horsq12", layer "carInScenePos", and the layout animations "start", "end1".."end3".
// Shapes "game/box2d/p006target.plist" (shape "can").
//
// Order: create (base, configuration, layout, start poses, physics, schedules, frame, fan,
// tutorial can, touches, targets, clock hands, score) -> shown (1 s: per-frame update; 1.5 s:
// the spotlight) -> tutorial can tapped -> count-down -> opening -> main phase -> 0:00
// (input locked, schedules paused, physics still stepping) -> 0.5 s -> result.
// A missing layout, configuration or shape file gives no scene (logged), and the loading
// screen goes back to the hub. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "game/PBase.h"
#include "game/toolkit/PoppyUnits.h"
#include "minigames/stalls/shooting_gallery/targetConfig.h"

namespace engine {
class Label;
class Node;
class RenderTexture;
}  // namespace engine
class Box2dP006;
class YqScheduleManager;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P006 : public PBase {
 public:
  // One row of "p006Gm.plist": waits, the kind-1 list, an unused list, stays, a single number.
  struct targetGoodConfig {
    std::vector<float> waits;
    std::vector<float> part2;
    std::vector<float> part3;
    std::vector<float> stays;
    float single = 0;
  };
  enum touchKind : int { kTouchScene = 1, kTouchCan = 2, kTouchTarget = 3 };

  static constexpr int kGameSeconds = 75;
  static constexpr int kClockActionTag = 100;
  static constexpr const char* kTotalScoreKey = "p006titalScore";
  static constexpr const char* kConfigFile = "game/p006_target/p006Gm.plist";
  static constexpr const char* kShapeFile = "game/box2d/p006target.plist";

  // The registry's entry under 11; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();
  // 3 above 7500, 2 above 3000, else 1.
  static int starsForScore(int score);
  // One row of the configuration: "1-2:...:...:4-5:6" into its lists, each sorted.
  static targetGoodConfig parseRow(const std::string& row);
  // -1 for an empty list, else one element at random.
  static float randVectorFloat(const std::vector<float>& list);

  ~P006() override;

  GameNumber getGameNumber() override { return kGameNumberP006; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void update(float dt) override;
  void onGameRealStart() override;

  // --- Set-up ---
  bool readFromConfig();
  bool stringConvertArray(const engine::ValueMap& map, const std::string& key, targetGoodConfig& row);
  void initGameElementInitStatus();
  bool initBox2d();
  void initScheduleMg();
  void intEdgetBox2d();
  void initGameElment();
  ZKSprite* initCansBox2d(bool launched);
  void initTouch(engine::Node* node, touchKind kind);
  void initTarget();
  void clockPointAction();
  void gameScore(int n);

  // --- Tutorial, count-down, clock ---
  void maskInstruction();
  void playCircleTip(ZKSprite* can);
  void endTutorial();
  void countdownTimmer();
  void updateCansPos();
  void updateGameCountTime(float dt);
  void gameWillOver();
  void gotoNextGame();
  void endGame();

  // --- Cans and the bird ---
  void launchCans_Update();
  void launchCans();
  bool onSceneTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onCansTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onBirdTouchAbe(engine::Node* node, ZKTouchEvent* event);
  void birdAmnCompelete(int track);
  void birdComeOut();

  // --- Targets and their schedules ---
  void initTargetStatusByType(int kind);
  std::vector<ZKSprite*> getTargetByType(int kind) const;
  ZKSprite* getTargetTypeByTag(int kind, int id) const;
  void initTargetSchedule(int kind);
  void beginBigProcess();
  void smallProcessStep();
  void bucketSmallProcess();
  void showTarget(int kind);
  bool onTargetTouchAbe(engine::Node* node, ZKTouchEvent* event);
  void hitTarget(ZKSprite* sprite, const engine::Vec2& point);
  void beHitedTarget(ZKSprite* sprite, int kind);
  void timeOutTarget(int kind);
  void CoolCallBack(int id);
  void TimeOutCallBack(int id);
  void updateAnimalSchedul();
  void updateBeyondEdge();
  void updateCarPos();
  bool isBarTargetHitOver(int kind);
  void pendulumMoveIn();
  void pendulumMoveOut();
  void stickTargetMove(ZKSprite* sprite, float delay, float duration);
  void actionShow1(engine::Node* node);
  void carDriveIn();

  // --- Read by tests and the benchmark ---
  static targetConfig* configOf(const engine::Node* node);
  int getTotalScore() const { return totalScore; }
  int getCansHit() const { return cansHit; }
  int getHitCount() const { return hitCount; }
  int getRemainingSeconds() const;
  float getElapsed() const { return elapsed; }
  bool isClockRunning() const { return clockRunning; }
  bool isInputLocked() const { return inputLocked; }
  bool isGameOver() const { return gameOver; }
  bool isTutorialPending() const { return tutorialPending; }
  bool isOpeningPending() const { return openingPending; }
  bool isLast10() const { return last10; }
  bool isLast15() const { return last15; }
  int getOpeningChoice() const { return openingChoice; }
  int getKindCount() const { return kindCount; }
  int getCarHitCount() const { return carHitCount; }
  int getKindCycles() const { return kindOneCycles; }
  const std::vector<targetGoodConfig>& getKindTable() const { return kindTable; }
  const std::vector<ZKSprite*>& getCans() const { return cans; }
  const std::vector<ZKSprite*>& getTargets() const { return targets; }
  YqScheduleManager* getScheduleManager() const { return scheduleManager; }
  Box2dP006* getPhysics() const { return physics; }
  ZKSkeletonAnimation* getBird() const { return bird; }
  engine::RenderTexture* getTutorialOverlay() const { return tutorialOverlay; }

 private:
  engine::Vec2 layoutPoint(const engine::Node* node) const;
  void setTimerLabels(int minutes, int tens, int ones);
  void hitMilestone();
  void showMice(int count, float stay);
  void releaseCrows();
  void roosterEnter();
  void roosterWalk(bool right);
  void clockHands(float minuteSpeed, float hourSpeed);
  void playLayoutAnimation(const std::string& name);
  engine::Node* childNamed(engine::Node* parent, const std::string& name) const;

  int hitCount = 0;
  bool last10 = false;
  bool last15 = false;
  bool cansLaunched = false;
  bool gameOver = false;
  bool inputLocked = true;
  bool clockRunning = false;
  bool tutorialReady = false;
  engine::Label* timerLabels[4] = {nullptr, nullptr, nullptr, nullptr};  // text_timer4 .. text_timer1
  int64_t startMs = 0;
  std::vector<targetGoodConfig> kindTable;  // kind i at i - 1
  int kindCount = 0;
  PoppyUnits::Filter canPlaces;
  bool switch1Chosen = false;
  bool bucketChosen = false;
  bool switch2Chosen = false;
  int openingChoice = -1;
  YqScheduleManager* scheduleManager = nullptr;  // owned
  engine::RenderTexture* tutorialOverlay = nullptr;  // the layout holds it
  ZKSprite* mask = nullptr;                          // retained
  bool tutorialPending = true;
  bool tipShown = false;
  ZKSprite* hand = nullptr;
  ZKSprite* countdownSprite = nullptr;
  float elapsed = 0;
  int totalScore = 0;
  int cansHit = 0;
  Box2dP006* physics = nullptr;  // retained
  bool openingPending = true;
  std::vector<ZKSprite*> cans;     // the layout holds them
  std::vector<ZKSprite*> targets;  // the layout holds them
  ZKLayer* fan = nullptr;
  ZKSkeletonAnimation* bird = nullptr;
  // The car.
  ZKSkeletonAnimation* car = nullptr;
  bool carCalled = false;
  bool carMoving = false;
  bool carHittable = false;
  int carHitCount = 0;
  // The bird.
  bool birdOut = false;
  bool birdHit = false;
  // The horse markers inside the window.
  bool gallopInside[2] = {false, false};
  int kindOneCycles = 0;
  engine::Vec2 pendulumSaved;
  engine::Vec2 pendulumAway;
  bool updating = false;
};
