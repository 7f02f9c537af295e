#pragma once
// ZKLayerJson1x: the layout layer of the older file generation (root key "widgetTree"). Every
// node keeps its properties in "options"; positions are relative to the parent's anchor point;
// a child's z-order is its own "ZOrder". Its animations are named lists of per-node key frames
// turned into ordinary engine actions (ZKJsonAnimation), not timelines. A layout may name
// texture atlases, whose frames its sprites and buttons then use.
// The root ("widgetTree") is this layer itself: a "Panel" root sets its size and clip; kinds
// that would make another node (skeletons, scroll layers) take no options at the root.
// Main thread only.
#include <map>
#include <memory>
#include <string>

#include "framework/layout/LayoutDocument1x.h"
#include "framework/layout/ZKJsonAnimation.h"
#include "framework/layout/ZKLayerJson.h"

namespace engine {
class ActionInterval;
}
class ZKSprite;
struct PreloadJsonResourceInfo;

class ZKLayerJson1x : public ZKLayerJson {
 public:
  // Autoreleased; null (with one log line) when the file cannot be read, parsed or built.
  static ZKLayerJson1x* create(const std::string& file);
  ~ZKLayerJson1x() override;

  static JsonNodeType getJsonNodeType(const JsonValue* object);
  // The text "path" inside the options' object under `key`; none when either is missing.
  static std::optional<std::string> getJsonOptionsPath(const JsonValue* options, const char* key) {
    return LayoutDocument1x::getJsonOptionsPath(options, key);
  }
  // --- What a layout names for the preloader (any thread; no GL, no reference counts) ---
  // The atlases' pictures when "textures" and "texturesPng" pair up (prefixed with the
  // layout's folder), then the node walk from "widgetTree" (its pictures only without them).
  static void parseJsonPreloadRoot(const JsonValue& root, const std::string& file, PreloadJsonResourceInfo& record);
  static void parseJsonPreloadNode(const JsonValue* node, bool withImages, PreloadJsonResourceInfo& record);

  // `action` eased by an older-format "tweenType" (0 and unknown values: `action` itself).
  static engine::ActionInterval* easeOfTweenType(int tweenType, engine::ActionInterval* action);

  virtual bool initFromJsonFile(const std::string& file);
  bool initFromJson(const JsonDocument& document, const std::string& file) override;
  bool initFromDocument(const LayoutDocument1x& document, const std::string& file);

  bool isUsingAtlas() const { return usesAtlas; }

  // --- Animations: engine actions; looping is fixed by the file. All return null. ---
  // Plays the named animation (`stop`: its nodes stop all their actions first). The loop flag,
  // target and callback are not used. An unknown name does nothing.
  ZKActionTimeline* playAnimation(const char* name, bool stop, bool loop, engine::Node* target = nullptr,
                                  AnimationCallback callback = nullptr) override;
  // Every animation in name order.
  ZKActionTimeline* playAllAnimation(bool stop, bool loop, engine::Node* target = nullptr,
                                     AnimationCallback callback = nullptr) override;
  virtual void stopAnimation(const char* name);
  void stopAllAnimation() override;
  // The file's "loop" of the animation; false for an unknown name.
  virtual bool isAnimationLoop(const char* name);
  virtual bool isAnimationPlaying(const char* name);
  float getAnimationDuration(const char* name) override;

 protected:
  friend class ZKLayerJson;
  ZKLayerJson1x() = default;

  using Desc = LayoutDocument1x::Node;
  // Each also gives the node's ZKBase part (null without one), found once for the node.
  engine::Node* createAndReadJsonNode(const Desc& desc, ZKBase*& base);
  engine::Node* readJsonNode(const Desc& desc, engine::Node* node, ZKBase*& base);
  engine::Node* readJsonNodeOptions(const Desc& desc, engine::Node* node, int& kind, ZKBase*& base);

  // A sprite whose picture is a file (not an atlas frame), which the factory makes with it.
  bool isSpriteOfPictureFile(const Desc& desc) const;
  // From the atlases' frames when the layout names atlases, else from the file.
  void loadSpriteImage(ZKSprite* sprite, const std::string& path);
  void applyButtonTitle(engine::Node* button, const Desc& desc);

  void readAllJsonAnimation(const LayoutDocument1x& document);
  void readJsonAnimation(const LayoutDocument1x::Animation& animation);
  // The node's key frames, taken now (positions from its parent's size) and added to `keys`;
  // `entry` has frames.
  ZKJsonAnimation::Track readJsonNodeAnimation(engine::Node* node, const LayoutDocument1x::ActionNode& entry,
                                               float unitTime, std::vector<ZKJsonAnimation::Key>& keys);
  const ZKJsonAnimation* findAnimation(const char* name) const;

  bool usesAtlas = false;
  std::map<std::string, std::unique_ptr<ZKJsonAnimation>> animations;
};
