#pragma once
// P00101: the ticket booth's valuables scene, scene 2. A plate slides in with valuables and
// the player drops each into the clue box of the same number; when all are placed a finish
// particle plays and the booth's record goes back to the booth (1) with `returned` set. No
// stars and no counters: it ends without the result dialog.
//
// Layout "game/json/p001_ticket_02.json": the sprite "plate" whose children are the valuables
// "valuable1".."valuable<k>", and per number a sprite "clue%d" with a child layer "box".
// Pictures "game/p001_ticket/02/valuable/valuable%d_%d.png" (number, variant 1 to 3). A layout
// that lacks these leaves the scene without play (one log line); its back button leads to the
// hub. Main thread only.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "game/PBase.h"
#include "minigames/rides/ticket_booth/TicketBoothRecord.h"

namespace engine {
class Node;
}
class JzUtils;
class ZKTouchEvent;

class P00101 : public PBase {
 public:
  enum touchType : int { kTouchValuable = 1 };

  static constexpr const char* kLayoutFile = "game/json/p001_ticket_02.json";

  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP00101; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void update(float) override {}

  virtual void onFinishedGame();
  virtual void gotoNextScene(GameNumber n);
  virtual void initData();
  virtual void initPlateGoods();
  virtual void initEvent();
  virtual void moveInPlate();
  virtual bool checkIsFinished();
  virtual bool onTouchBegan(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual bool onTouchMoved(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void onTouchEnded(engine::Node* node, ZKTouchEvent* event, touchType type);
  virtual void gameTips();

  TicketBoothRecord* getRecord() const { return record.get(); }
  const std::vector<engine::Node*>& getGoods() const { return goods; }
  bool isPlayable() const { return playable; }

 protected:
  P00101() = default;
  ~P00101() override;

 private:
  bool checkLayout();

  engine::RefPtr<TicketBoothRecord> record;
  engine::Size windowSize;
  JzUtils* jzUtils = nullptr;
  std::vector<engine::Node*> goods;
  bool playable = false;
};
