#pragma once
// P015: the wild-water boat ride (game number 23, hub game 15). The visitor served and a partner
// of the other model group ride a log boat chosen from six styles; the child turns the crank
// clockwise to winch the boat up the lift, presses the speed-up button at the top to launch it,
// and the boat plunges into the water: the faster it went, the fuller the splash bar, whose level
// gives the stars (above 90 three, above 50 two, else one).
//
// Physics: Box2D at 32 px a metre in the car layer's own space. The flume is one Bezier file laid
// from (0, 3500) (BezierTrack, edge groups = curve index from 0: curve 4 the top, curve 5 the
// water), two trigger lines near its end (cheer 999, finish 1000) and a back stop; the boat body
// stands on two upper wheels (revolute joints) and two lower ones under the rail (wheel joints).
// The boat and its wheels share group -1 (they never touch each other) and category 2, so they
// meet every road fixture (category 9, mask 0xFFFF) and the wall.
//
// Files: "game/p015_wildwater/p015config.plist" ("maxPullForce", "speedUpForce",
// "lineDampInWater"), "game/p015_wildwater/p015_box2d.plist" ("cargo01", "wheel"), the flume
// "game/p015_wildwater/config.plist" and the layout "game/json/p015_wildwater.json".
//
// States: 0 choosing a boat; 1 on the lift (crank); 2 held at the top; 3 running down; 4 in the
// water; 5 past the finish line (update stopped, result). A bad configuration, shape file, flume
// or layout gives no scene (logged). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "game/PBase.h"
#include "game/toolkit/track/BezierTrack.h"

namespace engine {
class Node;
class ProgressTimer;
class Touch;
}  // namespace engine
class PhysicsLoader;
class TipArrowSprite;
class ZKButton;
class ZKSkeletonAnimation;
class ZKTouchEvent;

class P015 : public PBase, public b2ContactListener {
 public:
  static constexpr float kPtm = 32.0f;
  static constexpr int kTopGroup = 4;
  static constexpr int kWaterGroup = 5;
  static constexpr int kCheerGroup = 999;
  static constexpr int kFinishGroup = 1000;
  enum State { kChoosing = 0, kLift = 1, kTop = 2, kDescent = 3, kWater = 4, kFinished = 5 };

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  // The splash bar's level (percent) for a maximum speed in m/s: speed / 60 x 100, at most 100.
  static float levelForSpeed(float maxSpeed);
  // Stars for the bar's percentage: above 90 three, above 50 two, else one.
  static int starsForLevel(float percentage);
  // The signed turn from angle p to angle a (radians, atan2 range) across the +-pi seam.
  static float computeRotateOffset(float a, float p);
  // The partner for the served model: uniformly from the group that does not hold it.
  static int partnerFor(int served);

  ~P015() override;

  GameNumber getGameNumber() override { return kGameNumberP015; }
  bool init() override;
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  void onGameRealStart() override;

  void BeginContact(b2Contact*) override {}
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
  void EndContact(b2Contact*) override {}

  // --- Touch callbacks (public: the tests and the layout's nodes reach them) ---
  void onCarIconClick(engine::Node* node, ZKTouchEvent* event);
  bool onWinchTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onWinchWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onWinchTouchEnd(engine::Node* node, ZKTouchEvent* event);
  bool onSpeedUpTouchAble(engine::Node* node, ZKTouchEvent* event);

  // --- What the tests read (borrowed) ---
  int getState() const { return state; }
  float getMaxSpeed() const { return maxSpeed; }
  float getSpeed() const;
  b2World* getWorld() const { return world.get(); }
  b2Body* getBoatBody() const { return boatBody; }
  b2Body* getRoadBody() const { return roadBody; }
  const BezierTrack* getTrack() const { return track.get(); }
  ZKSprite* getBoat() const { return boat; }
  ZKLayer* getCarLayer() const { return carLayer; }
  engine::Node* getCrank() const { return winch2; }
  engine::Node* getWinchPanel() const { return winchLayer; }
  ZKButton* getSpeedUpButton() const { return speedUp; }
  engine::ProgressTimer* getBar() const { return bar; }
  const std::vector<int>& getModelNoList() const { return modelNoList; }
  const std::vector<ZKSkeletonAnimation*>& getRiders() const { return riders; }
  ZKSkeletonAnimation* getPet() const { return pet; }
  bool isTopReached() const { return topReached; }
  bool isCameraFollowing() const { return cameraFollow; }
  bool isSlow() const { return slow; }
  bool isCrankHeld() const { return crankHeld; }
  int getTopReports() const { return topReports; }
  int getSplashes() const { return splashes; }
  float getConfigPullForce() const { return maxPullForce; }
  float getConfigSpeedUpForce() const { return speedUpForce; }
  float getConfigWaterDamping() const { return lineDampInWater; }

 protected:
  friend class PBase;
  P015();

 private:
  bool readConfig();
  bool initBox2dWorld();
  bool initUI();
  bool initRoad();
  bool createCar(int n);
  void createModel(int n);
  void modelUpdate();
  void omModelSkeletonComplete(ZKSkeletonAnimation* rider);
  void showBoard();
  void hideBoard();
  void showWinch();
  void hideWinch();
  void playRotateTip();
  void playHandTip();
  void showSpeedUpLayer();
  void hideSpeedUpSprite();
  void stepWorld(float dt);
  void updateBackgroundPos();
  void wrapTile(engine::Node* tile);
  void speedUpBoat();
  void onSplash();
  void showProgress();
  void finishTheGame();
  bool isBoatPart(const b2Body* body) const;
  float placeShift() const;
  int playSound(const std::string& key);

  // --- Configuration ---
  float maxPullForce = 0;
  float speedUpForce = 0;
  float lineDampInWater = 0;
  bool configRead = false;
  // --- Camera ---
  float leadX = 0;
  float liftY = 0;
  // --- Physics ---
  std::unique_ptr<b2World> world;  // deleted through Box2dHelper::destroyWorld
  b2Body* groundBody = nullptr;
  PhysicsLoader* loader = nullptr;
  ZKLayer* carLayer = nullptr;
  b2Body* roadBody = nullptr;
  b2Body* boatBody = nullptr;
  b2Body* frontWheel = nullptr;
  b2Body* backWheel = nullptr;
  std::unique_ptr<BezierTrack> track;
  // --- Pictures ---
  ZKSprite* boat = nullptr;
  ZKSkeletonAnimation* boatFlash = nullptr;
  ZKSkeletonAnimation* pet = nullptr;
  ZKSkeletonAnimation* splash = nullptr;
  ZKSkeletonAnimation* rainbow = nullptr;
  bool ridersCheerArmed = true;
  bool speedFlagsArmed = true;
  std::vector<int> modelNoList;
  std::vector<engine::Node*> anchors;
  std::vector<ZKSkeletonAnimation*> riders;
  bool speedUpShown = false;
  ZKSprite* carBoard = nullptr;
  ZKButton* speedUp = nullptr;
  ZKSprite* clock = nullptr;
  ZKSprite* pointer = nullptr;
  // --- Crank ---
  bool reverse = false;
  float lastAngle = 0;
  ZKLayer* winchLayer = nullptr;
  ZKSprite* winch2 = nullptr;
  ZKSprite* winch1 = nullptr;
  bool crankHeld = false;
  engine::Touch* crankTouch = nullptr;  // borrowed while the crank is held
  float savedCrankRotation = 0;
  // --- Splash bar ---
  ZKLayer* progressLayer = nullptr;
  engine::ProgressTimer* bar = nullptr;
  ZKSprite* topReal = nullptr;
  ZKSprite* topBottom = nullptr;
  ZKSprite* topTop = nullptr;
  // --- Play ---
  bool topReached = false;
  float maxSpeed = 0;
  int state = kChoosing;
  bool crankTurned = false;
  bool cameraFollow = true;
  int rumbleId = -1;
  int sprayId = -1;
  int introId = -1;
  bool slow = false;
  TipArrowSprite* rotateTip = nullptr;
  ZKSprite* handTip = nullptr;
  ZKSkeletonAnimation* speedFlag = nullptr;
  // The settling steps of the set-up play no sound.
  bool settling = false;
  float pointerRotation = 0;
  engine::Vec2 savedCarLayer;
  engine::Vec2 savedClock;
  engine::Vec2 savedProgressLayer;
  engine::Vec2 savedTopReal;
  float savedTopRealScale = 1;
  int topReports = 0;
  int splashes = 0;
};
