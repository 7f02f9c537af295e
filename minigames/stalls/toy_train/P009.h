#pragma once
// P009: the toy train, scene 14. A locomotive and three carriages run tile by tile on an
// isometric track map; the child starts and stops them with the speed lever, sets every
// switch at once with the steering handle and chases animals off the track with the siren.
// A bubble over a station shows who waits there and a faded ghost train marks the spot;
// stopping the train on it (speed 0) takes the visitor aboard. Six deliveries end the game
// with stars by time (under 120 s three, under 180 s two, else one).
//
// Layouts "game/json/p009_train.json" (variant 1) and "game/json/p009_train_01.json"
// (variant 2), one chosen at random. Nodes: layers "mapLayer" (tile map "Map", the
// "station<no>" sprites, "light<nn>" lamps, "animal<nn>stay" skeletons and "animal<nn>block"
// / "leave" points), "upperlayer", "ui", "handle1Layer" ("handle1", "base1"), "handle2Layer"
// ("handle2"), "siren" ("siren1"); sprites "signboard1", "signboard2", "arrowleft",
// "arrowright", "leftdown", "rightdown", "leftup", "rightup", "timer", "target", "clouda",
// "cloudc", optional "shandong02"; labels "timeText", "targetnow", "targetgoal"; nodes
// "cloudb", "cloudd". Map layers "moveLayer", "changeLayer", "changeLayerAuto", "train" and
// the object group "stationLayer" (objects with "x", "y", "no", "direction"). Skeletons
// "game/skeleton/P009/huoche1" / "huoche2" with skins "fangxiang<k>" and bones "guadian<k>".
//
// The start waits for the two intro voices to end (a voice that cannot play counts as ended);
// there is no 3-2-1 count-down. Station tiles: tile x = 2 x / tile width, tile y =
// ((map height - 1) x tile height - y) / tile height, with the object's y measured up from
// the map's bottom as the map reader gives it.
//
// Order: create (base, layout, controls, map and stations, bubble, train, animals,
// spotlight, drive-in; the layout disabled) -> shown (voices, clouds) -> start (clock,
// animal, first target, tips, per frame) -> six deliveries -> finishGame. A missing layout
// part or skeleton gives no scene (logged), and the loading screen goes back to the hub.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "game/PBase.h"
#include "game/toolkit/tilemap/TrainDirection.h"

namespace engine {
class Label;
class Node;
class RenderTexture;
class Sprite;
class TMXTiledMap;
}  // namespace engine
class ParticleSystemQuadEx;
class TiledMapHelper;
class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P009 : public PBase {
 public:
  // One station read from the map.
  struct HouseStruct {
    float x = 0;
    float y = 0;
    int no = 0;
    std::string direction;
  };

  static constexpr int kDeliveries = 6;
  static constexpr int kLeverTipActionTag = 19997;
  static constexpr int kSteeringTipActionTag = 19998;

  // The registry's entry under 14; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  // Queues both layouts in the background preloader.
  static void asyncLoadSceneResource();
  // The layout variant the next scene takes, 1 or 2; 0 (the default) draws it at random.
  // Tests and the benchmark pick a map with it.
  static void setForcedVariant(int variant);

  // Stars for a play of `seconds` whole seconds.
  static int starsForSeconds(int64_t seconds);
  // The heading after entering a tile of `type` / `type2` with heading `heading`.
  static int headingFor(const std::string& type, const std::string& type2, int heading);
  // The skin number for `heading` (0: keep the skin) from the previous tile's type, the next
  // tile's type and whether the car moves on to a new tile.
  static int skinFor(int heading, const std::string& oldType, const std::string& newType, bool moved);
  // Station tile from an object position (see the header).
  static engine::Vec2 stationTile(float x, float y, float mapHeightTiles, const engine::Size& tileSize);

  P009();
  ~P009() override;

  GameNumber getGameNumber() override { return kGameNumberP009; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onGameRealStart() override;
  void onCountDownActionFinish() override;
  void update(float dt) override;

  // --- Controls ---
  void turnSpeedHandleOn(bool on);
  // The steering handle's touch; false when refused (debounce, turning, a car on a switch).
  bool onSteeringHandleTouchAble(engine::Node* node, ZKTouchEvent* event);
  void onSirenClick();

  // --- Train (public for the tests and the benchmark) ---
  void trainMoveAction(float dt);
  engine::Vec2 trainNextTile(int car);
  void loadTrain(ZKSkeletonAnimation* car, int n);
  void setTrainZorder(int car);
  // Whether every switch could flip now (no car's tile among their tiles).
  bool canFlipSwitches();

  // --- State seen by the tests ---
  int getVariant() const { return layoutVariant; }
  float getSpeed() const { return speed; }
  void setSpeed(float s) { speed = s; }
  float getAcceleration() const { return acceleration; }
  bool isLeverOn() const { return leverOn; }
  bool isLeverUsable() const { return leverUsable; }
  bool isBraking() const { return braking; }
  bool isStarted() const { return startTime != 0; }
  bool isInTunnel() const { return inTunnel; }
  int getDelivered() const { return delivered; }
  int getNextStation() const { return nextStation; }
  const std::vector<HouseStruct>& getStations() const { return stations; }
  const std::vector<engine::Vec2>& getSwitchPoints() const { return switchPoints; }
  const std::vector<engine::Vec2>& getCarTiles() const { return carTiles; }
  void setCarTile(int car, const engine::Vec2& tile) { carTiles[static_cast<size_t>(car)] = tile; }
  const std::vector<ZKSkeletonAnimation*>& getCars() const { return cars; }
  const std::vector<engine::Vec2>& getGhostTiles() const { return ghostTiles; }
  engine::Vec2 getTargetTile() const { return targetTile; }
  const std::vector<int>& getDeliveredVisitors() const { return deliveredVisitors; }
  const std::string& getLocomotiveSkin() const { return locomotiveSkin; }
  ZKSkeletonAnimation* getAnimal() const { return animal; }
  int getAnimalCount() const { return animalCount; }
  ZKSprite* getBubble() const { return bubble; }
  ParticleSystemQuadEx* getSmoke() const { return smoke; }
  ParticleSystemQuadEx* getHorn() const { return horn; }
  ParticleSystemQuadEx* getTunnelSmoke() const { return tunnelSmoke; }
  engine::Node* getMapLayer() const { return mapLayer; }
  int getPassedVoiceCount() const { return passedVoiceCount; }
  int64_t getStartTime() const { return startTime; }

 private:
  bool initUI();
  bool createMap();
  bool initBubble();
  bool initTrain();
  bool initAnimal();
  void initMask();
  void trainMoveIn();
  void playIntroVoice(const std::string& key, void (P009::*next)());
  void playSecondIntro();

  void updateLamps();
  void playSpeedHandleTip(float delay);
  void stopSpeedHandleTip();
  void playSteeringTip();
  void stopSteeringTip();
  void playSirenTip();
  void stopSirenTip();
  void playMaskTip();
  void stopMaskTip();
  void drawMask();

  void showCurrentBubble();
  void checkDelivery();
  void getPeople();
  void updateUI();
  void finishTheGame();

  void createAnimal();
  void showAnimal();
  void checkAnimal();
  void hideAnimal();
  engine::Vec2 animalTile() const;
  std::vector<engine::Vec2> tilesAhead(int count);
  void updateTunnel();
  void playCloudAni();
  ZKSkeletonAnimation* stayAnimal(int k) const;
  void bindParticles(const std::string& bone);

  // Fields in the order of the scene's data.
  ZKLayer* mapLayer = nullptr;
  int layoutVariant = 1;
  std::vector<engine::Vec2> switchPoints;
  std::vector<HouseStruct> stations;
  float speed = 0;
  ZKSkeletonAnimation* locomotive = nullptr;
  engine::Vec2 startTile;
  std::vector<engine::Vec2> carTiles;
  std::vector<ZKSkeletonAnimation*> cars;
  std::string locomotiveSkin;
  ParticleSystemQuadEx* smoke = nullptr;
  ParticleSystemQuadEx* horn = nullptr;
  ParticleSystemQuadEx* tunnelSmoke = nullptr;
  bool inTunnel = false;
  float acceleration = -40;
  engine::Label* timeLabel = nullptr;
  engine::Label* goalLabel = nullptr;
  bool leverUsable = true;
  bool passedVoiceArmed = true;
  bool braking = false;
  bool leverOn = false;
  bool steeringTipPending = true;
  int nextStation = 0;
  ZKSprite* bubble = nullptr;
  ZKSkeletonAnimation* ghostLocomotive = nullptr;
  std::vector<ZKSkeletonAnimation*> ghostCars;
  std::vector<engine::Vec2> ghostTiles;
  engine::Vec2 targetTile{-1, -1};
  std::vector<int> visitorList;
  int visitorIndex = 0;
  int animalCount = 0;
  ZKSkeletonAnimation* animal = nullptr;
  int delivered = 0;
  int64_t startTime = 0;
  std::vector<int> deliveredVisitors;
  ZKSprite* hand = nullptr;
  engine::Sprite* spotlightMask = nullptr;  // a plain sprite: it must never take touches
  engine::RenderTexture* spotlightTexture = nullptr;

  // Beside the scene's data.
  TiledMapHelper* tiled = nullptr;
  engine::TMXTiledMap* tileMap = nullptr;
  ZKSprite* handle1 = nullptr;
  ZKSprite* handle2 = nullptr;
  engine::Vec2 handle1Saved;
  bool maskTipRunning = false;
  bool handAnimating = false;
  bool updating = false;
  int passedVoiceCount = 0;
  std::vector<engine::Vec2> savedCarPositions;
  std::vector<engine::Vec2> animalHomes;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  std::vector<int> introIds;
};
