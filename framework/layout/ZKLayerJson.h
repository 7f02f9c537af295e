#pragma once
// ZKLayerJson: the layer that builds itself from a UI-editor layout file. Two readers derive
// from it: ZKLayerJson1x (files whose root has "widgetTree") and ZKLayerJson2x (the rest).
// Scenes create one with ZKLayerJson::create, add it as a child and reach its parts by the
// names given in the editor through the registry below.
//
// Registry: (name, node) pairs in depth-first pre-order of the file, parents before children;
// duplicate names are kept and look-ups find the first. The registry does not own the nodes
// (the scene graph does); change registered nodes only through removeSubNode, setSubNode and
// replaceSubNode so registry and scene graph stay in step. A nested layout keeps its own
// registry (reach it with getSubLayerJson). Returned nodes are borrowed.
//
// Layouts are built and used on the main thread only; the static reading functions keep no
// state and may be called on any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/layout/JsonNodeType.h"
#include "framework/layout/LayoutJson.h"
#include "framework/nodes/ZKLayer.h"

class ZKActionTimeline;
class ZKSprite;
class ZKSpriteImageView;
class ZKButton;
class ZKScrollLayer;
class ZKSkeletonAnimation;
namespace engine {
class Label;
class ParticleSystemQuad;
class TMXTiledMap;
}  // namespace engine

class ZKLayerJson : public ZKLayer {
 public:
  // Tag of every timeline action a layout runs.
  static constexpr int kTimelineActionTag = 32019;
  // Tag of a layer's background colour and image in its protected node.
  static constexpr int kBackgroundTag = 32020;

  // Called once with the action about to play, before it plays.
  using AnimationCallback = std::function<void(ZKActionTimeline*)>;

  // Reads the file and builds a ZKLayerJson1x when its root has "widgetTree", otherwise a
  // ZKLayerJson2x. Autoreleased; null (with one log line) when the file cannot be read or
  // parsed or is malformed; the scene graph is not touched then.
  static ZKLayerJson* create(const std::string& file);

  // --- Reading files (any thread) ---
  static std::vector<char> readJsonFileData(const std::string& file) { return LayoutJson::readJsonFileData(file); }
  // Owned by the caller: free with disposeJson.
  static JsonDocument* readJsonFromFile(const std::string& file) { return LayoutJson::readJsonFromFile(file); }
  static void disposeJson(JsonDocument* document) { LayoutJson::disposeJson(document); }
  static bool isJson1x(const JsonValue& root) { return LayoutJson::isJson1x(root); }
  static const JsonValue* Json_getItemAt(const JsonValue* item, int index) { return LayoutJson::getItemAt(item, index); }
  static bool Json_getBool(const JsonValue* object, const char* key, bool defaultValue) {
    return LayoutJson::getBool(object, key, defaultValue);
  }

  // The base part of every reader's initFromJson: stores the file name, removes all children
  // (with cleanup) and empties the registry. The readers then build the tree.
  virtual bool initFromJson(const JsonDocument& document, const std::string& file);
  const std::string& getJsonFileName() const { return jsonFileName; }

  // --- Registry ---
  int getSubNodeCount() const { return static_cast<int>(subNodes.size()); }
  // -1 when no entry has the name.
  int getSubNodeIndexByKey(const std::string& name) const;
  engine::Node* getSubNode(const std::string& name) const;
  engine::Node* getSubNodeByIndex(int index) const;
  // Null when out of range / not registered; valid until the registry changes.
  const char* getSubKeyByIndex(int index) const;
  const char* getSubKeyByNode(const engine::Node* node) const;
  // Appends; a duplicate name is allowed.
  void addSubNode(const std::string& name, engine::Node* node);
  // The first entry of that name now holds the node (appended when none); the scene graph is
  // not touched.
  void setSubNode(const std::string& name, engine::Node* node);
  // Removes the first entry's node from its parent (with `cleanup`) and the entry; nothing for
  // an unknown name or a null node.
  void removeSubNode(const std::string& name, bool cleanup = true);
  // The new node takes the old one's name, parent, local z and tag (and with `copy` its
  // position, scale, rotation, opacity and colour); the old one is removed with cleanup.
  void replaceSubNode(const std::string& name, engine::Node* newNode, bool copy);

  // --- Typed getters: null for an unknown name or a node of another type (subclasses count).
  // Those of classes outside this header are templates, so that this header needs none of
  // them: include the class's header where you call them. ---
  ZKBase* getSubBase(const std::string& name) const { return ZKBase::convertToZKBase(getSubNode(name)); }
  ZKLayer* getSubLayer(const std::string& name) const { return dynamic_cast<ZKLayer*>(getSubNode(name)); }
  ZKLayerJson* getSubLayerJson(const std::string& name) const { return dynamic_cast<ZKLayerJson*>(getSubNode(name)); }
  template <class T = ZKSprite>
  T* getSubSprite(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = ZKSpriteImageView>
  T* getSubImageView(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = ZKButton>
  T* getSubButton(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = engine::Label>
  T* getSubLabel(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = ZKSkeletonAnimation>
  T* getSubSkeleton(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = ZKScrollLayer>
  T* getSubScrollLayer(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = engine::ParticleSystemQuad>
  T* getSubParticle(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }
  template <class T = engine::TMXTiledMap>
  T* getSubTMXTiledMap(const std::string& name) const { return dynamic_cast<T*>(getSubNode(name)); }

  // Makes the named framework node clickable with `callback`. Effect 0: no press effect,
  // 1: the default one, other values keep it. Null for an unknown name or a node without ZKBase.
  ZKBase* setSubNodeOnClick(const std::string& name, ZKBase::TouchCallback callback, int effect = 0,
                            int touchPriority = 0, bool swallow = true);

  // --- Node factory and hook (called by the readers only) ---
  // The node of a kind, autoreleased, with cascading colour and opacity on; null for kinds
  // this reader does not make (or whose module has not installed its hooks, with a log line).
  // A sprite with `firstFile` is initialised with that picture (empty when it cannot be loaded).
  virtual engine::Node* createJsonNodeByType(const std::string& name, int kind, const std::string& firstFile,
                                             const std::string& secondFile, bool horizontal);
  // After a node and its whole subtree are built. Nothing here.
  virtual void readJsonNodeCompleted(const std::string& name, engine::Node* node);

  // --- Animations. Each returns the action started (borrowed: it runs on its node) or null.
  // `stop` stops the layout's running animations first. Names may be null. ---
  virtual ZKActionTimeline* playAllAnimation(bool stop, bool loop, engine::Node* target = nullptr,
                                             AnimationCallback callback = nullptr) = 0;
  virtual ZKActionTimeline* playAnimation(const char* name, bool stop, bool loop, engine::Node* target = nullptr,
                                          AnimationCallback callback = nullptr) = 0;
  // Drives only the nodes the named range animates.
  virtual ZKActionTimeline* playAnimationOnly(const char* name, bool stop, bool loop, engine::Node* target = nullptr,
                                              AnimationCallback callback = nullptr);
  // As playAnimationOnly, also dropping key frames outside the range.
  virtual ZKActionTimeline* playAnimationFramesOnly(const char* name, bool stop, bool loop,
                                                    engine::Node* target = nullptr,
                                                    AnimationCallback callback = nullptr);
  // On `target` alone, positions relative to where it stands.
  virtual ZKActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stop, bool loop,
                                                  AnimationCallback callback = nullptr);
  virtual void stopAllAnimation() = 0;
  // Seconds; 0 when unknown.
  virtual float getAnimationDuration(const char* name) = 0;
  // The layout's timeline action (borrowed), null when it has none.
  virtual ZKActionTimeline* getActionTimeline();

 protected:
  ZKLayerJson() = default;

  // The base part of initFromJson.
  void clearLayout(const std::string& file);
  // Switches cascading colour and opacity on; passes null through.
  static engine::Node* withCascading(engine::Node* node);
  // A node just made mostly has the file's colour and opacity already; setting them again would
  // work out its displayed colour, its vertices and its protected parts' again for nothing.
  static void setColorOf(engine::Node* node, const engine::Color3B& color);
  static void setOpacityOf(engine::Node* node, uint8_t opacity);
  // Kind 8 laid out vertically: moves the children down when the first sticks out above the top.
  static void correctListViewTop(engine::Node* list);
  // The logs of the readers: debug, tag "ZKUtils", "operation: message".
  void logLine(const char* operation, const std::string& message) const;

  std::string jsonFileName;
  std::vector<std::pair<std::string, engine::Node*>> subNodes;  // not owned

 private:
  // For long registries: an open-addressed table of the place of each name's first entry, by
  // the name's hash, kept with the hash so that probing rarely compares a name. Rebuilt after an
  // entry leaves or the table fills; a flat table costs less than sorting the names or a map
  // holding a copy of each.
  struct IndexSlot {
    uint32_t hash;
    int entry;  // -1: empty
  };
  void buildSubNodeIndex() const;
  // Enters `entry` unless an earlier entry has its name.
  void indexSubNode(int entry, uint32_t hash) const;
  mutable std::vector<IndexSlot> subNodeIndex;
  mutable bool subNodeIndexValid = false;
};
