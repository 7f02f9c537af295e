#pragma once
// The scene graph's node. Lifecycle, in this order and documented once:
//   addChild to a running parent -> onEnter (parent first, then children)
//   -> onEnterTransitionDidFinish (after a fade ends, or at once when no fade runs)
//   ... update(dt) each frame while scheduled ...
//   onExitTransitionDidStart (when a fade away starts) -> onExit (children first)
//   -> cleanup (when removed with cleanup: stops actions and timers, recursively).
// Children are owned (retained) by their parent. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class ActionManager;
class Scheduler;
class EventDispatcher;
class Renderer;
class Scene;
class GLProgram;
class GLProgramState;
class Touch;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // Autoreleased.
  static Node* create();
  virtual bool init();
  ~Node() override;
  // Nodes constructed and not yet destroyed, of every kind (any thread): for leak checks.
  static size_t getLiveNodeCount();

  // --- Geometry (parent space; angles in degrees, clockwise as the engine's convention) ---
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return _position; }
  void getPosition(float* x, float* y) const;
  void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
  void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
  float getPositionX() const { return _position.x; }
  float getPositionY() const { return _position.y; }
  // Normalized position inside the parent's content size.
  void setNormalizedPosition(const Vec2& p);
  virtual void setPositionZ(float z);
  float getPositionZ() const { return _positionZ; }

  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return _anchorPoint; }
  const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
  virtual void ignoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return _contentSize; }

  virtual void setScale(float s);
  void setScale(float sx, float sy);
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  // getScale asserts nothing: it returns scaleX (the engine's convention when they differ).
  float getScale() const { return _scaleX; }
  float getScaleX() const { return _scaleX; }
  float getScaleY() const { return _scaleY; }

  virtual void setRotation(float degrees);
  float getRotation() const { return _rotationSkewX; }
  virtual void setRotationSkewX(float degrees);
  virtual void setRotationSkewY(float degrees);
  float getRotationSkewX() const { return _rotationSkewX; }
  float getRotationSkewY() const { return _rotationSkewY; }
  virtual void setSkewX(float degrees);
  virtual void setSkewY(float degrees);
  float getSkewX() const { return _skewX; }
  float getSkewY() const { return _skewY; }

  virtual void setVisible(bool visible);
  bool isVisible() const { return _visible; }

  // --- Transforms ---
  // Node space to parent space.
  const AffineTransform& getNodeToParentAffineTransform() const;
  AffineTransform getParentToNodeAffineTransform() const;
  AffineTransform getNodeToWorldAffineTransform() const;
  AffineTransform getWorldToNodeAffineTransform() const;
  Mat4 getNodeToParentTransform() const { return Mat4::fromAffine(getNodeToParentAffineTransform()); }
  Mat4 getNodeToWorldTransform() const { return Mat4::fromAffine(getNodeToWorldAffineTransform()); }
  Mat4 getWorldToNodeTransform() const { return Mat4::fromAffine(getWorldToNodeAffineTransform()); }
  // Replaces the computed node-to-parent transform (used by nodes that place themselves).
  void setAdditionalTransform(const AffineTransform* t);
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  // A touch's location in this node's space (and relative to the anchor point).
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
  // Bounding box of the content rectangle in parent space.
  virtual Rect getBoundingBox() const;

  // --- Hierarchy ---
  virtual void addChild(Node* child);
  // Room for `count` more children, for builders that know how many they will add.
  void reserveChildren(size_t count) { _children.reserve(_children.size() + count); }
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // Borrowed; null when none.
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <class T>
  T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }
  template <class T>
  T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
  // Children in draw order once sorted (local z, then insertion).
  const std::vector<Node*>& getChildren() const { return _children; }
  size_t getChildrenCount() const { return _children.size(); }
  Node* getParent() const { return _parent; }
  virtual void setParent(Node* parent) { _parent = parent; }
  virtual void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  virtual void removeChildByTag(int tag, bool cleanup = true);
  virtual void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  virtual void reorderChild(Node* child, int localZOrder);
  // Sorts children by local z, equal z keeping insertion order. Called before visiting.
  virtual void sortAllChildren();

  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return _localZOrder; }
  virtual void setGlobalZOrder(float z);
  float getGlobalZOrder() const { return _globalZOrder; }
  // Order of arrival among siblings, for ties of equal z.
  unsigned getOrderOfArrival() const { return _orderOfArrival; }

  virtual void setTag(int tag) { _tag = tag; }
  int getTag() const { return _tag; }
  virtual void setName(const std::string& name) { _name = name; }
  const std::string& getName() const { return _name; }
  void setUserData(void* data) { _userData = data; }
  void* getUserData() const { return _userData; }
  // Retained.
  void setUserObject(Ref* object);
  Ref* getUserObject() const { return _userObject; }

  // --- Colour and opacity (displayed values multiply down when cascading) ---
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return _realOpacity; }
  uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return _realColor; }
  const Color3B& getDisplayedColor() const { return _displayedColor; }
  virtual void updateDisplayedColor(const Color3B& parentColor);
  virtual void setCascadeOpacityEnabled(bool enabled);
  bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
  virtual void setCascadeColorEnabled(bool enabled);
  bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
  // Recompute this node's displayed value from its parent's (and pass it on when cascading).
  virtual void updateCascadeOpacity();
  virtual void updateCascadeColor();
  // Called when cascading is switched off: the node shows its own value, children their own.
  virtual void disableCascadeOpacity();
  virtual void disableCascadeColor();
  virtual void setOpacityModifyRGB(bool) {}
  virtual bool isOpacityModifyRGB() const { return false; }

  // --- Lifecycle ---
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  // Stops actions and timers of this node and its children.
  virtual void cleanup();
  bool isRunning() const { return _running; }
  // True between onEnterTransitionDidFinish and onExitTransitionDidStart.
  bool isTransitionFinished() const { return _transitionFinished; }
  // The scene this node is in, or null.
  Scene* getScene() const;

  // --- Frame work ---
  virtual void update(float dt);
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  // Timers keyed by (this, key): interval 0 = every frame; repeat = extra runs after the first
  // (REPEAT_FOREVER by default); delay before the first run.
  void schedule(const std::function<void(float)>& callback, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  // Pauses/resumes this node's timers, update, actions and touch listeners.
  virtual void pause();
  virtual void resume();

  // --- Actions ---
  // Runs `action` on this node (retained by the manager). Returns `action`.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  // Borrowed; null when none.
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // --- Drawing ---
  // Visits children in order (negative local z first), drawing self in between.
  virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
  // Visits with the Director's renderer and the model-view stack's top as the parent transform
  // (between a render texture's begin and end: the node draws as if it had no parent).
  // Subclasses that override the three-argument visit add `using Node::visit;`.
  void visit();
  // Queues this node's own commands. `transform` is node to world (model-view).
  virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
  // Node to world as computed by the last visit.
  const Mat4& getModelViewTransform() const { return _modelViewTransform; }
  // Which cameras see this node (bit mask); applyChildren sets the whole subtree.
  virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
  unsigned short getCameraMask() const { return _cameraMask; }
  // The program of the node's program state (borrowed); null when none.
  GLProgram* getGLProgram() const;
  // Uses the program's shared state (GLProgramState::getOrCreateWithGLProgram).
  virtual void setGLProgram(GLProgram* program);
  GLProgramState* getGLProgramState() const { return _glProgramState; }
  // Retained. setGLProgram uses the program's shared state.
  virtual void setGLProgramState(GLProgramState* state);

  // --- Engine services (shared by every node, owned by the Director) ---
  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  EventDispatcher* getEventDispatcher() const;

  // Visit flag bits handed to draw().
  static constexpr uint32_t FLAGS_TRANSFORM_DIRTY = 1;
  static constexpr uint32_t FLAGS_CONTENT_SIZE_DIRTY = 2;

 protected:
  Node();
  void markTransformDirty();
  // Every addChild ends here; the tag is set only with `setTag`.
  void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
  // Hook for subclasses when the content size changed.
  virtual void onContentSizeChanged() {}
  // Hook for subclasses when the displayed colour or opacity changed.
  virtual void updateColor() {}

  // Geometry
  Vec2 _position;
  float _positionZ = 0;
  Vec2 _anchorPoint;
  Vec2 _anchorPointInPoints;
  Size _contentSize;
  float _scaleX = 1, _scaleY = 1;
  float _rotationSkewX = 0, _rotationSkewY = 0;
  float _skewX = 0, _skewY = 0;
  bool _ignoreAnchorPointForPosition = false;
  bool _visible = true;
  mutable AffineTransform _transform;
  mutable bool _transformDirty = true;
  bool _useAdditionalTransform = false;
  AffineTransform _additionalTransform;
  bool _transformUpdated = true;    // since the last visit
  bool _contentSizeDirty = true;    // since the last visit
  Mat4 _modelViewTransform;
  bool _usingNormalizedPosition = false;
  Vec2 _normalizedPosition;

  // Hierarchy
  Node* _parent = nullptr;
  std::vector<Node*> _children;
  bool _reorderChildDirty = false;
  int _localZOrder = 0;
  float _globalZOrder = 0;
  unsigned _orderOfArrival = 0;
  int _tag = INVALID_TAG;
  std::string _name;
  void* _userData = nullptr;
  Ref* _userObject = nullptr;

  // Colour
  uint8_t _realOpacity = 255, _displayedOpacity = 255;
  Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
  bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;

  // Lifecycle
  bool _running = false;
  // Draw-order index written by the EventDispatcher's last walk of this node's tree.
  friend class EventDispatcher;
  int _eventDispatchOrder = 0;
  bool _transitionFinished = false;

  // Drawing
  GLProgramState* _glProgramState = nullptr;  // retained
  unsigned short _cameraMask = 1;
};

}  // namespace engine
