#pragma once
// JzUtils: the scene utility node that the mini-games share: an idle timer that
// runs a scene's hint three seconds after the player last did something, a hint hand that
// glides between two points, conversions of points between node spaces, the sampling of a
// cubic Bezier curve into evenly spaced points, a visitor's sound key and the animation that
// drops a row of goods into place.
//
// Lifecycle, documented once:
//   getInstance  makes the instance on first use (initialised, its per-frame update
//                scheduled) and hands the same one out until it is destroyed; it is added to
//                no scene: a scene that uses the timer, the hand or dropGoods adds it to itself
//                (z 1000), because updates and timers run only in the running scene.
//   destory      from the scene's destructor: removes the scene's instance from its parent
//                and forgets it; the next getInstance makes a fresh one.
// Scenes that replace each other directly (the new scene is built while the old one still
// runs) get instances of their own (a mended fault): building a scene (PBase's constructor
// calls sceneCreated) sets the instance handed out so far aside for the scenes before it, so
// the new scene gets a fresh one, and `destory` from the old scene's destructor destroys the
// old scene's instance (the one inside the scene being destroyed, else the oldest set aside)
// and never the new scene's. An instance whose scene was destroyed without `destory` (it lost
// its parent) is forgotten too: the next getInstance makes a fresh one.
//
// The registry holds one reference to every instance it knows; `destory` gives it back.
// Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

class ZKSprite;

class JzUtils : public engine::Node {
 public:
  // Seconds without play after which the idle timer fires.
  static constexpr float kTipSeconds = 3.0f;
  // Local z-order of the hand inside the node.
  static constexpr int kHandZOrder = 1000;
  // Scheduler key of dropGoods' final call.
  static constexpr const char* kDropGoodsEndKey = "dropGoodsEnd";

  // --- Instance ---
  // The instance (borrowed: the registry holds it), made and initialised on first use.
  static JzUtils* getInstance();
  // Removes the calling scene's instance from its parent and forgets it (see above).
  static void destory();
  // A scene is being built: the instance handed out so far stays with the scenes before it.
  static void sceneCreated();
  // Forgets every instance without touching their parents (tests only).
  static void resetForTests();
  // How many instances the registry holds (handed out plus set aside; tests only).
  static size_t instanceCountForTests();

  // --- Virtual operations of the node, in slot order ---
  // Runs the idle timer by one frame of `dt` seconds (see the .cpp).
  virtual void gameTips(float dt);
  virtual void setIsTips(bool on) { tipsOn = on; }
  virtual bool isTips() { return tipsOn; }
  virtual void resetUnHandleTime() { unhandledTime = 0; }
  // The tip fires on the next frame, whether or not tips are on.
  virtual void startTips() { unhandledTime = kTipSeconds; }
  virtual void setGamTip(std::function<void()> tip) { gameTip = std::move(tip); }
  // Whether `step` is the current tip step.
  virtual bool equal(const std::string& step) { return step == tipStep; }
  // The hand from the image file: anchor top-left, at (0, 0), hidden, z 1000 in this node.
  // A second call replaces the hand; a missing file leaves none (logged).
  virtual void initHand(const std::string& file);
  // Stops the hand, then: placed at `from`, faded out at once, shown, fade in 0.2 s, move to
  // `to` in 1 s, fade out 0.2 s, hidden, wait 3 s; endlessly when `repeat`; after `delay`
  // seconds when it is not 0. Needs initHand (logged otherwise).
  virtual void playHandleTipsAni(const engine::Vec2& from, const engine::Vec2& to, bool repeat, float delay);
  // Stops the hand, places it at `from`, shows it fading in over 0.2 s, then moves it from
  // `from` to `to` in 1 s and back in 1 s, endlessly until stopped.
  virtual void playHandleTipsAniEx(const engine::Vec2& from, const engine::Vec2& to);
  // The hand goes to (0, 0), hidden, with every action stopped.
  virtual void stopHandleTips();
  virtual std::string getTipStep() { return tipStep; }
  virtual void setTipStep(const std::string& step) { tipStep = step; }
  // Drops each good (a ZKSprite) to its saved position plus a random offset (up to 9 across,
  // up to 19 up): show, wait `delay`, wait 0.1 to 0.4 s, move there in 0.3 s, onEachLanded,
  // up 20 px in 0.1 s, back in 0.1 s; its saved rotation is put back at once. onAllLanded
  // runs once ("dropGoodsEnd" on this node) 0.2 s after the longest drop; onStart runs at
  // once. Returns the time until onAllLanded, or -1 (logged, nothing scheduled, onStart not
  // run) at the first null or non-sprite good; the goods before it already move.
  virtual float dropGoods(std::vector<engine::Node*>& goods, std::function<void()> onStart,
                          std::function<void()> onEachLanded, std::function<void()> onAllLanded, float delay);

  // --- Node ---
  // Also schedules the per-frame update.
  bool init() override;
  void update(float dt) override;
  void setParent(engine::Node* parent) override;

  // --- Static geometry and other functions ---
  // The node's position in world space (its parent's space converted; the position itself
  // for a node without a parent); (0, 0) for null.
  static engine::Vec2 getNodePointInWorld(engine::Node* node);
  // A world point in the node's parent's space (the point itself without a parent).
  static engine::Vec2 getPointInNodeParent(engine::Node* node, const engine::Vec2& world);
  // A world point in the node's own space.
  static engine::Vec2 getPointInNode(engine::Node* node, const engine::Vec2& world);
  static engine::Vec2 getCenterPoint(const engine::Vec2& a, const engine::Vec2& b);
  // The distance divided by the speed; 0 for a speed of 0 (logged).
  static float getRelativityTime(const engine::Vec2& a, const engine::Vec2& b, float speed);
  // Every framework node of the list gets setEnabled(enable, true); `except` (when not
  // null) gets the opposite. Null and non-framework nodes are skipped.
  static void setEventEnable(std::vector<engine::Node*>& nodes, bool enable, engine::Node* except);
  // Appends evenly spaced points of the cubic Bezier curve p0, p1, p2, p3 to `out` (not
  // cleared): count = trunc(measured length / spacing) points at t = j / count, without t = 1;
  // the length is that of the polyline through t = 0, 1/samples, ..., (samples-1)/samples.
  // samples is raised to 2 and spacing to 1 at least.
  static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                             const engine::Vec2& p2, const engine::Vec2& p3, int spacing, int samples);
  // The model name with a capital first letter, a colon, then the key ("boy", "hello" give
  // "Boy:hello").
  static std::string getNpcSoundKey(const std::string& model, const std::string& key);

  // --- State ---
  ZKSprite* getHand() const { return hand; }
  float getUnhandledTime() const { return unhandledTime; }

 protected:
  JzUtils() = default;
  ~JzUtils() override;

 private:
  float unhandledTime = 0;
  bool tipsOn = false;
  ZKSprite* hand = nullptr;  // a child of this node (borrowed)
  std::function<void()> gameTip;
  std::string tipStep;
  bool everParented = false;  // set once a scene has added the node
};
