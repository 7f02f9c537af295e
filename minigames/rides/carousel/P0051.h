#pragma once
// P0051: the carousel's seating scene, game 9. The carousel chosen in scene 8 turns with six
// horses on an elliptical track; six visitors (always the vampire and the hub's visitor among
// them) come to three waiting spots, and the player drags each onto the horse at the front. A
// swipe of more than 20 points turns the carousel one place; a seated visitor turns it on by
// one; a visitor dropped on an occupied horse swaps with its rider, who walks to the spot the
// newcomer left. With all six seated the carousel turns on and the music box (10) opens.
//
// Layout "game/json/p005_horse_02.json": layer "main" with "pillar01".."pillar06", each with
// a child "horse"; layer "npcLayer" with "point01_s" (where visitors appear) and the spots
// "point01".."point03"; layer "scrollArea"; sprites "cylinderA", "baseA", "dome"; node
// "endPoint". Skeletons "game/skeleton/npc/<name>/<name>side" ("aniWalk", "aniIdle",
// "aniPull", "aniFall", "aniJump") and ".../<name>sidesit" ("aniHappy", "aniCart"), skin
// "Empty". A layout or skeleton that is missing logs it and leaves only the back button.
//
// Order: create -> init (scene base, record, layout, hints, track, horses, visitors, carousel
// pictures, touches) -> shown (turning while three visitors walk in, then seating; a reminder
// every 6 s without touches) -> six seated (turning on) -> 2 s later the finish particle ->
// 2 s later the music box.
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/PBase.h"
#include "minigames/rides/carousel/CarouselChoice.h"

class ZKLayer;
class ZKSkeletonAnimation;
class ZKSprite;

class P0051 : public PBase {
 public:
  enum touchType : int { kSwipeArea = 2, kVisitor = 3 };
  // The horses' track. Only the radii, the centre, the direction and the frames are read.
  struct ellipseData {
    int count = 6;
    int segments = 1000;
    float unused = 0.6f;
    float radiusX = 0;
    float radiusY = 0;
    float angleStep = 2 * 3.14159265f / 1000;
    float centreX = 0, centreY = 0;
    float outlineX = 0, outlineY = 0;
    int direction = 1;  // 1 increasing angles, 2 decreasing
    float frames = 50;  // per place-to-place step
  };
  struct pillarData {
    engine::Node* pillar = nullptr;
    engine::Node* horse = nullptr;
    ZKSkeletonAnimation* visitor = nullptr;  // the rider's standing skeleton, or null
    int place = 0;                           // 1 (front) to 6
    float offset = 0;
    float angle = 0;
    float previousAngle = 0;
    float nextAngle = 0;
    float speed = 0;
    bool moving = false;
  };

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP0051; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber number);
  virtual void initJzData();
  virtual void initPillar();
  virtual void initEllipseData();
  virtual bool initNpc();
  virtual void initData();
  virtual void initEvent();
  virtual void changeStep(int step);
  virtual void loadTexture(int number, ZKSprite* sprite);
  virtual float getHorseScale(const std::string& name);
  virtual void setRelativeScale(engine::Node* node, engine::Node* parent);
  virtual pillarData* getPillarDataByTag(int place);
  virtual void updateHorseDir();
  virtual void setPillarAngle(pillarData& horse);
  virtual void updatePillarSaveAngle();
  virtual void updatePreToAngle(pillarData& horse);
  virtual void updateNextToAngle(pillarData& horse);
  virtual void updateItemTag();
  virtual void setPillarZorder(pillarData& horse);
  virtual void updatePillarZorder();
  virtual void setPillarSpeed(pillarData& horse);
  virtual void updatePillarSpeed();
  virtual void startMove(int direction);
  virtual void endMove();
  virtual void autoMove();
  virtual void stopMove();
  virtual void updatePillarData(float dt);
  virtual void scrollPillar(engine::Node* node, ZKTouchEvent* event);
  virtual void moveInFirstGroupNpc();
  virtual void moveInNextNpc(ZKSkeletonAnimation* seated);
  virtual void dropNpcToWait(ZKSkeletonAnimation* visitor, ZKSkeletonAnimation* other);
  virtual void dropNpcToHorse(ZKSkeletonAnimation* visitor);
  virtual void checkIsFinished();
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, int type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, int type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, int type);
  virtual void gameTips();

  // --- For tests (borrowed) ---
  CarouselChoice* getRecord() const { return record.get(); }
  const std::vector<pillarData>& getHorses() const { return horses; }
  const std::vector<ZKSkeletonAnimation*>& getVisitors() const { return visitors; }
  const std::vector<std::string>& getVisitorNames() const { return visitorNames; }
  const pillarData* getFrontHorse() const { return front; }
  const ellipseData& getTrack() const { return track; }
  bool isTurning() const { return turning; }
  bool isBusy() const { return busy; }
  bool isBuilt() const { return built; }
  int getStep() const { return step; }
  engine::Node* getScrollArea() const { return scrollArea; }

 protected:
  friend class PBase;
  P0051() = default;
  ~P0051() override;

  bool fetchParts();
  // Walks `visitor` to `target` (npcLayer space) at 100 points per second; `arrived` runs at
  // the spot after the idle pose is set. Answers the walk's duration.
  float walkTo(ZKSkeletonAnimation* visitor, const engine::Vec2& target, std::function<void()> arrived);
  ZKSkeletonAnimation* seatedOf(ZKSkeletonAnimation* visitor) const;
  std::string nameOf(ZKSkeletonAnimation* visitor) const;
  pillarData* horseOf(ZKSkeletonAnimation* visitor);

  engine::RefPtr<CarouselChoice> record;
  ellipseData track;
  std::vector<pillarData> horses;
  ZKLayer* scrollArea = nullptr;
  float swipeStartX = 0, swipeStartY = 0;
  int lastCalled = -1;
  std::vector<ZKSkeletonAnimation*> visitors;  // standing skeletons, children of npcLayer or a pillar
  std::vector<std::string> visitorNames;
  bool turning = false;
  bool busy = false;
  pillarData* front = nullptr;
  bool firstSeating = true;
  int64_t lastTouchTime = 0;
  int step = 0;

  // Layout parts (borrowed).
  engine::Node* mainLayer = nullptr;
  engine::Node* npcLayer = nullptr;
  engine::Node* startPoint = nullptr;
  std::vector<engine::Node*> spots;  // point01..point03
  ZKSprite* cylinderA = nullptr;
  ZKSprite* baseA = nullptr;
  ZKSprite* domeA = nullptr;
  bool built = false;
};
