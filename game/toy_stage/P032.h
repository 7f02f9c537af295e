#pragma once
// P032: the toy stage, scene 26. A shelf of the 32 toy kinds (owned count on each panel; the
// shadow picture when none is owned) from which toys are dragged onto one of three stages; a
// placed toy is moved, scaled (0.5 to 1.5) and turned with a frame of handles, or put back on
// the shelf; the stages change behind a curtain; the camera photographs the stage. Each
// stage's arrangement is stored under "stageData%d" (P032StageRecord) on every stage change
// and when the scene goes away.
//
// Scene data: null from the hub; 1 from the claw crane before a catch, 2 after one. Back
// returns to the hub (from it) or to the claw crane (19) with 1 or 2; the catch button opens
// the claw crane with 3 (from the hub), 2 or 1.
//
// Layout "game/json/p032_toys.json": scroll list "ScrollView" with panels "Panel_1" to
// "Panel_32" (each with "toyNumBg" and the label "toyNum"), layer "stageLayer" holding the
// sprite "bg", sprite "board1", buttons "nextStageBtn" and "catchBtn", layer "curtainLayer",
// and layer "scaleBoxLayer" with the sprite "box" (holding the nodes "scaleNode",
// "closeNode", "bottomLeft", "topLeft", "bottomRight"), the buttons "scaleBtn" and
// "closeBtn" and the edge sprites "bottom", "left", "right", "top". A missing part leaves
// its feature out (logged); a missing layout fails the scene.
// Pictures: "game/p011_catch/items/item%d.png", "game/p032_toys/shadows/item%d_shadow.png",
// "game/p032_toys/bg/ref_%d.png" (stage + 1), "button/camera.png", "appIcon.png".
//
// Main thread only.
#include <string>

#include "game/PBase.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class ZKBase;
class ZKButton;
class ZKLayer;
class ZKScrollLayer;
class ZKSprite;
class ZKTouchEvent;

class P032 : public PBase {
 public:
  static constexpr int kToyKindCount = 32;
  static constexpr int kShelfToyZOrder = 99;
  static constexpr int kDragCloneZOrder = 100;
  static constexpr int kFrameDragCloneZOrder = 1000;
  static constexpr int kCameraIconZOrder = 9000;

  // The registry's entry under 26: a new, autoreleased, initialised toy stage with `data` as
  // its scene data; null (logged) when its layout cannot be loaded.
  static engine::Node* createSceneNode(void* data);
  // Queues "game/json/p032_toys.json" in the background preloader.
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP032; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onBackClick() override;
  // The frame comes off the toy before the picture is taken, then the base's preparations.
  void onSnapshotBefore() override;
  void onSnapshotClosed() override;

  // --- The stage record ---
  // Stores the placed toys of the stage layer under "stageData%d" of `stage`.
  void saveToyStageData(int stage);
  // Shows the stage's background and its stored toys (a damaged record as far as it is valid).
  void loadToyStageData(int stage);

  // --- The frame ---
  void addScaleBoxToNode(ZKSprite* toy);
  void removeScaleBoxToNode();
  // The toy the frame is attached to (borrowed), null when detached.
  ZKSprite* getFramedToy() const;

  // --- Shelf and stage ---
  // Shows the owned or the shadow picture and the count of panel 1 to 32.
  void updateOneToyStatusWithSpriteNo(int panel);
  // The largest local z among the stage layer's children but the frame layer; 0 when none.
  int getTopZorderInStageLayer();
  void playCurtainAni(bool close);

  // --- Callbacks ---
  bool onToyTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onToyWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onToyTouchEnd(engine::Node* node, ZKTouchEvent* event);
  bool onToyOutTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onScaleBoxTouchAble(engine::Node* node, ZKTouchEvent* event);
  void onScaleBoxTouchEnd(engine::Node* node, ZKTouchEvent* event);
  bool onScaleBtnTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onScaleBtnWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onCloseBtnClick(engine::Node* node, ZKTouchEvent* event);
  void onNextStageClick(engine::Node* node, ZKTouchEvent* event);
  void onCatchBtnClick(engine::Node* node, ZKTouchEvent* event);
  void onCameraClick(engine::Node* node, ZKTouchEvent* event);
  bool onScreenTouchAble(engine::Node* node, ZKTouchEvent* event);

  // --- State (borrowed nodes; null when the layout lacks them) ---
  int getStageIndex() const { return stageIndex; }
  bool isFromHub() const { return fromHub; }
  bool isAfterCatch() const { return afterCatch; }
  int getOwnedTotal() const { return ownedTotal; }
  ZKScrollLayer* getShelf() const { return shelf; }
  ZKLayer* getStageLayer() const { return stageLayer; }
  ZKLayer* getScaleBoxLayer() const { return scaleBoxLayer; }
  ZKButton* getCameraButton() const { return cameraButton; }
  // The shelf toy of panel 1 to 32.
  ZKSprite* getShelfToy(int panel) const;

 protected:
  friend class PBase;  // its createInitialised builds every scene
  P032() = default;
  // Saves the stage shown, once it was loaded.
  ~P032() override;

 private:
  void initToy();
  void initScaleBox();
  void initCamera();
  engine::Node* panelNode(int panel) const;
  void setPlacedToyCallbacks(ZKSprite* toy);
  void pulse(ZKSprite* toy, float factor);
  // The shelf toy ends its drag: ghost (and clone, unless placed) gone, toy shown, shelf free.
  void finishShelfDrag(ZKSprite* toy, bool removeClone);
  void sizeEdges(float width, float height);
  void playEnteringVoice();

  // --- Fields, in the scene's order ---
  ZKScrollLayer* shelf = nullptr;
  int stageIndex = 0;
  ZKLayer* stageLayer = nullptr;
  ZKSprite* stageBackground = nullptr;  // "bg"
  ZKSprite* board = nullptr;
  ZKButton* nextStageButton = nullptr;
  ZKButton* catchButton = nullptr;
  ZKLayer* scaleBoxLayer = nullptr;
  ZKSprite* box = nullptr;
  ZKBase* scaleButton = nullptr;
  ZKBase* closeButton = nullptr;
  engine::Node* scaleNode = nullptr;
  engine::Node* closeNode = nullptr;
  engine::Node* edgeBottom = nullptr;
  engine::Node* edgeLeft = nullptr;
  engine::Node* edgeRight = nullptr;
  engine::Node* edgeTop = nullptr;
  engine::Vec2 handleStartTouch;
  float handleStartScaleX = 1;
  float handleStartScaleY = 1;
  float handleStartRotation = 0;
  int ownedTotal = 0;
  bool fromHub = true;
  bool afterCatch = false;
  ZKLayer* curtainLayer = nullptr;
  ZKButton* cameraButton = nullptr;
  bool stageLoaded = false;
};
