#pragma once
// P0052: the carousel's music box, game 10, the last carousel scene. The carousel built in
// scene 8 stands with the riders of scene 9 on its horses; the player turns the crank
// clockwise. Accepted turning fills the bar, speeds the carousel up and plays the melody note
// by note, never faster than its gaps; turning the other way does nothing. A full bar pulls the
// view back, the carousel turns on to its music, and the game ends with stars by how long the
// cranking took (under 30 s three, under 50 s two, else one) and the full turns under "p005_1".
//
// Layout "game/json/p005_horse_03.json": layer "carousel", sprites "tree1".."tree4",
// "progress" (the bar's picture), "handle" (the crank), layer "handleLayer", sprites "base",
// "cylinder", node "dome", skeletons "horseBack" and "horseFront" (animation "animation",
// bones "guadian1".."guadian6"). Dome skeletons "game/skeleton/p005/horse<n>", riders
// "game/skeleton/npc/<name>/<name>sidesit" (skin "Empty"), arrow
// "game/p000_general/arrowBend.png", configuration "game/p005_horse/P005config.plist".
// A missing layout part logs it and leaves only the back button; a missing configuration
// key logs it and takes its default.
//
// Order: create -> init (scene base, layout, record, hints, bar, arrow, carousel, riders,
// crank, notes, configuration) -> shown (zoom in, the crank rises) -> cranking (bar every
// 0.01 s, carousel speed every frame) -> full bar (crank down, zoom out, "BGM:music1") ->
// 9.5 s later the finish -> 1 s later the result.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/PBase.h"
#include "minigames/rides/carousel/CarouselChoice.h"

namespace engine {
class ProgressTimer;
class Touch;
}  // namespace engine
class TipArrowSprite;
class ZKSkeletonAnimation;
class ZKSprite;

class P0052 : public PBase {
 public:
  enum touchType : int { kHandle = 0 };
  // Degrees of accepted turning per melody step when the configuration lacks it.
  static constexpr float kDefaultPlayMusicAngle = 30.0f;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  // Stars for a cranking time: whole seconds below 30 three, below 50 two, else one.
  static int getStars(int64_t crankMs);
  // The turn from angle b to angle a (radians, -pi..pi) through the short way; 0 where the
  // two lie on different sides and the way is unclear, or either is exactly 0.
  static float computeRotateOffset(float a, float b);
  // Whether angle a may be taken after reference angle L (reversed: the last step went the
  // wrong way).
  static bool isAccepted(float a, float L, bool reversed);

  GameNumber getGameNumber() override { return kGameNumberP0052; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float) override {}

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber) {}
  virtual void initParamData();
  virtual void initJzData();
  virtual void initData();
  virtual void initNpc();
  virtual void initEvent();
  virtual void changeStep(int step);
  virtual void loadSoundList();
  virtual void loadMusicConfig();
  virtual void loadTexture(int number, ZKSprite* sprite);
  virtual void loadAnimation(int number, engine::Node* node);
  virtual void pullScene(int kind, std::function<void()> then);
  virtual void moveHandle(bool in);
  virtual void rotateRocker(engine::Node* handle, engine::Touch* touch);
  virtual void computeProgressValue(engine::Node* handle, engine::Touch* touch);
  virtual void changeProgressPercentage(float dt);
  virtual void cancelRockerTouch();
  virtual void playMusic(engine::Node* handle, engine::Touch* touch);
  virtual void playMusic();
  virtual void playAnimation(float dt);
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, int type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, int type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, int type);
  virtual void gameTips();

  // --- For tests ---
  CarouselChoice* getRecord() const { return record.get(); }
  bool isBuilt() const { return built; }
  int getStep() const { return step; }
  float getPercentage() const;
  float getProgressTarget() const { return progressTarget; }
  float getAnimationSpeed() const { return animationSpeed; }
  float getReference() const { return reference; }
  bool isReversed() const { return reversed; }
  int getFullTurns() const { return fullTurns; }
  int getNoteIndex() const { return noteIndex; }
  int64_t getCrankTime() const { return crankStart; }
  float getPlayMusicAngle() const { return playMusicAngle; }
  const std::vector<int64_t>& getGaps() const { return gaps; }
  ZKSprite* getHandle() const { return handle; }
  ZKSkeletonAnimation* getHorseFront() const { return horseFront; }
  ZKSkeletonAnimation* getHorseBack() const { return horseBack; }
  ZKSkeletonAnimation* getDomeSkeleton() const { return domeSkeleton; }

 protected:
  friend class PBase;
  P0052() = default;
  ~P0052() override;

  bool fetchParts();
  // The angle of a point around the handle's centre, and whether the point lies too near it.
  float angleOf(const engine::Vec2& world) const;
  bool nearCentre(const engine::Vec2& world) const;

  engine::RefPtr<CarouselChoice> record;
  float reference = -3.14159265f;  // L
  bool reversed = false;
  float lastOffset = 0;
  float progressTarget = 0;
  float gathered = 0;        // radians towards the next note
  float turnInTurn = 0;      // degrees within the current full turn
  float rotateCircleTime[4] = {0, 0, 0, 0};
  float progressMaxSpeed = 0;
  int loopStart = 0, noteCount = 0, noteIndex = 0;
  float playMusicAngle = kDefaultPlayMusicAngle;
  int openLightPercente = 0;
  float secondLightTime = 0, endLightTime = 0;
  std::vector<int> notes;
  std::vector<int64_t> gaps;
  int64_t noteAttemptTime = 0, lastNoteTime = 0;
  engine::ProgressTimer* progressBar = nullptr;
  float animationSpeed = 0;
  bool playing = false;
  bool cranking = false;
  int64_t lastCrankTime = 0;
  int64_t crankStart = 0;
  bool firstTonePending = true;
  int fullTurns = 0;
  engine::Touch* heldTouch = nullptr;
  engine::Node* handleLayer = nullptr;
  ZKSkeletonAnimation* domeSkeleton = nullptr;
  ZKSkeletonAnimation* horseBack = nullptr;
  ZKSkeletonAnimation* horseFront = nullptr;
  TipArrowSprite* arrow = nullptr;
  int step = 0;

  // Layout parts (borrowed).
  engine::Node* carousel = nullptr;
  std::vector<engine::Node*> trees;
  ZKSprite* progress = nullptr;
  ZKSprite* handle = nullptr;
  ZKSprite* base = nullptr;
  ZKSprite* cylinder = nullptr;
  engine::Node* domeNode = nullptr;
  bool built = false;
};
