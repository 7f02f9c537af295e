#pragma once
// P033Pop: a new-achievement banner of the achievements dialog's family. It drops in (the
// skeleton "achieve" plays "anidown", then "aniIdle" looped), rises away 500 up after 5 s and
// removes itself; a tap on its "touchLayer" calls the layer-click callback once.
//
// Layout "game/json/p033_achieve_2.json". Nodes fetched: skeleton "achieve", layer "touchLayer".
// Main thread only.
#include "framework/nodes/ZKLayer.h"

class ZKLayerJson;

class P033Pop : public ZKLayer {
 public:
  static constexpr float kStaySeconds = 5.0f;
  static constexpr float kRiseDistance = 500.0f;

  // Autoreleased, and held by itself until show (a banner never shown is never freed); null
  // (with a log line) when the layout cannot be loaded.
  static P033Pop* create();
  bool init() override;
  // Gives up the banner's own hold and adds it to `parent` at `z`, where it plays and later
  // removes itself. False, doing nothing, for a null parent or a banner shown already.
  bool show(engine::Node* parent, int z);
  // Called once, on the first tap of "touchLayer"; it may remove the banner.
  void setOnLayerClick(TouchCallback callback) { layerClick = std::move(callback); }
  void onLayerClick(engine::Node* node, ZKTouchEvent* event);

  // Borrowed.
  ZKLayerJson* getLayout() const { return layout; }

 protected:
  P033Pop() = default;

 private:
  ZKLayerJson* layout = nullptr;  // a child
  TouchCallback layerClick;
  bool selfHeld = false;
};
