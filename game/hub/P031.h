#pragma once
// P031: the park hub, scene 25, where the player returns between mini-games. Two streets,
// the front one close up and the back one beyond it, scroll sideways by drag and fling with
// parallax; a vertical drag, a push past a street's end or the heads-up "vertical" button
// switch streets. Rides open their games, the planned visitors (HallModel) walk the roads,
// the heroine leads to the dress-up, and a heads-up layer holds hearts, achievements, the toy
// stage and the story. The street and scroll position are kept in GameManager between visits.
//
// Layout "game/json/p031_main.json": layers "LayerSky", "LayerCastle", "LayerFront",
// "LayerBack", "frontLayer1".."frontLayer3" (visitors and the heroine's bubble live in
// "frontLayer3"), sprite "bgmask" (the dim between the streets), skeletons "p001".."p016"
// (slot "clickbox", animations "aniIdle", "aniClick"), node "poppy", layers "poppyLayer" and
// "poppyTouch", sprites "p007_1", "p007_2" (rubbish), skeletons "balloon_0".."balloon_4",
// node "HealthNotice" (optional) and the 36 road position nodes of HallModel.
// Heads-up "game/json/hud_heart.json": "heartLayer", label "num", skeleton "heart", buttons
// "achieve", "toyStore", "read", markers "achieveNew", "toyNew", sprites "vertical",
// "horizontal". Banner "game/json/p033_achieve_02.json": skeleton "achieve" ("anidown",
// "aniIdle").
//
// Order: create -> init (scene base, voices shuffled, layout, heads-up, streets, heroine,
// visitor plan or the saved view, rides, rubbish, visitors, balloons, fling) -> shown
// (ambience, the achievement banner, the heroine's voices, the visitors set off) -> per frame
// (the fling) -> leaving (the view saved, following ends) -> destroyed (listeners removed,
// voices stopped).
// Main thread only; every call here is allowed inside touch and action callbacks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/EventListenerCustom.h"
#include "engine/base/Types.h"
#include "game/PBase.h"
#include "game/hub/HallHub.h"

namespace engine {
class Node;
}
class HallModel;
class Poppy;
class ZKLayer;
class ZKLayerJson;
class ZKSprite;
class ZKTouchEvent;

class P031 : public PBase, public HallHub {
 public:
  // Tag of the heroine's idle-voice action on the layout.
  static constexpr int kPoppyVoiceActionTag = 19998;
  // The front layer's y with the front street shown and with the back street shown.
  static constexpr float kFrontShownY = 768.0f;
  static constexpr float kBackShownY = -612.0f;
  // The back street's left end lies this far inside the screen's left edge.
  static constexpr float kBackLeftMargin = 169.5f;

  // The registry's entry under 25. A new, autoreleased, initialised hub with `data` as its
  // scene data; null (logged) when it cannot be built (its layout is missing).
  static engine::Node* createSceneNode(void* data);
  // Queues the hub layout in the background preloader.
  static void asyncLoadSceneResource();

  GameNumber getGameNumber() override { return kGameNumberP031; }
  bool init() override;
  // The scene base's layout, then "HealthNotice" hidden unless the store is "review".
  void initSceneJson(const std::string& file) override;
  // The fling.
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  // The fade out begins: the view is kept and no visitor moves it any more.
  void onExitTransitionDidStart() override;

  // --- What the visitors and the achievements dialog use (all borrowed) ---
  ZKLayerJson* getLayerJson() const override { return sceneJson; }
  // The heads-up layout; null when "game/json/hud_heart.json" could not be loaded.
  ZKLayerJson* getHudLayout() const { return hudLayout; }
  // True while the front street is shown.
  bool isFrontShown() const override { return frontShown; }

  // Scrolls the street given by `front` by dx with parallax and limits; positions saved.
  void setLayerPosition(float dx, bool front) override;
  // Shows the front (true) or the back street; `done` (may be empty) runs at the end.
  // Ignored within 500 ms of the last switch.
  void changeFrontBackLayer(bool toFront, bool animated, std::function<void()> done) override;
  void saveScreenPosition();
  void loadSavedScreenPosition();

  // The new-achievement banner, when GameManager has one to show.
  void showAchieveDialog();
  void playPoppyVoiceRandom();
  void stopPoppyVoiceRandom();

  // --- Touch callbacks ---
  void onPoppyClick(engine::Node* node, ZKTouchEvent* event);
  void onRubbishClick(engine::Node* node, ZKTouchEvent* event);
  void onRideClick(engine::Node* node, ZKTouchEvent* event);
  bool onScreenTouchAble(engine::Node* node, ZKTouchEvent* event);
  bool onScreenWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  void onScreenTouchEnd(engine::Node* node, ZKTouchEvent* event);
  void onVerticalClick(engine::Node* node, ZKTouchEvent* event);

  // --- State, for the visitors and tests (borrowed) ---
  ZKLayer* getFrontLayer() const { return layerFront; }
  ZKLayer* getBackLayer() const { return layerBack; }
  ZKLayer* getCastleLayer() const { return layerCastle; }
  ZKLayer* getSkyLayer() const { return layerSky; }
  ZKSprite* getDimSprite() const { return bgmask; }
  Poppy* getPoppy() const { return poppy; }
  engine::Node* getFlingNode() const { return flingNode; }
  bool isFlingRunning() const { return flingRunning; }
  float getFrontFarEnd() const { return frontFarEnd; }
  float getBackFarEnd() const { return backFarEnd; }
  // The visitor nodes made on entry, in plan order (each owned by a street layer).
  const std::vector<HallModel*>& getVisitors() const { return visitors; }
  // The heroine's voices in their shuffled order.
  const std::vector<std::string>& getPoppyVoices() const { return poppyVoices; }

 protected:
  friend class PBase;  // its createInitialised builds every scene
  P031() = default;
  ~P031() override;

  void initHudLayer();
  void initLayer();
  void initPoppy();
  void initHallSk();
  void initRubbish();
  void loadModel();
  void showBubble();
  // The achievements dialog, and the marker "achieveNew" hidden.
  void openAchievements();
  void onAchieveBannerClick();
  // "getNewAchieveNotifi": the marker "achieveNew", then the banner.
  void onNewAchievement();
  // One frame of the fling: the street follows the fling node.
  void flingStep();
  // The pulse of a "new" marker, or hidden.
  static void showNewMarker(engine::Node* marker, bool shown);
  // Both street layers' anchors moved (in place) to the screen centre, as a switch starts.
  void anchorStreetsAtCentre();
  void anchorStreetsAtBottomLeft();
  void saveAllLayerPositions();
  void giveFirstSwitchReward();
  // The left edge of the screen in a layer's coordinates.
  float screenLeftIn(engine::Node* layer) const;

  // Layout parts (borrowed; null when absent).
  ZKLayer* layerSky = nullptr;
  ZKLayer* layerCastle = nullptr;
  ZKLayer* layerFront = nullptr;
  ZKLayer* layerBack = nullptr;
  engine::Node* frontLayer1 = nullptr;
  engine::Node* frontLayer2 = nullptr;
  engine::Node* frontLayer3 = nullptr;
  ZKSprite* bgmask = nullptr;
  // Touch mode and fling.
  bool horizontalDrag = false;
  bool verticalDrag = false;
  engine::Node* flingNode = nullptr;  // child of the layout
  bool flingRunning = false;
  engine::Vec2 flingLastPosition;
  engine::Vec2 frontReference;
  engine::Vec2 backReference;
  // Listeners of "getNewAchieveNotifi", "popupOpenNotify", "popupCloseNotify"; retained, as
  // the dispatcher may drop them first (at the Director's reset).
  engine::RefPtr<engine::EventListenerCustom> achieveListener;
  engine::RefPtr<engine::EventListenerCustom> popupOpenListener;
  engine::RefPtr<engine::EventListenerCustom> popupCloseListener;
  Poppy* poppy = nullptr;  // child of "poppyLayer"
  std::vector<std::string> poppyVoices;
  int poppyVoiceAudioId = -1;
  int poppyVoiceCount = 0;
  float frontFarEnd = 0;
  float backFarEnd = 0;
  bool frontAtFarEnd = false;
  bool backAtFarEnd = false;
  bool frontShown = true;
  ZKLayerJson* hudLayout = nullptr;  // child of the first overlay layer
  std::vector<HallModel*> visitors;
  // Cleared when the hub dies: sound callbacks and delayed steps check it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool built = false;
  // Set once the view is kept, as the hub starts to leave.
  bool viewSaved = false;
};
