#pragma once
// P016: the dress-up, scene 24, opened by the heroine in the hub. A wheel on the right picks
// one of four clothing categories (hat, head, cloth, item) by the 45-degree sector it rests
// on; the left panel lists the category's nine items, worn by a tap or by dragging a copy up
// out of the list onto the heroine, and taken off by wearing them again. The random button
// dresses all four categories, the camera button takes a photo. No result: the back button
// returns to the hub, and the outfit stays in the store under the heroine's keys.
//
// Layout "game/json/p016_cloth.json": "background", layers "poppyLayer" and "poppy" (the
// heroine's place), buttons "camera" and "random", layer "frameLeft", sprites "mask",
// "indicator", "frameRight" (the wheel, with per category n the sprites n and n + "_0"),
// scroll layer "ScrollView", sprites "item01".."item09" and "correct01".."correct09".
//
// Order: create (base, layout, particles, heroine undressed, panels) -> shown (the panel slides
// in) -> taps, drags, wheel turns, random, photo -> back. A missing layout part gives no scene
// (logged) and the loading screen goes back to the hub. Main thread only.
#include <string>

#include "engine/base/Types.h"
#include "game/PBase.h"

namespace engine {
class Node;
}
class Poppy;
class ZKLayer;
class ZKScrollLayer;
class ZKSprite;
class ZKTouchEvent;

class P016 : public PBase {
 public:
  static constexpr int kDragCopyTag = 999;
  static constexpr int kDragCopyZ = 10000;

  static engine::Node* createSceneNode(void* data);
  // Queues the layout and the heroine's layout in the background preloader.
  static void asyncLoadSceneResource();

  // 1 hat, 2 head, 3 cloth, 4 item by the wheel's rotation; -1 off the 45-degree marks.
  static int getClothTypeByDegree(float degrees);
  // The rotation brought into [0, 360] and snapped to the nearest multiple of 45 (0 for 360).
  static float snapDegree(float degrees);
  // "hat", "head", "cloth", "item"; "hat" for anything else.
  static std::string categoryName(int category);
  // Item i's picture in the category.
  static std::string itemFile(int category, int item);

  P016() = default;

  GameNumber getGameNumber() override { return kGameNumberP016; }
  bool init() override;
  void onEnterTransitionDidFinish() override;
  void onSnapshotBefore() override;
  void onSnapshotClosed() override;

  // --- What the road tests read ---
  int getClothType() const { return clothType; }
  ZKSprite* getWheel() const { return frameRight; }
  ZKLayer* getFrameLeft() const { return frameLeft; }
  ZKScrollLayer* getScrollView() const { return scrollView; }
  Poppy* getPoppy() const { return poppy; }

 protected:
  bool checkLayout();
  void initPoppyModel();
  void initFrameLayer();
  void setFrameButtonHighlight(int category);
  void loadFrameItems();
  void loadSelectedItems(engine::Node* item);

  bool onFrameRightTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onFrameRightWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onFrameRightTouchEnd(engine::Node* node, ZKTouchEvent* event);

  void onItemClick(engine::Node* node, ZKTouchEvent* event);
  bool onItemTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onItemWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onItemMoveEnded(engine::Node* node, ZKTouchEvent* event);

  void onRandomClick(engine::Node* node, ZKTouchEvent* event);
  void onCameraClick(engine::Node* node, ZKTouchEvent* event);

 private:
  void removeDragCopy(float fade);

  ZKLayer* frameLeft = nullptr;    // the left panel (inside the clipping node)
  ZKLayer* poppyLayer = nullptr;
  int clothType = -1;
  ZKSprite* frameRight = nullptr;  // the wheel
  ZKScrollLayer* scrollView = nullptr;
  Poppy* poppy = nullptr;          // in poppyLayer
};
