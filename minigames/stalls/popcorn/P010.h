#pragma once
// P010: the popcorn stand's pot filling, game 15 (the hub's and Replay's way in). The player
// rubs the 64 kernels off the cob (each hit by a pixel test falls to a line and vanishes),
// then drags oil, cream and caramel by clone onto the pot, each pouring with its skeleton;
// when all three have poured the scene replaces itself with the machine P0102 (0.8 s fade),
// without the loading screen. It never finishes the game itself.
//
// Layout "game/json/p010_popcorn_01.json": sprites "oil", "cream", "caramel", "plate",
// "potup", "potdown", "cornsp" (the touch surface), "dianzi" (the mat), "nibleta_1" to
// "nibleta_64"; layers "corn" (holds the kernels), "goodCrashErea" (the pour area) and the
// targets "bowlMoveIn", "plateMoveIn", "cornMoveIn", "bowlMoveByPlate", "cornDropPosY".
// Pour skeletons "game/skeleton/p010_popcorn/popcorn/" + "oil", "cream", "caramel" ("aniIdle",
// event "k"); hand "game/p000_general/hand03.png"; particles "particles/correct02.plist".
//
// Order: create (layout, nodes, hand, pot in, corn in) -> shown ("P010:poppy_intro01") ->
// rubbing (cob touchable, corn hint) -> flavourings (corn out, pot onto the plate, plate in,
// flavourings draggable, flavouring hint) -> pouring (one at a time) -> finishing (once, 3 s)
// -> hand-over. A layout without one of its nodes gives no scene (logged). Main thread only.
#include <vector>

#include "engine/base/Types.h"
#include "game/PBase.h"
#include "game/toolkit/JudgetCrashArea.h"
#include "game/toolkit/PoppyUnits.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine
class GoodCg;
class ZKLayer;
class ZKSprite;
class ZKTouchEvent;

class P010 : public PBase {
 public:
  static constexpr const char* kLayoutFile = "game/json/p010_popcorn_01.json";
  static constexpr const char* kHandFile = "game/p000_general/hand03.png";
  static constexpr const char* kPourSkeletonFolder = "game/skeleton/p010_popcorn/popcorn/";
  static constexpr int kKernelCount = 64;
  // The hint hand's z in the layout.
  static constexpr int kHandZOrder = 1000;

  // The registry's entry under 15; null (logged) when the scene cannot be built.
  static engine::Node* createSceneNode(void* data);
  // Queues the layout in the background preloader.
  static void asyncLoadSceneResource();

  P010();
  ~P010() override;

  GameNumber getGameNumber() override { return kGameNumberP010; }
  bool init() override;
  void onEnterTransitionDidFinish() override;

  // --- Moves in and out: 1 pot in, 3 corn in, 4 pot onto the plate, 2 plate in; out 1: corn ---
  void objectMoveInScene(int kind);
  void objectMoveOutScene(int kind);
  // Kind 1 the cob, 2 cream, 3 caramel, any other oil.
  void initTouch(engine::Node* node, int kind);

  // Knocks off every untouched kernel whose picture is solid under `world`.
  void cornElementDrop(const engine::Vec2& world);
  bool allCornElementTouch() const;
  bool allCornElementDrop() const;
  // Sends the flavouring's clone to the pot when it overlaps the pour area.
  void rotationGood(ZKSprite* flavouring, ZKTouchEvent* event);
  bool allGoodElementPutOk() const;
  void touchWareScaleBegin(engine::Node* node);
  void touchWareScaleEnd(engine::Node* node);

  // --- Hints ---
  void initHand();
  // A random flavouring not yet poured, to the pot.
  void handInstruction(bool repeat, float delay);
  void handInstructionA(const engine::Vec2& from, const engine::Vec2& to, bool repeat, float delay);
  void handEnd();

  // --- End (the first call only) ---
  void gameWillOver();
  void gotoNextGame();

  // --- Touch handlers ---
  bool onCornTouchAbe(engine::Node* node, ZKTouchEvent* event);
  bool onCornWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onCornTouchEnded(engine::Node* node, ZKTouchEvent* event);
  bool onOilTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onCreamTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onCaramelTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onOilWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  bool onCreamWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  bool onCaramelWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onOilTouchEnd(engine::Node* node, ZKTouchEvent* event);
  void onCreamTouchEnd(engine::Node* node, ZKTouchEvent* event);
  void onCaramelTouchEnd(engine::Node* node, ZKTouchEvent* event);

  // --- State (tests and the play helper) ---
  const std::vector<ZKSprite*>& getKernels() const { return kernels; }
  const std::vector<ZKSprite*>& getFlavourings() const { return flavourings; }
  ZKSprite* getCob() const { return cob; }
  ZKSprite* getPotTop() const { return potTop; }
  ZKSprite* getHand() const { return hand; }
  ZKSprite* getHintedFlavouring() const { return hintedFlavouring; }
  engine::Node* getPourArea() const;
  static GoodCg* goodOf(const engine::Node* flavouring);
  bool isPouring() const { return pouring; }
  bool isFinishing() const { return finishing; }
  int getNextGameCount() const { return nextGameCount; }

 private:
  bool initGameElement();
  bool onFlavouringTouchAble(ZKSprite* flavouring, ZKTouchEvent* event);
  bool onFlavouringWillMoveTo(ZKSprite* flavouring, ZKTouchEvent* event);
  void onFlavouringTouchEnd(ZKSprite* flavouring, ZKTouchEvent* event);
  // The flavouring's pour skeleton, under the pot.
  void pour(ZKSprite* flavouring, engine::Node* clone);
  // The hand's place-fade-move-fade-wait round from `from` to `to` (both in the layout).
  engine::FiniteTimeAction* handRound(const engine::Vec2& from, const engine::Vec2& to);
  engine::Vec2 inLayout(const engine::Node* node) const;
  engine::Vec2 cornHintFrom() const;

  ZKSprite* oil = nullptr;
  ZKSprite* cream = nullptr;
  ZKSprite* caramel = nullptr;
  ZKSprite* hand = nullptr;
  ZKSprite* plate = nullptr;
  ZKSprite* potTop = nullptr;
  ZKSprite* potBottom = nullptr;
  ZKLayer* cornLayer = nullptr;
  ZKSprite* cob = nullptr;
  ZKSprite* hintedFlavouring = nullptr;
  bool pouring = false;
  ZKLayer* pourArea = nullptr;
  std::vector<ZKSprite*> kernels;
  std::vector<ZKSprite*> flavourings;
  PoppyUnits::Filter flavouringPicker;

  std::vector<GoodCg*> goods;  // retained, one per flavouring
  JudgetCrashArea crash;
  bool finishing = false;
  int nextGameCount = 0;
};
