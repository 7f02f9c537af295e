#pragma once
// P003: the bumper cars, scene 5. Three cars in a walled arena with rounded corners: the
// player's follows the joystick, the two computer cars head for the cheapest coin or
// power-up. Coins appear every 0.3 s (at most 50 on the field), one power-up at a time (boost,
// ice, magnet, super size) 8 s after the start and after each pick-up. After 90 s the cars
// are ranked by coins and the game ends with stars by the player's rank.
//
// Layout "game/json/p003_dogem.json": layers "uiLayer", "spot00".."spot02"; sprites
// "board01".."board03" (child labels "score" and "rank"), "block01", "block02"; labels "time"
// and "time_1". Shapes "game/p003_dogem/dogem.plist": "car01", "coins", "powerup", "block".
// Drivers "game/skeleton/npc/<name>/<name>top"; "game/skeleton/p003/clock" ("aniClock").
//
// Order: create -> init (layout, joystick, world, cars, HUD) -> shown (cheers, HUD slides in,
// intro voice, then the count-down) -> onCountDownActionFinish (clock, spawns) -> per frame
// (step, items, driving, ranking) -> time-out frame -> end frame (finishGame).
// Bodies are never destroyed inside the world's callbacks: taken items are queued in
// `removals` and destroyed by the next updateItemLogic. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "game/PBase.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class Joystick;
class PhysicsLoader;
class ZKSprite;

class P003 : public PBase, public b2ContactListener {
 public:
  enum ItemType : int { kBoost = 0, kIce = 1, kMagnet = 2, kSuperSize = 3, kNone = 4 };
  struct CarData {
    int carNo = 0;
    int modelNo = 0;
    int rank = 0;
    int unused = 0;
  };

  static constexpr int kTagComputerCar = 701;
  static constexpr int kTagPlayerCar = 702;
  static constexpr int kTagCoin = 801;
  static constexpr int kTagBoost = 802;
  static constexpr int kTagIce = 803;
  static constexpr int kTagMagnet = 804;
  static constexpr int kTagSuperSize = 805;
  static constexpr int kTagBlock = 900;
  static constexpr int kMaxCoins = 50;
  static constexpr float kRaceSeconds = 90.0f;
  static constexpr float kCarScale = 0.85f;

  // The registry's entry under 5: a new, autoreleased, initialised scene; null when its
  // layout cannot be built.
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  void BeginContact(b2Contact*) override {}
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
  void EndContact(b2Contact*) override {}

  GameNumber getGameNumber() override { return GameNumber(5); }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onCountDownActionFinish() override;
  void onExit() override;
  void update(float dt) override;

  // (0, 0) asks for a random free place (the only form the scene uses).
  void createCoin(const engine::Vec2& position);
  void createItem(int type, const engine::Vec2& position);
  void updateItemLogic(float dt);
  void updateUserCarLogic(float dt);
  void updateAICarLogic(float dt);
  void updateUI(float dt);
  void finishTheGame();
  void onModelSkComplete(int track, int loopCount, engine::Node* skeleton);

  // Heading error towards (x, y) for a body at `angle`, in (-pi, pi].
  static float headingError(float x, float y, float angle);
  // Turn factors by the error in degrees: computer cars and boosted cars, and the joystick.
  static int turnFactor(float errorDegrees);
  static int joystickTurnFactor(float errorDegrees);
  // Rank of each count: 1 + the number of larger counts (equal counts share a rank).
  static std::vector<int> rankCounts(const std::vector<int>& counts);

  // --- Fields ---
  b2World* world = nullptr;  // owned
  b2Body* arenaBody = nullptr;
  PhysicsLoader* shapeLoader = nullptr;
  std::vector<int> models;
  std::vector<ZKSprite*> carSprites;
  std::vector<b2Body*> carBodies;
  b2Body* playerBody = nullptr;
  std::vector<int> leaders;
  ZKSprite* hintArrow = nullptr;
  std::vector<int> carStyles;
  Joystick* joystick = nullptr;
  float iceFactor = 1.0f;
  int activePower = kNone;
  int powerOwner = -1;
  ZKSprite* powerHolder = nullptr;
  ZKSprite* powerOwnerSprite = nullptr;
  float powerTime = -1.0f;
  std::vector<b2Body*> coinBodies;
  std::vector<b2Body*> powerupBodies;
  std::vector<b2Body*> removals;
  engine::RefPtr<engine::ParticleSystemQuad> boostParticle;  // retained: a finished system removes itself
  engine::RefPtr<engine::ParticleSystemQuad> magnetParticle;
  int coinCounts[3] = {0, 0, 0};
  int64_t startTime = 0;
  bool gameOver = false;
  bool endHandled = false;
  int powerupsTaken = 0;
  engine::Label* timeLabel = nullptr;
  engine::Label* tenthsLabel = nullptr;

 protected:
  P003() = default;
  ~P003() override;

 private:
  friend class PBase;
  bool initBox2dWorld();
  bool initJoyStick();
  bool createUserCar();
  bool createAICar(int n);
  bool createCar(int n);
  bool initUI();
  void addArenaEdge(const b2Vec2& from, const b2Vec2& to);
  void addArenaCorner(const b2Vec2& centre, int fromDegrees, int toDegrees);
  b2Body* makeStaticItemBody(ZKSprite* sprite, const std::string& shape);
  void takeItem(engine::Node* car, engine::Node* item, b2Body* itemBody);
  void playDriver(engine::Node* car, const std::string& animation);
  void applySuperSize(b2Body* body, bool grow);
  void stopParticles();
  void removeCarChildren(const std::string& name);
  float carScale(const b2Body* body) const;
  bool isBoosted(const engine::Node* car) const;
  bool isIced(const engine::Node* car) const;
  engine::Node* layoutNode(const std::string& name) const;

  // The fixtures' own values, restored when super size ends.
  struct SavedFixture {
    float density;
    float restitution;
  };
  std::vector<SavedFixture> superSizeSaved;
  b2Body* superSizeBody = nullptr;
  bool superSizeGrowPending = false;
  // The hint blink and the intro voice run after init; the scene may go first.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
