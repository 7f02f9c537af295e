#pragma once
// P013: the lost-and-found booth, scene 21 (hub game 13). Thirty belongings lie on the
// counter; three visitors come one after another and each asks, in a thought bubble, for two
// of them. The player drags the wanted belonging onto the visitor: a belonging is picked up
// only by an opaque pixel, a drop beside the visitor or of the wrong belonging sends it back.
// Stars by the summed answer time: at most 45 s three, at most 70 s two, else one.
//
// Answer time: each question is timed from the moment the player can answer it (the visitor
// at the counter, or the bubble showing the visitor's second wish) to the right drop, so the
// walks in and out are never counted; the sum is kept in milliseconds and compared with
// 45,000 and 70,000 ms without rounding.
//
// Layout "game/json/p013_lostFound.json": sprites "Point01".."Point30" (the places; any may
// be absent), node "TQSpine_pointOut", and per model m nodes "m_pointmiddle" and "m_pointIn"
// (children "bubble_point" and "touch_layer"). Visitors: "game/skeleton/npc/m/mside" (skin
// "Empty"; "aniWalk", "aniIdle", "aniHappy", "aniWave"). Belongings:
// "game/p013_lostFound/goodNN.png".
//
// Order: create (base, layout, belongings, bubble; all disabled) -> shown (visitor 1 walks in)
// -> per visitor two questions -> walk out, 2 s, next visitor -> sixth right drop: finishGame.
// A missing layout, road node or visitor skeleton gives no scene (logged) and the loading
// screen goes back to the hub. Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "engine/base/Types.h"
#include "game/PBase.h"

namespace engine {
class Node;
}
class ThoughtBubble;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKTouchEvent;

class P013 : public PBase {
 public:
  static constexpr int kGoodsCount = 30;
  static constexpr int kWantedCount = 6;
  static constexpr int kPickedZ = 10000;

  // The registry's entry under 21; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();

  // Stars for a summed answer time in milliseconds.
  static int starsForAnswerTime(double answerMs);

  P013() = default;
  ~P013() override;

  GameNumber getGameNumber() override { return kGameNumberP013; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onGameRealStart() override {}

  // --- What the road tests read ---
  const std::array<int, kWantedCount>& getWantedGoods() const { return wantedGoods; }
  const std::array<int, 3>& getModels() const { return models; }
  int getGoodsIndex() const { return goodsIndex; }
  int getModelIndex() const { return modelIndex; }
  double getAnswerTime() const { return answerTime; }
  ZKSkeletonAnimation* getModel() const { return model; }
  ThoughtBubble* getThoughtBubble() const { return thoughtBubble; }
  // The place showing belonging `number` (1..30); null when none does.
  ZKSprite* placeOf(int number) const;
  // The current visitor's drop area.
  engine::Node* currentTouchLayer() const;
  // True while the current visitor waits at the counter for a belonging.
  bool isAsking() const { return asking; }

 protected:
  bool checkLayout();
  void createGoods();
  void initThoughtBubble();
  void setGoodTouchEnable(bool on);
  void createModel();
  void modelWalkIn();
  void modelWalkOut();
  void showNextGoods();
  void playRightGoodsAni();
  void stopRightGoodsAni();
  void startQuestion();

  bool onGoodsTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onGoodsWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onGoodsTouchEnd(engine::Node* node, ZKTouchEvent* event);

  std::string modelName() const;
  std::string soundGroup() const;

 private:
  std::array<int, kWantedCount> wantedGoods{};  // belonging numbers 1..30, in asking order
  std::array<int, 3> models{};                  // visitor models 0..6
  int goodsIndex = 0;                           // 0..5
  int modelIndex = 0;                           // 0..2
  ZKSkeletonAnimation* model = nullptr;         // in the layout; removes itself after walking out
  ThoughtBubble* thoughtBubble = nullptr;       // in the layout
  double answerTime = 0;                        // milliseconds
  int64_t questionStart = 0;                    // ZKUtils::millisecond of the current question
  ZKSprite* hintedGoods = nullptr;              // in the layout
  bool asking = false;
  bool started = false;
};
