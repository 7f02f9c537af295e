#pragma once
// P00201: the roller coaster's ride, reached as scene 4 from the car choice (P002) but answering
// 3 as its own number (music, result grouping and panel are the roller coaster's). A head car
// and four carriages carrying the five riders chosen before roll under gravity along a track of
// Bezier pieces (BezierTrack) in Box2D (32 px a metre, physics in the car layer's own space).
// The camera follows the head; the train rolls on its own to the start marker, where the 3-2-1-go
// count-down runs; then the clock runs and holding the screen pushes the train down (it gathers
// speed on descents and brakes on climbs). Photo cameras flash, fireworks fire; the cheer line
// slows the train and makes the riders cheer, the finish line ends the game: three stars under
// 40 s, two under 50 s, else one.
//
// Configuration "game/p002_roller/p002config.plist" ("road1".."road3", "djdHz", "djdDamping",
// "rjTorque", "rjRatioDamping", "rjHz"); shapes "game/p002_roller/rollerBox2d.plist" ("head",
// "carriage", "wheel"); pieces "game/p002_roller/roller%02d.plist" (3 the start, 4 and 5 a camera,
// 12 fireworks). Layout "game/json/p002_roller.json": layer "carLayer" with nodes "head" and
// "carriage" (each with "frontWheel", "backWheel", "frontWheel2", "backWheel2"), "frontBrakeNode",
// "backBrakeNode", "speedUpNode"; layers "bg1".."bg4" with "bgN_layer1", "bgN_layer2"; layer
// "plane" with "airplane"; sprites "clock", "pointer", "touchhint"; label "second"; layer
// "popLayer" with button "ok". Seats "game/json/p002_roller_02.json" (node "truck").
//
// Order: create (configuration; base, layout, choice, popup, world and track, train, plane,
// clock, touch, hint, per-frame update) -> shown (the plane, the rumble) -> per frame (world
// step, nodes, wheels, hint, speed effect, brakes, pushes, riders, clock, camera, markers) ->
// start marker (update stopped, count-down) -> running -> cheer line -> finish line (result).
// Bad configuration, shapes, pieces or layout, or a track without a start marker, give no scene
// (logged). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "game/PBase.h"
#include "game/toolkit/track/BezierTrack.h"

namespace engine {
class Label;
class Node;
class ParticleSystem;
}  // namespace engine
class PhysicsLoader;
class TQModalDialogEx;
class ZKLayer;
class ZKLayerJson;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P00201 : public PBase, public b2ContactListener {
 public:
  using RoadPointProperty = BezierTrack::RoadPointProperty;

  static constexpr float kPtm = 32.0f;
  static constexpr int kCheerGroup = 999;
  static constexpr int kFinishGroup = 1000;

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  // Stars for a ride of `seconds`: 3 under 40, 2 under 50, else 1.
  static int starsForTime(float seconds);
  // The camera: the car layer's position for the head at `head` (car-layer space), the layer's
  // saved position and the window size.
  static engine::Vec2 cameraPosition(const engine::Vec2& head, const engine::Vec2& saved, const engine::Size& window);
  // Where "bg1".."bg4" stand (index 0..3) for the car layer at `layer`.
  static engine::Vec2 backgroundPosition(int layer, const engine::Vec2& carLayer);

  ~P00201() override;

  GameNumber getGameNumber() override { return kGameNumberP002; }
  bool init() override;
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  void onCountDownActionFinish() override;

  void BeginContact(b2Contact*) override {}
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}
  void EndContact(b2Contact*) override {}

  // --- What the tests read (borrowed) ---
  b2World* getWorld() const { return world.get(); }
  b2Body* getHeadBody() const { return headBody; }
  const std::vector<b2Body*>& getTrainBodies() const { return trainBodies; }
  const std::vector<b2Body*>& getChainBodies() const { return chainBodies; }
  const std::vector<ZKSkeletonAnimation*>& getRiders() const { return riders; }
  const std::vector<ZKSprite*>& getCarSprites() const { return carSprites; }
  const std::vector<int>& getRoadList() const { return roadList; }
  const BezierTrack* getTrack() const { return track.get(); }
  ZKLayer* getCarLayer() const { return carLayer; }
  engine::Node* getStartMarker() const { return startMarker; }
  const std::vector<ZKSprite*>& getFireworks() const { return fireworks; }
  const std::vector<ZKSprite*>& getCameras() const { return cameras; }
  ZKSprite* getTouchHint() const { return touchHint; }
  TQModalDialogEx* getPopup() const { return popup; }
  int getCarNo() const { return carNo; }
  int getCurrentSegment() const { return currentSegment; }
  bool isRunning() const { return running; }
  bool isHolding() const { return holding; }
  bool isCameraFollowing() const { return cameraFollow; }
  bool isSparksOn() const { return sparksOn; }
  bool isSpeedEffectOn() const { return speedEffectOn; }
  float getSpeed() const;
  // The head's pitch in degrees, (-180, 180], nose up positive.
  float getPitch() const;
  float getLastTime() const { return lastTime; }

  // Touches on the car layer (the tests press through the layer as well).
  bool onScreenTouchAble(engine::Node* node, ZKTouchEvent* event);
  void onScreenTouchEnd(engine::Node* node, ZKTouchEvent* event);

 protected:
  friend class PBase;
  P00201();

 private:
  bool readConfig();
  bool initBox2dWorld();
  bool initRoad();
  bool createCar();
  bool addCarriage();
  // One car: picture, wheels and joints, coupling to the previous car, rider.
  bool makeCar(bool head);
  void initPopup();
  void initPlane();
  void startPlane();
  void stepWorld(float dt);
  void updateSpeedEffect(float speed);
  void setSparks(bool on);
  void updateRiders();
  void updateBackgroundPos();
  void scrollBgLayer(engine::Node* tile);
  void updateFireworkLogic();
  void takePhoto();
  void onCheerLine();
  void onFinishLine();
  void finishTheGame();
  void onModelSkComplete(ZKSkeletonAnimation* rider);
  void setTrainDamping(float damping);
  float placeShift() const;

  // --- State, in the scene's order ---
  std::vector<int> roadList;
  float djdHz = 4, djdDamping = 0.5f, rjTorque = 100, rjRatioDamping = 0.7f, rjHz = 8;
  bool configRead = false;
  int carNo = 1;
  std::unique_ptr<b2World> world;  // deleted through Box2dHelper::destroyWorld
  PhysicsLoader* loader = nullptr;
  engine::Node* startMarker = nullptr;
  std::vector<ZKSprite*> fireworks;
  std::vector<ZKSprite*> cameras;
  ZKSprite* flash = nullptr;
  bool holding = false;
  int64_t fastSince = 0;
  bool running = false;
  TQModalDialogEx* popup = nullptr;
  std::vector<int> modelNoList;
  ZKLayerJson* seatLayout = nullptr;  // retained while the train is built
  b2Body* headBody = nullptr;
  b2Body* headFrontWheel = nullptr;
  b2Body* headBackWheel = nullptr;
  b2Body* roadBody = nullptr;
  int currentSegment = 1;
  ZKSprite* touchHint = nullptr;
  std::vector<b2Body*> chainBodies, trainBodies, wheelBodies;
  std::vector<ZKSprite*> carSprites, wheelSprites;
  std::vector<engine::Node*> anchors;
  std::vector<ZKSkeletonAnimation*> riders;
  bool burst = false;
  float nextCarX = 0;
  ZKSprite* headSprite = nullptr;
  ZKLayer* carLayer = nullptr;
  bool cameraFollow = true;
  ZKLayer* planeLayer = nullptr;
  ZKSprite* airplane = nullptr;
  bool sparksOn = false;
  bool speedEffectOn = false;
  engine::Node* speedUpAnchor = nullptr;
  engine::ParticleSystem* frontSpark = nullptr;
  engine::ParticleSystem* backSpark = nullptr;
  engine::ParticleSystem* speedUpParticle = nullptr;
  ZKSkeletonAnimation* speedFlag = nullptr;
  ZKSprite* clock = nullptr;
  ZKSprite* pointer = nullptr;
  float pointerRotation = 0;
  engine::Label* secondLabel = nullptr;
  int64_t startTime = 0;
  int rideSoundId = -1;
  bool toneAllowed = true;

  std::unique_ptr<BezierTrack> track;
  bool finishReached = false;  // the world is no longer stepped
  float lastTime = 0;
};
