#pragma once
// ZKBase: the mixin every interactive framework node carries beside its engine node
// (engine layer + ZKBase, engine sprite + ZKBase, ...). It owns touch handling (one
// finger: click, double click, drag; a second finger: zoom and rotation), the nine
// event callbacks behind overridable hooks, a saved snapshot of the node's properties,
// the press effect, grey mode, the enabled state, following another node and small
// ready-made actions.
//
// Touch order, documented once (every screen relies on it):
//   tap on a clickable node:            touch-able?, click (or double click), touch ended
//   drag on a movable node:             touch-able?, (will-move-to?, moving)*, move ended, touch ended
//   tap on a movable, unclickable node: touch-able?, move ended, touch ended
//   cancel:                             touch cancelled, then the whole end sequence above
// One finger drives the framework at a time (globalMovingTouchId); a node that holds a
// touch stays alive until its dispatch returns, so a callback may remove it.
// Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "framework/touch/ZKTouchEvent.h"

namespace engine {
class Node;
class Touch;
class Event;
class EventListener;
class EventListenerTouchOneByOne;
class EventListenerTouchAllAtOnce;
class EventListenerCustom;
}  // namespace engine

class ZKBase {
 public:
  using TouchCallback = std::function<void(engine::Node*, ZKTouchEvent*)>;
  using TouchQuestion = std::function<bool(engine::Node*, ZKTouchEvent*)>;
  using SelectedCallback = std::function<void(engine::Node*, bool)>;

  // Id of the touch held on a framework node; -1 when no finger is held on any.
  static int globalMovingTouchId;
  // The custom event that ends every held touch (a full-screen advertisement started).
  static const char* const kInterruptEventName;  // "_tqInterruptStartedZKBase"

  // The mixin of an engine node; null for null or a node without one.
  static ZKBase* convertToZKBase(const engine::Node* node);
  // 1 ZKSprite, 2 ZKLayer, 3 skeleton node, 4 3D sprite, 0 any other node or null.
  static int nodeZKInstanceType(const engine::Node* node);
  // Resets process-wide touch state (tests only).
  static void resetGlobalState();

  // --- Hooks (override and call the base to keep the callback) ---
  virtual bool doEventTouchAble(engine::Node* node, ZKTouchEvent* event);
  virtual void doEventClick(engine::Node* node, ZKTouchEvent* event);
  virtual void doEventDblClick(engine::Node* node, ZKTouchEvent* event);
  virtual bool doEventWillMoveTo(engine::Node* node, ZKTouchEvent* event);
  virtual void doEventMoving(engine::Node* node, ZKTouchEvent* event);
  virtual void doEventMoveEnded(engine::Node* node, ZKTouchEvent* event);
  virtual void doEventSelected(engine::Node* node, bool selected);
  virtual void doEventTouchEnded(engine::Node* node, ZKTouchEvent* event);
  virtual void doEventTouchCancelled(engine::Node* node, ZKTouchEvent* event);

  // Called by the concrete node when it enters or leaves the running scene, before the
  // engine node's own handling.
  virtual void doOnEnter();
  virtual void doOnExit();
  virtual ~ZKBase();

  // --- Settings ---
  virtual int64_t getDoubleClickSpeed() const { return doubleClickSpeed; }
  virtual void setDoubleClickSpeed(int64_t ms) { doubleClickSpeed = ms; }
  virtual bool getClickEffect() const { return clickEffect; }
  virtual void setClickEffect(bool on) { clickEffect = on; }
  virtual bool getHorizontalMove() const { return horizontalMove; }
  virtual void setHorizontalMove(bool on) { horizontalMove = on; }
  virtual bool getVerticalMove() const { return verticalMove; }
  virtual void setVerticalMove(bool on) { verticalMove = on; }
  virtual bool getMoveEffect() const { return moveEffect; }
  virtual void setMoveEffect(bool on) { moveEffect = on; }
  virtual engine::Rect getMoveAbleRect() const { return moveAbleRect; }
  virtual void setMoveAbleRect(const engine::Rect& rect) { moveAbleRect = rect; }
  virtual float getZoomMinScale() const { return zoomMinScale; }
  virtual void setZoomMinScale(float s) { zoomMinScale = s; }
  virtual float getZoomMaxScale() const { return zoomMaxScale; }
  virtual void setZoomMaxScale(float s) { zoomMaxScale = s; }
  virtual bool getEffectOpacityEnabled() const { return effectOpacityEnabled; }
  virtual void setEffectOpacityEnabled(bool on) { effectOpacityEnabled = on; }
  virtual uint8_t getEffectOpacity() const { return effectOpacity; }
  virtual void setEffectOpacity(uint8_t opacity) { effectOpacity = opacity; }
  virtual bool getEffectColorEnabled() const { return effectColorEnabled; }
  virtual void setEffectColorEnabled(bool on) { effectColorEnabled = on; }
  virtual engine::Color3B getEffectColor() const { return effectColor; }
  virtual void setEffectColor(const engine::Color3B& color) { effectColor = color; }
  virtual bool getTouchOneNodeOnce() const { return touchOneNodeOnce; }
  virtual void setTouchOneNodeOnce(bool on) { touchOneNodeOnce = on; }

  // --- Listeners and touches ---
  // Registers what the flags need when automatic registration is on.
  virtual void autoAddTouchEventListener();
  // Creates only the listeners that do not exist yet.
  virtual void addTouchEventListener(bool oneByOne, bool allAtOnce);
  virtual void removeTouchEventListener();
  // Hit test: the custom rectangle when set, else the content rectangle in node space.
  virtual bool containsTouchLocation(engine::Touch* touch);
  virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
  virtual void touchMoved(engine::Touch* touch, engine::Event* event);
  virtual void touchEnded(engine::Touch* touch, engine::Event* event);
  virtual void touchCancelled(engine::Touch* touch, engine::Event* event);
  virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

  virtual int getAnimationActionTag() const { return animationActionTag; }
  virtual void setAnimationActionTag(int tag) { animationActionTag = tag; }

  // --- Content (the concrete node answers) ---
  virtual void loadSpriteTexture(bool async) = 0;
  virtual void unloadSpriteTexture() = 0;
  virtual engine::Size getContentScaleSize() = 0;
  virtual engine::Rect getContentRectInWorld() = 0;
  virtual engine::Rect getContentRectInNode() = 0;

  // --- Opacity, colour and ready-made actions ---
  // Sets the node's opacity; without cascading, every direct child too (framework
  // children down the tree).
  virtual void setOpacityAndChildren(uint8_t opacity);
  virtual void setColorAndChildren(const engine::Color3B& color);
  virtual void runActionFadeIn(float seconds, float delay = 0, bool show = true, int depth = 0,
                               bool stopActions = false);
  virtual void runActionFadeInCurrentOpacity(float seconds, float delay = 0, bool show = true, int depth = 0,
                                             bool stopActions = false);
  virtual void runActionFadeInSavedOpacity(float seconds, float delay = 0, bool show = true, int depth = 0,
                                           bool stopActions = false);
  virtual void runActionFadeOut(float seconds, float delay = 0, bool hide = true, int depth = 0,
                                bool stopActions = false);
  // opacity -1: the current opacity, -2: the saved one (both fade up from 0).
  virtual void runActionFadeTo(float seconds, int opacity, float delay = 0, bool show = true, int depth = 0,
                               bool stopActions = false);
  virtual void runActionMoveIn(float seconds, const engine::Vec2& offset, float delay = 0);
  virtual void runActionMoveOut(float seconds, const engine::Vec2& offset, float delay = 0);
  virtual void runActionMoveTo(float seconds, const engine::Vec2& point, float delay = 0);
  virtual void runActionDelayRemoveSelf(float delay);
  virtual void runActionDelay(float delay, std::function<void()> callback);
  virtual void runActionRepeat(float delay, unsigned times, std::function<void()> callback);
  virtual void runActionRepeatForever(float delay, std::function<void()> callback);

  // A copy of the concrete node (autoreleased); returns its mixin.
  virtual ZKBase* clone(bool withCallbacks, bool clonePlainNodes) = 0;

  // --- Enabled and grey ---
  virtual void setEnabled(bool enabled, bool recursive = false);
  virtual bool isEnabled() const { return enabled; }
  virtual void setGrayEnabled(bool gray, bool recursive = false);
  virtual bool isGrayEnabled() const { return grayEnabled; }

  // --- Suffixed pictures (the concrete node answers) ---
  virtual void loadSpriteTextureAddSuffix(const std::string& suffix, const std::string& tail, bool async) = 0;
  virtual void loadSpriteTextureRemoveSuffix(const std::string& suffix, bool async) = 0;

  // --- Kind of node ---
  virtual int getZKInstanceType() const { return 0; }

  // --- Node ---
  // The engine node that carries this mixin (borrowed).
  engine::Node* nodeInstance() const;

  // --- Callbacks (each replaces the stored one; an empty one clears it) ---
  void setOnTouchAble(TouchQuestion callback) { onTouchAble = std::move(callback); }
  void setOnClick(TouchCallback callback);
  void setOnDoubleClick(TouchCallback callback);
  void setOnWillMoveTo(TouchQuestion callback);
  void setOnMoving(TouchCallback callback);
  void setOnMoveEnded(TouchCallback callback);
  void setOnSelected(SelectedCallback callback) { onSelected = std::move(callback); }
  void setOnTouchEnded(TouchCallback callback) { onTouchEnded = std::move(callback); }
  void setOnTouchCancelled(TouchCallback callback) { onTouchCancelled = std::move(callback); }
  // Whether a click callback is set (a node may be clickable without one).
  bool hasClickCallback() const { return static_cast<bool>(onClick); }

  // --- Switches ---
  void setClickAble(bool on);
  void setMoveAble(bool on);
  void setZoomAble(bool on, bool pivotAtFingers = false);
  void setRotateAble(bool on, bool pivotAtFingers = false);
  bool isClickAble() const { return clickAble; }
  bool isMoveAble() const { return moveAble; }
  bool isZoomAble() const { return zoomAble; }
  bool isRotateAble() const { return rotateAble; }
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority; }
  void setTouchSwallowsTouches(bool on);
  bool isTouchSwallowsTouches() const { return touchSwallowsTouches; }
  void setRelativeMove(bool on) { relativeMove = on; }
  void setInvisibleTouchAble(bool on) { invisibleTouchAble = on; }
  void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
  engine::Rect getCustomizeTouchRect() const { return customTouchRect; }
  void cancelCustomizeTouchRect() { customTouchRectEnabled = false; }
  bool isClick() const { return click; }
  void setIsClick(bool on) { click = on; }
  void setIsSelected(bool on);
  bool isSelected() const { return selected; }
  // Ends the touch as if the finger had lifted, one scheduler tick later.
  void endThisTouch(engine::Touch* touch);
  // Drops the touch at once without callbacks.
  void cancelThisTouch(engine::Touch* touch);
  void setAutoRegisterTouchEventListener(bool on, bool recursive = false);

  // --- Saved properties ---
  void saveCurrentProperties();
  void saveCurrentPosition();
  void saveCurrentRotation();
  void saveCurrentScale();
  void saveCurrentZOrder();
  void saveCurrentGlobalZOrder();
  void saveCurrentVisible();
  void saveCurrentOpacity();
  void saveCurrentEnabled(bool recursive = false);
  engine::Vec2 getSavedPosition() const { return savedPosition; }
  void setSavedPosition(const engine::Vec2& p) { savedPosition = p; }
  float getSavedScale() const { return savedScaleX; }
  float getSavedScaleX() const { return savedScaleX; }
  float getSavedScaleY() const { return savedScaleY; }
  void setSavedScaleX(float s) { savedScaleX = s; }
  void setSavedScaleY(float s) { savedScaleY = s; }
  int getSavedZOrder() const { return savedZOrder; }
  void setSavedZOrder(int z) { savedZOrder = z; }
  int getSavedGlobalZOrder() const { return savedGlobalZOrder; }
  void setSavedGlobalZOrder(int z) { savedGlobalZOrder = z; }
  float getSavedRotation() const { return savedRotation; }
  void setSavedRotation(float r) { savedRotation = r; }
  bool getSavedVisible() const { return savedVisible; }
  void setSavedVisible(bool v) { savedVisible = v; }
  uint8_t getSavedOpacity() const { return savedOpacity; }
  void setSavedOpacity(uint8_t o) { savedOpacity = o; }
  bool getSavedEnabled() const { return savedEnabled; }
  // With `children`, the direct framework children's saved state too (one level).
  void setSavedEnabled(bool value, bool children = false);
  // Above 0 seconds through an action, otherwise at once.
  void restoreSavedPosition(float seconds = 0);
  void restoreSavedScale(float seconds = 0);
  void restoreSavedRotation(float seconds = 0);
  void restoreSavedOpacity(float seconds = 0);
  void restoreSavedZOrder();
  void restoreSavedGlobalZOrder();
  void restoreSavedVisible();
  void restoreSavedEnabled(bool recursive = false);
  // One sequence: enable(before), wait, move to the saved position, enable(after), call.
  void restoreSavedPosition(float seconds, bool enabledBefore, bool enabledAfter, bool recursive, float delay,
                            std::function<void()> callback);

  // --- Press effect and pictures ---
  // Suffix swapped into the picture while pressed ("|..." = the tail is a whole file).
  // Null suffix: none. Null tail: the stored tail stays.
  void setSelectedSpriteSuffix(const char* suffix, const char* tail = nullptr, bool async = false);
  void setSelectedFileName(const std::string& file);
  void setDisabledSpriteSuffix(const char* suffix, const char* tail = nullptr);
  void setDisabledFileName(const std::string& file);
  void setNormalFileName(const std::string& file) { normalFileName = file; }
  const std::string& getNormalFileName() const { return normalFileName; }
  bool hasSelectedSuffix() const { return selectedSuffix.has_value(); }
  void setEffect(bool on);
  void noClickMoveEffect();
  void defaultClickMoveEffect();

  // --- User data ---
  void setUserTag(float tag) { userTag = tag; }
  float getUserTag() const { return userTag; }
  void setUserString(const std::string& text) { userString = text; }
  const std::string& getUserString() const { return userString; }
  // Retained while attached.
  void setUserRef(engine::Ref* object) { userRef = object; }
  engine::Ref* getUserRef() const { return userRef.get(); }

  // --- Following (the followed node is retained; null stops following) ---
  void followNode(engine::Node* node, const engine::Vec2& offset = engine::Vec2(), bool followScale = false,
                  bool followRotation = false);
  engine::Node* getFollowingNode() const { return followingNode.get(); }

  // --- Geometry (world space is the scene's space) ---
  engine::Vec2 getPositionWorld() const;
  void setPositionWorld(const engine::Vec2& p);
  engine::Vec2 getPositionInNode(const engine::Node* node) const;
  void setPositionFromNode(const engine::Node* other);
  engine::Vec2 getPositionFromNode(const engine::Node* other) const;
  engine::Vec2 getScaleFromNode(const engine::Node* other) const;
  engine::Vec2 getScaleInNode(const engine::Node* other) const;
  float getRotationFromNode(const engine::Node* other) const;
  float getRotationInNode(const engine::Node* other) const;
  engine::Vec2 getRotationFromNodeXY(const engine::Node* other) const;
  engine::Vec2 getRotationInNodeXY(const engine::Node* other) const;

  // --- Copying ---
  static void copyProperties(ZKBase* source, ZKBase* target, bool withCallbacks);
  static void cloneSubNodes(engine::Node* sourceParent, engine::Node* targetParent, bool withCallbacks,
                            bool clonePlainNodes);
  // Clones into `parent` over this node on screen; z -99999 keeps this node's z. Returns
  // the clone's mixin (owned by `parent`).
  ZKBase* cloneToNode(engine::Node* parent, int zOrder, bool withCallbacks, bool clonePlainNodes);

 protected:
  ZKBase();
  // The concrete node passes itself so the mixin knows its node from construction on.
  explicit ZKBase(engine::Node* node);
  ZKBase(const ZKBase&) = delete;
  ZKBase& operator=(const ZKBase&) = delete;

  // Fresh event for `touch`, after bringing maxOffsetWorld up to date.
  ZKTouchEvent newTouchEvent(engine::Touch* touch);
  // Frees the touch state (and globalMovingTouchId when it is this node's).
  void resetVariable();
  // Whether the press look applies to the current touch.
  bool pressEffectApplies() const;
  void followStep();
  void endTouchSequence(engine::Touch* touch, engine::Event* event);
  engine::Vec2 locationInParent(engine::Touch* touch) const;
  void registerListener(engine::EventListener* listener);

  // --- Touch state ---
  int64_t lastClickTime = 0;
  double previousFingerDistance = 0;
  double previousFingerAngle = 0;
  bool hasPreviousFingerAngle = false;
  bool clickAble = false;
  bool moveAble = false;
  bool zoomAble = false;
  bool rotateAble = false;
  bool pivotAtFingers = false;
  bool touchSwallowsTouches = true;
  int touchPriority = 0;
  bool touchEndedEarly = false;
  engine::Vec2 positionAtBegin;
  engine::Vec2 startInParent;
  engine::Vec2 startInWorld;
  engine::Vec2 previousInParent;
  engine::Vec2 previousInWorld;
  engine::Vec2 turnPoint;
  engine::Vec2 maxOffsetWorld;
  bool relativeMove = true;
  int64_t beginTime = 0;
  bool movingRight = false;
  bool movingUp = false;
  bool firstMovePending = true;
  int touchId = -1;
  int firstTouchId = -1;
  int secondTouchId = -1;
  bool inTouch = false;
  bool twoFingerActive = false;
  bool twoFingerUsed = false;
  bool click = false;
  bool selected = false;
  bool customTouchRectEnabled = false;
  bool customTouchRectInNode = false;
  engine::Rect customTouchRect;
  bool enabled = true;
  bool invisibleTouchAble = false;
  engine::EventListenerTouchOneByOne* oneByOneListener = nullptr;
  engine::EventListenerTouchAllAtOnce* allAtOnceListener = nullptr;
  engine::EventListenerCustom* interruptListener = nullptr;
  bool autoRegisterListeners = true;
  TouchQuestion onTouchAble;
  TouchCallback onClick;
  TouchCallback onDoubleClick;
  TouchQuestion onWillMoveTo;
  TouchCallback onMoving;
  TouchCallback onMoveEnded;
  SelectedCallback onSelected;
  TouchCallback onTouchEnded;
  TouchCallback onTouchCancelled;
  int64_t doubleClickSpeed = 250;
  bool clickEffect = true;
  bool moveEffect = true;
  bool horizontalMove = true;
  bool verticalMove = true;
  engine::Rect moveAbleRect;
  float zoomMinScale = 0.5f;
  float zoomMaxScale = 2.0f;
  bool touchOneNodeOnce = true;

  // --- Node state ---
  bool grayEnabled = false;
  std::optional<std::string> selectedSuffix;
  std::string selectedFile;
  bool selectedAsync = false;
  std::string normalFileName;
  std::optional<std::string> disabledSuffix;
  std::string disabledFile;
  float userTag = -1;
  std::string userString;
  engine::RefPtr<engine::Ref> userRef;
  engine::Vec2 savedPosition;
  float savedScaleX = 1;
  float savedScaleY = 1;
  int savedZOrder = 0;
  int savedGlobalZOrder = 0;
  float savedRotation = 0;
  bool savedEnabled = true;
  bool savedVisible = true;
  uint8_t savedOpacity = 255;
  engine::RefPtr<engine::Node> followingNode;
  engine::Vec2 followOffset;
  bool followScale = false;
  bool followRotation = false;
  bool effectOpacityEnabled = true;
  uint8_t effectOpacity = 200;
  bool effectColorEnabled = true;
  engine::Color3B effectColor = engine::Color3B(166, 166, 166);
  int animationActionTag = 0;

 private:
  mutable engine::Node* _node = nullptr;
};
