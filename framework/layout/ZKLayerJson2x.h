#pragma once
// ZKLayerJson2x: the layout layer of the newer file generation ({"Content": {"Content": ...}}).
// It reads the file into a LayoutDocument2x, walks its node tree creating one node per entry
// through the node factory, applies the entry's options, registers it by name, gives the n-th
// created child of a parent local z 10 x n, and reads the timelines into one ZKActionTimeline
// (the pattern every play clones; shown at frame 0 and never run itself).
// The file's root is this layer itself, whatever its "ctype": it takes no options and no name.
// Main thread only.
#include <string>

#include "engine/base/Ref.h"
#include "framework/layout/LayoutDocument2x.h"
#include "framework/layout/ZKActionTimeline.h"
#include "framework/layout/ZKLayerJson.h"

struct PreloadJsonResourceInfo;

class ZKLayerJson2x : public ZKLayerJson {
 public:
  // Autoreleased; null (with one log line) when the file cannot be read, parsed or built.
  static ZKLayerJson2x* create(const std::string& file);
  // An empty layout layer that a nested-layout entry fills later. Autoreleased.
  static ZKLayerJson2x* createEmpty();
  ~ZKLayerJson2x() override;

  static JsonNodeType getJsonNodeType(const JsonValue* object);
  static float Json_getFloatRound2(const JsonValue* object, const char* key) {
    return LayoutJson::getFloatRound2(object, key, 0);
  }

  // --- What a layout names for the preloader (any thread; no GL, no reference counts) ---
  // The node tree from "Content"/"Content"/"ObjectData" and the picture frames of its timelines.
  static void parseJsonPreloadRoot(const JsonValue& root, PreloadJsonResourceInfo& record);
  static void parseJsonPreloadNode(const JsonValue* node, PreloadJsonResourceInfo& record);
  // The "Path" of the file object under `key`; empty when missing.
  static std::string parseJsonPreloadNodeFilePath(const JsonValue* node, const char* key);
  static void parseJsonPreloadNodeAnimations(const JsonValue* animation, PreloadJsonResourceInfo& record);

  // Reads the file as the newer generation whatever its root holds, and builds this layer.
  virtual bool initFromJsonFile(const std::string& file);
  bool initFromJson(const JsonDocument& document, const std::string& file) override;
  // Builds this layer from a description already read (the reading half of initFromJson).
  bool initFromDocument(const LayoutDocument2x& document, const std::string& file);

  engine::Node* createJsonNodeByType(const std::string& name, int kind, const std::string& firstFile,
                                     const std::string& secondFile, bool horizontal) override;

  // --- Animations: every play runs a clone of the pattern (tag 32019) ---
  ZKActionTimeline* playAllAnimation(bool stop, bool loop, engine::Node* target = nullptr,
                                     AnimationCallback callback = nullptr) override;
  // A null or empty name plays the whole timeline, without calling the callback.
  ZKActionTimeline* playAnimation(const char* name, bool stop, bool loop, engine::Node* target = nullptr,
                                  AnimationCallback callback = nullptr) override;
  ZKActionTimeline* playAnimationOnly(const char* name, bool stop, bool loop, engine::Node* target = nullptr,
                                      AnimationCallback callback = nullptr) override;
  ZKActionTimeline* playAnimationFramesOnly(const char* name, bool stop, bool loop, engine::Node* target = nullptr,
                                            AnimationCallback callback = nullptr) override;
  // Plays the named range with only the timelines that have key frames in it; with
  // `dropFrames` also without their key frames outside the range.
  virtual ZKActionTimeline* playAnimationFramesOnly(const char* name, bool stop, bool loop, engine::Node* target,
                                                    AnimationCallback callback, bool dropFrames);
  // `stop` stops the target's own actions here.
  ZKActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stop, bool loop,
                                          AnimationCallback callback = nullptr) override;
  // Stops the timeline actions running on this layer (not those run by target nodes).
  void stopAllAnimation() override;
  float getAnimationDuration(const char* name) override;
  ZKActionTimeline* getActionTimeline() override { return timeline.get(); }

 protected:
  friend class ZKLayerJson;
  ZKLayerJson2x() = default;

  using Desc = LayoutDocument2x::Node;
  // One entry with its subtree (autoreleased), or null when it is skipped.
  engine::Node* createAndReadJsonNode(const Desc& desc, int& kind);
  // Applies the entry's options and adds its children; the node standing for the entry or null.
  engine::Node* readJsonNode(const Desc& desc, engine::Node* node);
  engine::Node* readJsonNodeOptions(const Desc& desc, engine::Node* node, int& kind);

  // Option functions: each yields the node standing for the entry, null to drop it.
  virtual void readJsonNodeOptionsGeneral(const Desc& desc, engine::Node* node, int kind);
  virtual engine::Node* readJsonNodeOptionsLayer(const Desc& desc, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsSprite(const Desc& desc, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsImageView(const Desc& desc, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsButton(const Desc& desc, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsParticle(const Desc& desc, const std::string& name);
  virtual engine::Node* readJsonNodeOptionsSpine(const Desc& desc, const std::string& name);
  virtual engine::Node* readJsonNodeOptionsLabel(const Desc& desc, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsBMFont(const Desc& desc, engine::Node* node);
  virtual engine::Node* readJsonNodeOptionsScrollLayer(const Desc& desc, const std::string& name, int kind);
  virtual engine::Node* readJsonNodeOptionsTMXTiledMap(const Desc& desc, const std::string& name);
  virtual engine::Node* readJsonNodeOptionsLayerJson(const Desc& desc, engine::Node* node);

  // Runs a fresh clone of the pattern on `target` (or this layer) after the stop step.
  ZKActionTimeline* startClone(bool stop, engine::Node* target);

  engine::RefPtr<ZKActionTimeline> timeline;
};
