#pragma once
// HallModel: one visitor walking in the park hub, a skeleton node drawn from its PlayInfo.
// The static part decides what needs no scene: the named road positions, the rides'
// positions, walking speeds, the step-by-step plan of a walk and the visitor's status writes.
// The node places itself by status, shows its wish in a thought bubble, walks planned routes
// as one action sequence (changing street at the crossing) and answers taps. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/base/Types.h"
#include "framework/skeleton/ZKSkeletonAnimation.h"
#include "game/PlayInfo.h"
#include "game/hub/RoadRoute.h"

class HallHub;
class P031;
class ThoughtBubble;
class ZKSprite;
class ZKTouchEvent;

class HallModel : public ZKSkeletonAnimation {
 public:
  // The named positions of the hub's road graph; each is a node of the hub layout.
  enum ModelPos : int {
    front_start = 0, front_game01, front_game01_2, front_game01_3, front_game03, front_game03_1, front_game05,
    front_game05_1, front_game11, front_game11_1, front_game12, front_game12_1, front_game14, front_game14_1,
    front_game15, front_game15_1, front_point01, front_point02, front_toBack, front_end, back_start, back_game02,
    back_game02_1, back_game04, back_game04_1, back_game06, back_game06_1, back_game08, back_game08_1, back_game09,
    back_game09_1, back_game10, back_game10_1, back_game13, back_game13_1, back_end,
    kModelPosCount
  };
  enum ModelStatus : int { kModelStatusIdle = 0, kModelStatusWalking = 1 };

  // Design units per second of speed factor 1.
  static constexpr float kBaseSpeed = 150.0f;
  // The street change halfway along the crossing link.
  static constexpr float kCrossingWaitBefore = 0.1f;
  static constexpr float kCrossingWaitAfter = 1.3f;

  // "front_start" .. "back_end"; empty for a number outside 0..35.
  static std::string posName(int pos);
  // The first position of that name; -1 for a road point that is not a named position.
  static int posFromName(const std::string& name);
  // The position where the visitors of a hub game wait.
  static ModelPos convertGameNoToPos(int hubGameId);
  // Walking speed factor by the visitor's list index (0..6; the slowest beyond).
  static float speedFactor(int listIndex);
  // "boy".."zombie" (skeleton folders) and "Boy".."Zombie" (sound groups); empty outside 0..6.
  static std::string modelName(int model);
  static std::string modelSoundName(int model);

  // One step of a walk from `from` to `to` (road point names).
  struct WalkStep {
    enum Kind { kMove, kToBackStreet, kToFrontStreet } kind = kMove;
    std::string from, to;
    int facing = -1;        // 1 when `from` lies right of `to`
    float duration = 0.0f;  // move time, or the two crossing waits together
  };
  // The walk along `route` at the speed of list index `listIndex`; empty for fewer than two
  // points or when a point has no position (logged).
  static std::vector<WalkStep> planWalk(const RoadRoute::Path& route, int listIndex,
                                        const RoadRoute::PositionFn& positions);

  // Writes a status into the planned visitor of `model` and returns that record (borrowed,
  // valid until the plan changes). Looked up by model: hub game ids repeat within a plan.
  static PlayInfo& setListedStatus(int model, int status);
  static PlayInfo& setListedPrevGame(int model, int prevGameId);

  // --- The node ---
  // A visitor of the hub (borrowed; it outlives the node): positions and street layers from
  // its layout, the shown street from it, and its view follows the visitor while it walks.
  // Autoreleased (owned by a street layer); null (logged) as below.
  static HallModel* create(PlayInfo& visitor, HallHub* hub, int queuePlace);
  // The same for the park hub, which hands itself over as the visitor's HallHub (defined beside
  // the hub).
  static HallModel* create(PlayInfo& visitor, P031* hub, int queuePlace);
  // `hubLayout` (borrowed) holds the position nodes (found by name at any depth) and the street
  // layers "frontLayer3" and "LayerBack". Adds itself, its shadow and its bubble to its street's
  // layer. Autoreleased (owned by that layer); null (logged) when the skeleton, a street layer or
  // the layout is missing. Without a hub no view follows the visitor and no scene changes street.
  static HallModel* create(PlayInfo& visitor, engine::Node* hubLayout, int queuePlace);
  // Which street the hub shows (true front); the front when never set.
  void setShownStreet(std::function<bool()> frontShown) { shownStreet = std::move(frontShown); }
  // Once, when the hub's entering transition has finished: the walk or animation the status calls for.
  void onHubShown();
  // Only for status 0: queue places 1, 2, 3 after 0, 1.0, 2.0 s; status 1 in every case.
  void moveToTicket(int queuePlace);
  void walkToTarget(ModelPos target);
  void setDirection(int d);
  void setToTarget(ModelPos pos);
  void changeModelStatus(ModelStatus status);
  void showBubble();
  void hideBubble();
  const PlayInfo& getPlayInfo() const { return visitor; }
  ModelPos getCurrentPos() const { return currentPos; }
  ModelStatus getModelStatus() const { return modelStatus; }
  bool isOnFrontStreet() const { return onFrontStreet; }
  // Borrowed (owned by a street layer).
  ThoughtBubble* getThoughtBubble() const { return bubble; }
  ZKSprite* getShadow() const { return shadow; }
  // A tap on the visitor (`onBubble` false: checked against the slot "clickBox") or on its bubble.
  void onModelClick(engine::Node* node, ZKTouchEvent* event, bool onBubble);
  // The road route from the current position, as position numbers; empty when there is none.
  // Road points that are no named position (the table's "front_toBack_1") are left out here:
  // a walk passes through them but never stands at them.
  std::vector<int> createPathAuto(ModelPos from, ModelPos to) const;

  void update(float dt) override;

  // The custom event that ends following (the hub posts it at every touch start).
  static constexpr const char* kHallTouchEvent = "hall_touch";
  // Whether the hub's view follows this visitor's walk.
  bool isFollowing() const { return following; }
  // The per-frame view update while following: when the visitor stands in the middle half of
  // the window, the hub's shown street scrolls by the visitor's step, so it stays in view.
  void updateHubView(float dt);
  void stopFollowing();

 protected:
  explicit HallModel(ZKSkeletonData* data) : ZKSkeletonAnimation(data) {}
  ~HallModel() override;
  void startFollowing();
  bool initWith(PlayInfo& record, engine::Node* hubLayout, int queuePlace);
  // Borrowed; null when the layout has no node of that name.
  engine::Node* positionNode(int pos) const;
  void placeAt(int pos);
  void onTrackComplete(int trackIndex);
  // Whether "aniThink" ends in a scene: the ticket booth on the way there, the ride while
  // waiting at one that has a game.
  bool thinkOpensScene() const;
  // The chosen road route as point names, unnamed road points included.
  RoadRoute::Path createPathNames(ModelPos from, ModelPos to) const;
  void playMoveAni(const RoadRoute::Path& route);
  void changeStreet(bool toBack);
  void refreshBubblePicture();
  void copyListed(const PlayInfo& listed) { visitor = listed; }
  std::string name() const;

  std::vector<RoadRoute::Path> candidatePaths;
  bool firstShowPending = true;
  int model = 0;
  PlayInfo visitor;
  engine::Node* hubLayout = nullptr;  // borrowed
  engine::Node* frontLayer = nullptr;  // borrowed
  engine::Node* backLayer = nullptr;   // borrowed
  ModelPos currentPos = front_start;
  ModelStatus modelStatus = kModelStatusIdle;
  ThoughtBubble* bubble = nullptr;  // owned by a street layer
  bool onFrontStreet = true;
  ZKSprite* shadow = nullptr;  // owned by a street layer
  std::function<bool()> shownStreet;
  HallHub* hub = nullptr;  // borrowed; null for a node on a bare layout
  // Retained: the dispatcher may drop it first (at the Director's reset).
  engine::RefPtr<engine::EventListenerCustom> touchListener;
  bool following = false;
};
