#pragma once
// CarSprite: one kart of the race. It joins the kart picture from "game/json/car.json" (the
// sub-node named like the kart, "car01".."car04", with children "car", "tyre01".."tyre04" and
// the effect points "acceEffect1".."acceEffect3", "deceEffect1", "deceEffect2"), the driver
// seen from above ("game/skeleton/npc/<model>/<model>top"), the flame skeleton and the burst
// and mud particles to a dynamic Box2D body, drives the body every frame and runs one effect
// at a time (propsType). The body's fixtures come from the race. HeroCar is the player's kart
// (the only one that plays sounds); EnemyCar the computer karts.
//
// Order: create (init: data, picture, body) -> placed and shaken by the race -> runCar every
// frame until the finish. The body belongs to the world, which the race frees. Main thread only.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "minigames/adventures/kart/PropsEffectConfig.h"

class b2Body;
class b2World;
class Lolly;
class ParticleSystemQuadEx;
class ZKSkeletonAnimation;
class ZKSprite;

class CarSprite : public engine::Node {
 public:
  static constexpr int kShakeTag = 12400;
  static constexpr int kSpringTag = 12011;
  static constexpr int kBananaTag = 12012;
  static constexpr int kFinishTag = 12350;
  static constexpr int kTyreTag = 10303;

  // Driver skeleton names by model number; null outside 0..6.
  static const char* modelName(int npcId);

  ~CarSprite() override;

  virtual int getCarType() const { return type; }
  virtual void setCarType(int t) { type = t; }
  virtual int getActiveProps() const { return activeProp; }
  virtual void setActiveProps(int p) { activeProp = p; }
  virtual Lolly* getLolly() const { return lolly; }
  virtual void setLolly(Lolly* l) { lolly = l; }
  virtual engine::Node* getRuler() const { return ruler; }
  virtual void setRuler(engine::Node* r) { ruler = r; }
  virtual engine::Vec2 getStartPoint() const { return startPoint; }
  virtual void setStartPoint(const engine::Vec2& p) { startPoint = p; }
  virtual engine::Vec2 getFinishPoint() const { return finishPoint; }
  virtual void setFinishPoint(const engine::Vec2& p) { finishPoint = p; }
  virtual int getNpcID() const { return npcId; }
  virtual void setNpcID(int id) { npcId = id; }

  virtual bool init(const std::string& name, int npcId, b2World* world);
  virtual void initData();
  virtual bool initCar(const std::string& name);
  virtual void initPhysics(b2World* world);
  virtual void setPositionFormPhysics(float x, float y);
  virtual void setRotationFormPhysics(float angle);
  virtual b2Body* getBody() const { return body; }
  virtual void bindBody();
  virtual void setSpeedInfo(float accelerate, float maxVelocity);
  virtual void setVelocity(float v) { velocity = v; }
  virtual float getVelocity() const { return velocity; }
  virtual void setMaxVelocity(float v) { maxVelocity = v; }
  float getMaxVelocity() const { return maxVelocity; }
  virtual void setAngleVelocity(int value) { angleVelocity = value; }
  int getAngleVelocity() const { return angleVelocity; }
  virtual bool isMaxVelocity() const { return velocity >= maxVelocity; }
  virtual void runCar(float dt);
  virtual void updateSpeedInfo();
  virtual void updateAngleInfo() {}
  virtual void updateSpeed();
  virtual void runProps(float dt);
  virtual void turnTyre() {}
  virtual void setRank(int r) { rank = r; }
  virtual int getRank() const { return rank; }
  virtual void setRankNode(engine::Node* node) { rankNode = node; }
  virtual engine::Node* getRankNode() const { return rankNode; }
  virtual void loadRankNode(bool withIcon);
  virtual engine::Rect getContentRectInWorld() const;
  virtual void playTyreAni();
  virtual void stopTyeAni();
  virtual void playShakeAni();
  virtual void stopShakeAni();
  virtual void playAcceEffect();
  virtual void stopAcceEffect();
  virtual void playDeceEffect();
  virtual void stopDeceEffect();
  virtual void playHintAni();
  virtual void stopHintAni();
  virtual void setPropsConfig(const PropsEffectConfig& config) { props = config; }
  const PropsEffectConfig& getPropsConfig() const { return props; }
  virtual void setEffectType(int t);
  virtual int getEffectType() const { return effect; }
  virtual void runBoxProps();
  virtual void runSpring();
  virtual void runAccelerate(float dt);
  virtual void runDecelerate(float dt);
  virtual void runBanane(float dt);
  virtual void checkIsInFinish();
  virtual void runFinish();
  virtual void runLolly();
  virtual void runImpactDece1(float dt);
  virtual void runImpactDece2(float dt);
  virtual void runImpactRoad(float dt);
  virtual void activeProps(float dt);
  virtual bool isUseProps() const { return propUse; }
  virtual bool isEnable() const { return enabled; }
  virtual bool isFilter() const { return immune; }
  virtual void playSound(const std::string& event) { (void)event; }
  float getAngleFormPhysics() const;
  engine::Vec2 getPosFromPhysics() const { return getPosition(); }

  // --- What the race and the tests read ---
  bool isFinished() const { return finished; }
  ZKSkeletonAnimation* getDriver() const { return driver; }
  const std::vector<engine::Node*>& getTyres() const { return tyres; }
  float getTyreSpeed() const { return tyreSpeed; }
  float getPropWaitTime() const { return propWaitTime; }

 protected:
  CarSprite() = default;
  void clearTimers();

  b2World* world = nullptr;
  b2Body* body = nullptr;
  engine::Size winSize;
  engine::Size carSize;
  PropsEffectConfig props;
  int rank = 0;
  engine::Node* carNode = nullptr;
  engine::Node* rankNode = nullptr;
  float accelerate = 0, velocity = 0, maxVelocity = 0;
  int angleVelocity = 0;
  float acceTimer = 0, mudTimer = 0, propTimer = 0, propWaitTime = 0;
  float impactTimer1 = 0, impactTimer2 = 0, roadTimer = 0;
  bool followPosition = true, followRotation = true;
  bool propUse = false, enabled = true, immune = false;
  int effect = 0;
  float tyreSpeed = 0;
  ZKSkeletonAnimation* flame = nullptr;
  ParticleSystemQuadEx* burst[2] = {nullptr, nullptr};
  ParticleSystemQuadEx* mud[2] = {nullptr, nullptr};
  ZKSprite* hint = nullptr;
  std::vector<engine::Node*> tyres;
  int type = 0;
  int activeProp = 0;
  Lolly* lolly = nullptr;
  engine::Node* ruler = nullptr;
  engine::Vec2 startPoint, finishPoint;
  int npcId = 0;
  ZKSkeletonAnimation* driver = nullptr;
  bool restartSound = true;
  bool finished = false;
};
