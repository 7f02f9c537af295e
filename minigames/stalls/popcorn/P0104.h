#pragma once
// P0104: the popcorn swiping, game 18, built only by P0102. Kernels are shot up in waves from
// the layout's launch layers ("pos_<n>") following the wave plan "game/p010_popcorn/p0010Gm.plist";
// a swipe marks the kernels it passes over and pops them when the finger lifts. The first
// wave is a guided swipe with the world standing still; then a 40 s count-down runs, and at
// zero the scene replaces itself with the picking scene P0103 (0.8 s fade), handing over the
// popped kernels and the five-chain waves.
//
// Layout "game/json/p010_popcorn_03.json": "bgc01", "bowlPos", "pos_1".."pos_5", "cornNum",
// "text_timer4", "text_timer1", "combo", "num1", "num2", "miss".
//
// Order: create (plan, world, bowl) -> shown (touch, first wave) -> guided swipe -> timed
// play -> finishing (once, 2 s) -> hand-over. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "game/PBase.h"
#include "game/toolkit/JudgetCrashArea.h"
#include "minigames/stalls/popcorn/PopcornHandOver.h"

class Box2dP0104;
class ZKSprite;
class ZKTouchEvent;

class P0104 : public PBase {
 public:
  static constexpr float kPlaySeconds = 40.0f;
  struct Path {
    std::vector<float> points, speeds, angles;
    float interval = 0;
  };
  struct Kernel {
    bool high = false;
    bool hit = false;
    bool popped = false;
  };

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();
  // One path "points:speeds:angles:interval:delay"; `delay` keeps its value without part 4.
  static void stringConvertArray(const std::string& text, Path& path, float& delay);

  ~P0104() override;
  GameNumber getGameNumber() override { return kGameNumberP0104; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  bool readFromConfig();
  void readNextConfig();
  void launchCornElement();
  void touchInCornElement(const engine::Vec2& world);
  void onSwipeEnded();
  void gameWillOver();

  // --- State (tests) ---
  int getState() const { return state; }
  int getPopped() const { return handOver.popped; }
  int getFiveChainWaves() const { return handOver.fiveChainWaves; }
  int getChain() const { return chain; }
  float getElapsed() const { return elapsed; }
  bool isInputLocked() const { return inputLocked; }
  bool isFinishing() const { return finishing; }
  const std::vector<ZKSprite*>& getKernels() const { return kernels; }
  Kernel& stateOf(ZKSprite* kernel);
  const std::vector<ZKSprite*>& getSwipe() const { return swipe; }
  int getPathIndex() const { return pathIndex; }
  Box2dP0104* getWorld() const { return world; }

 private:
  void launchOne(size_t i);
  void deleteCornElementPos();
  void updateLinePos();
  void removeDrawLine();
  void updateCountTime(float dt);
  void updateMiss();
  void updateInstruction();
  void updateDownLaunch();
  void commboShake();

  Box2dP0104* world = nullptr;  // owned (released in the destructor)
  engine::ValueMap config;
  Path path;
  int pathIndex = 1;
  int pathCount = 0;
  float delay = 0;
  float gravity = -10;
  float upDamping = 0;
  bool paused = false;
  bool wavePending = false;
  bool inputLocked = true;
  bool swipeOver = false;
  bool waveArmed = true;
  bool finishing = false;
  bool warned = false;
  int state = 0;
  float elapsed = 0;
  int swipes = 0;
  int chain = 0;
  int markers = 0;
  PopcornHandOver handOver;
  std::vector<ZKSprite*> kernels;  // retained
  std::vector<Kernel> kernelState;  // index-matched with kernels
  std::vector<ZKSprite*> swipe;     // retained
  JudgetCrashArea crash;
};
