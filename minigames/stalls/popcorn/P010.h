#pragma once
// P010: the popcorn stand's pot filling, game 15 (the hub's and Replay's way in). The player
// rubs the 64 kernels off the cob (each hit by a pixel test falls and vanishes), then drags
// oil, cream and caramel onto the pot; when all three are poured the scene replaces itself
// with the machine P0102 (0.8 s fade), without the loading screen.
//
// Layout "game/json/p010_popcorn_01.json": "oil", "cream", "caramel", "plate", "potup",
// "potdown", "corn", "cornsp", "goodCrashErea", "nibleta_1".."nibleta_64", "bowlMoveIn",
// "plateMoveIn", "cornMoveIn", "bowlMoveByPlate", "cornDropPosY", "dianzi".
//
// Order: create (layout, nodes, pot and corn move in) -> shown ("P010:poppy_intro01") ->
// rubbing -> flavourings -> finishing (once) -> hand-over. Main thread only.
#include <vector>

#include "game/PBase.h"
#include "game/toolkit/JudgetCrashArea.h"

class ZKSprite;
class ZKTouchEvent;

class P010 : public PBase {
 public:
  static engine::Node* createSceneNode(void* data);
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP010; }
  bool init() override;
  void onEnterTransitionDidFinish() override;

  // Drops every untouched kernel solid under the world point; answers how many fell.
  int cornElementDrop(const engine::Vec2& world);
  bool allCornElementTouch() const;
  bool allCornElementDrop() const;
  // Pours the flavouring when it overlaps the pour area; answers whether it did.
  bool rotationGood(int index);
  void gameWillOver();
  void gotoNextGame();

  // --- State (tests) ---
  const std::vector<ZKSprite*>& getKernels() const { return kernels; }
  const std::vector<ZKSprite*>& getFlavourings() const { return goods; }
  ZKSprite* getCob() const { return cob; }
  int getDoneCount() const;
  bool isPouring() const { return pouring; }
  bool isFinishing() const { return finishing; }
  int getLanded() const { return landed; }

 private:
  bool initGameElement();
  void objectMoveOutCorn();
  void initTouchGoods();

  struct Kernel {
    bool touched = false;
    bool landed = false;
  };
  struct Good {
    engine::Vec2 home;
    bool pouring = false;
    bool done = false;
  };
  ZKSprite* potTop = nullptr;
  ZKSprite* plate = nullptr;
  ZKSprite* cob = nullptr;
  engine::Node* cornLayer = nullptr;
  engine::Node* pourArea = nullptr;
  std::vector<ZKSprite*> kernels;
  std::vector<Kernel> kernelState;
  std::vector<ZKSprite*> goods;
  std::vector<Good> goodState;
  JudgetCrashArea crash;
  bool pouring = false;
  bool finishing = false;
  int landed = 0;
};
