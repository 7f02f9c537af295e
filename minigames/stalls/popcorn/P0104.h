#pragma once
// P0104: the popcorn swiping, game 18, built only by P0102 (no scene data). Kernels are shot up
// in waves from the layout's launch layers ("pos_<n>") as the wave plan
// "game/p010_popcorn/p0010Gm.plist" says; a swipe marks the kernels it passes over and pops them
// when the finger lifts, chains of hits show as a combo number. The first wave is a guided swipe
// with the world standing still; then a 40 s count-down runs, and at zero the scene replaces
// itself with the picking scene P0103 (0.8 s fade), handing over the popped kernels and the
// waves in which one swipe reached five kernels.
//
// Layout "game/json/p010_popcorn_03.json": sprites "bgc01" (the bowl), "combo", "num1", "num2",
// "miss"; layers "bowlPos", "pos_<n>" for every launch point; labels "cornNum", "text_timer4",
// "text_timer1". Shapes "game/box2d/p010popCorn4.plist" ("niblet", "bgc01").
//
// Order: create (plan, world, bowl, line, labels, combo) -> shown (touch, streak, first wave)
// -> guided swipe (state 1) -> timed play (state 2) -> finishing (once: input locked, 2 s) ->
// hand-over (once). A layout or plan that lacks what the scene needs fails init (logged).
// Main thread only.
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "game/PBase.h"
#include "game/toolkit/JudgetCrashArea.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"

class b2Body;
class Box2dP0104;
class HDrawLine;
class ZKSprite;
class ZKTouchEvent;
class cornElementConfig;
namespace engine {
class Label;
class MotionStreak;
}  // namespace engine

class P0104 : public PBase {
 public:
  static constexpr float kPlaySeconds = 40.0f;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  // Parses the path `key` of `map`: "points:speeds:angles:interval:delay", each a list of
  // numbers separated by ","; of the interval and the delay the last number counts. The lists
  // are emptied and the interval set to 0 first; `delay` keeps its value without part 4.
  // Points without a speed and an angle are dropped (logged).
  static void stringConvertArray(const engine::ValueMap& map, const std::string& key, std::vector<float>& points,
                                 std::vector<float>& speeds, std::vector<float>& angles, float& interval,
                                 float& delay);
  // The kernel's record (its user object); null for a sprite that is none.
  static cornElementConfig* recordOf(engine::Node* kernel);

  P0104();
  ~P0104() override;
  GameNumber getGameNumber() override { return kGameNumberP0104; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void update(float dt) override;
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

  // --- The wave plan and the world (launching) ---
  bool readFromConfig();
  void readNextConfig();
  bool initBox2d();
  bool initBowlBox2d();
  void launchCornElement(float dt);
  ZKSprite* initCornElementBox2d(const engine::Vec2& point);
  void deleteCornElementPos();
  void deleteBodyInfo(b2Body* body);
  void updateDownLaunch();

  // --- Swiping ---
  bool onSceneTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onSceneWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onSceneTouchEnded(engine::Node* node, ZKTouchEvent* event);
  // `point` in the layout's parent's space, as touches come.
  void touchInCornElement(const engine::Vec2& point);
  void gameWillOver();

  // --- State (tests) ---
  int getState() const { return state; }
  bool isPaused() const { return paused; }
  bool isWavePending() const { return wavePending; }
  bool isInputLocked() const { return inputLocked; }
  bool isSwipeOver() const { return swipeOver; }
  int getPopped() const { return popped; }
  int getFiveChainWaves() const { return fiveChainWaves; }
  int getSwipes() const { return swipes; }
  int getChain() const { return chain; }
  float getElapsed() const { return elapsed; }
  // Benchmarks hold the clock still.
  void setElapsed(float seconds) { elapsed = seconds; }
  bool isFinishing() const { return finishing; }
  int getHandOvers() const { return handOvers; }
  const std::vector<int>& getAwardCounts() const { return awardCounts; }
  const std::vector<ZKSprite*>& getKernels() const { return kernels; }
  const std::vector<ZKSprite*>& getMarkers() const { return markers; }
  const std::vector<ZKSprite*>& getSwipeList() const { return swipeList; }
  HDrawLine* getLine() const { return line; }
  engine::MotionStreak* getStreak() const { return streak; }
  int getPathIndex() const { return pathIndex; }
  int getPathCount() const { return pathCount; }
  const std::vector<float>& getLaunchPoints() const { return points; }
  float getInterval() const { return interval; }
  float getDelay() const { return delay; }
  Box2dP0104* getWorld() const { return world; }
  const PopcornHandOver& getHandOver() const { return handOver; }

 private:
  void initDrawLine();
  void initGameElement();
  void initCommbo();
  void initTouch();
  void initMotionStreak();
  void launchOne(size_t i);
  void initDecoCornByPos(ZKSprite* kernel);
  void removeDecoCorn();
  void changeTexture();
  void shakeScene();
  void countContinueNum();
  void commboShake();
  void commboAwShake();
  void commobEnd();
  void updateLine();
  void updateLinePos();
  void removeDrawLine();
  void setCornNum();
  void updateCountTime(float dt);
  void updateGameOver();
  void updateInstruction();
  void updateCornHighBeyondCover();
  void handInstruction(const engine::Vec2& from, const engine::Vec2& to, bool repeat, float delay);
  void handEnd();
  void gotoNextGame();
  void moveStreakTo(const engine::Vec2& location);
  engine::Vec2 inLayout(const engine::Node* node) const;
  engine::Vec2 fingerOf(const ZKTouchEvent* event) const;

  ZKSprite* hand = nullptr;
  bool paused = false;
  bool wavePending = false;
  bool inputLocked = true;
  bool swipeOver = false;
  int state = 0;
  float elapsed = 0;
  int popped = 0;
  int fiveChainWaves = 0;
  bool waveArmed = true;
  int swipes = 0;
  int chain = 0;
  std::vector<int> awardCounts;
  Box2dP0104* world = nullptr;       // owned
  std::vector<ZKSprite*> kernels;    // retained
  std::vector<ZKSprite*> markers;
  ZKSprite* combo = nullptr;
  ZKSprite* tensDigit = nullptr;
  ZKSprite* onesDigit = nullptr;
  engine::Vec2 tensSaved, onesSaved;  // their layout places
  engine::MotionStreak* streak = nullptr;
  HDrawLine* line = nullptr;
  std::vector<ZKSprite*> swipeList;  // retained
  engine::Label* cornNum = nullptr;
  engine::Label* timerSeconds = nullptr;
  engine::Label* timerTenths = nullptr;
  bool warned = false;

  // The wave plan.
  int pathIndex = 1;
  int pathCount = 0;
  float delay = 0;
  float gravity = 0;
  float upAngularVelocity = 0;
  float upLinearDamping = 0;
  float downLinearDamping = 0;
  float downLinearDampingBomb = 0;
  std::vector<float> points, speeds, angles;
  float interval = 0;
  engine::ValueMap config;

  bool finishing = false;
  int handOvers = 0;
  PopcornHandOver handOver;
  JudgetCrashArea crash;
};
