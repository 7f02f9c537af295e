#pragma once
// ZKSkeletonAnimation: the framework's skeleton node, the engine's skeleton node combined
// with ZKBase so that a skeleton takes touches, clicks and drags like every framework node.
// It is made from the shared ZKSkeletonDataCache (holding one reference to its entry), plays
// animations by name and track and remembers the last one started per track, plays
// backwards, fades slots every frame, shows any image in a slot through a one-region atlas
// made in memory, and moves nodes bound to its bones every frame.
//
// Every frame, in this order: the runtime's step (animation state by dt x time scale, pose,
// world transforms), the bound nodes in binding order, then the slot fades.
// Listeners run inside update() and the animation calls (see the engine node). Main thread only.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/touch/ZKBase.h"
#include "framework/skeleton/ZKSkeletonData.h"

namespace engine {
class Image;
class Texture2D;
}  // namespace engine
struct LayoutNodeHooks;

class ZKSkeletonAnimation : public engine::SkeletonAnimation, public ZKBase {
 public:
  // Registry name under which setSlotTexture(slot, texture, flip) lends its texture.
  static constexpr const char* kSlotTextureKey = "_slotTextureKey_";
  // Name of the region of a replacement image's atlas.
  static constexpr const char* kSlotAttachmentName = "zkattachment";

  // --- Creation (each autoreleased; null when there is no data) ---
  // basePath + ".json" and basePath + ".atlas"; the data is always read at scale 1.
  static ZKSkeletonAnimation* createWithFile(const std::string& basePath, float scale = 1);
  // Through the cache (which logs why a pair cannot be loaded). The names are not stored.
  static ZKSkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale);
  // On cached data: the node holds one reference to it.
  static ZKSkeletonAnimation* createWithData(ZKSkeletonData* data);
  // On raw data another node or entry keeps alive for as long as this node lives.
  static ZKSkeletonAnimation* createWithData(const engine::skeleton::SkeletonData* data);

  ~ZKSkeletonAnimation() override;

  // Fills the layout readers' skeleton hooks with this class (the hooks do it on first use).
  static void installLayoutHooks(LayoutNodeHooks& hooks);

  void setSkeletonDataFile(const std::string& file) { skeletonFile = file; }
  const std::string& getSkeletonDataFile() const { return skeletonFile; }
  void setAtlasFile(const std::string& file) { atlasFile = file; }
  const std::string& getAtlasFile() const { return atlasFile; }
  bool isOwnsSkeletonData() const { return ownsSkeletonData; }
  // Borrowed; null for a node on raw data.
  ZKSkeletonData* getCachedData() const { return cachedData.get(); }

  // --- Animation (tracks from 0) ---
  // Makes a negative time scale positive first. Borrowed entry; null for an unknown name.
  engine::skeleton::TrackEntry* playAnimation(const std::string& name, bool loop, int track = 0);
  using engine::SkeletonAnimation::addAnimation;
  // Queues after the track's current animation. Borrowed entry; null for an unknown name.
  engine::skeleton::TrackEntry* addAnimation(const std::string& name, bool loop, int track, float delay);
  void stopAnimation(int track = 0);
  void stopAllAnimation();
  // Borrowed; null when none.
  const engine::skeleton::Animation* getAnimation(const std::string& name) const;
  // Plays `name` backwards on track 0 from its end (a looping one from far ahead); time scale -1 after.
  engine::skeleton::TrackEntry* playAnimationReverse(const std::string& name, bool loop);
  const engine::skeleton::EventData* getEvent(const std::string& name) const;
  // Seconds of the first key of `eventName` (with that string value when given) in the
  // animation's event timelines (all with index -1, else that one); -1 when none.
  float getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                              const char* stringValue = nullptr, int timelineIndex = -1) const;
  // What the track plays now; "" when empty.
  std::string getPlayingAnimationName(int track = 0) const;
  // The last animation started on the track (kept after it ends); "" when none was.
  std::string getAnimationName(int track = 0) const;
  void setAnimationMix(const std::string& from, const std::string& to, float seconds, int unused = 0);
  // The same mix for every ordered pair of two different names.
  void setAnimationMix(const std::string* names, int count, float seconds, int unused = 0);
  bool isAnimationLoop(int track = 0) const;
  // True for an empty track or one whose entry reached its animation's duration.
  bool isSkeletonAniCompleted(int track = 0) const;
  void pauseAllAnimation() { setTimeScale(0); }
  void resumeAllAnimation(float speed = 1) { setTimeScale(speed); }
  void pauseAnimation(engine::skeleton::TrackEntry* entry);
  void resumeAnimation(engine::skeleton::TrackEntry* entry, float speed = 1);
  void seekAnimation(engine::skeleton::TrackEntry* entry, float seconds);

  // --- Slot opacity and fades (alpha 0-255; unknown slots do nothing) ---
  void setSlotOpacity(const std::string& slotName, uint8_t alpha);
  // 255 for an unknown slot.
  int getSlotOpacity(const std::string& slotName) const;
  void slotFadeTo(const std::string& slotName, float seconds, uint8_t alpha);
  void slotFadeIn(const std::string& slotName, float seconds) { slotFadeTo(slotName, seconds, 255); }
  void slotFadeOut(const std::string& slotName, float seconds) { slotFadeTo(slotName, seconds, 0); }
  void stopSlotFadeTo(const std::string& slotName);
  void stopSlotFadeTo(engine::skeleton::Slot* slot);
  void clearSlotFadeTo();

  // --- Slot images ---
  // Shows the image in the slot's region, in the place and size of the slot's setup region.
  // Nothing for an unknown slot or one without a region to replace.
  void setSlotTexture(const std::string& slotName, const std::string& imageFile,
                      const std::string& pixelFormat = "RGBA8888", bool flip = false);
  // The same with a texture (lent to the registry for the call).
  void setSlotTexture(const std::string& slotName, engine::Texture2D* texture, bool flip = false);
  // Disposes the slot's replacement image and leaves the slot empty.
  void clearSlotTexture(const std::string& slotName);
  // Disposes the slot's current attachment when it is one of this node's replacement images
  // (the slot is left empty).
  void disposeSlotAttachment(engine::skeleton::Slot* slot);
  // Overwrites the attachment's region of its page texture with `image` (of exactly the region's
  // size), or with transparent pixels for null; every node sharing the page sees it. False when
  // nothing fits.
  bool setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName, engine::Image* image);
  bool setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName, const std::string& imageFile);

  // --- Bones and slots ---
  // Retains `node` while bound; false for an unknown bone. A node may be bound more than once.
  bool bindNodeToBone(engine::Node* node, const std::string& boneName, const engine::Vec2& offset = engine::Vec2(),
                      bool followRotation = false, float rotationOffset = 0, bool followScale = false,
                      float scaleFactor = 1);
  // Removes the node's first binding.
  void removeBindNode(engine::Node* node);
  // Where the slot's bone sits in its region, as a fraction of it; (0, 0) for an unknown slot or
  // one not showing a region.
  engine::Vec2 getSlotAnchorPoint(const std::string& slotName) const;
  engine::Vec2 getSlotAnchorPoint(const engine::skeleton::Slot* slot) const;
  // False (outputs untouched) for an unknown slot or one not showing a region.
  bool getSlotInfo(const std::string& slotName, engine::Vec2* anchor, engine::Vec2* position, engine::Size* size,
                   float* rotation) const;
  bool getSlotInfo(const engine::skeleton::Slot* slot, engine::Vec2* anchor, engine::Vec2* position,
                   engine::Size* size, float* rotation) const;
  // In the node's space; (0, 0) for an unknown name.
  engine::Vec2 getSlotPosition(const std::string& slotName) const;
  engine::Vec2 getSlotPosition(const engine::skeleton::Slot* slot) const;
  engine::Vec2 getBonePosition(const std::string& boneName) const;
  engine::Vec2 getBonePosition(const engine::skeleton::Bone* bone) const;
  engine::Vec2 getSlotWorldPosition(const std::string& slotName) const;
  engine::Vec2 getBoneWorldPosition(const std::string& boneName) const;

  // --- Touch and geometry ---
  // A touch rectangle of that size around the anchor point, in node space.
  void setTouchAbleSize(const engine::Size& size);
  bool containsTouchLocation(engine::Touch* touch) override;
  // The skeleton's bounds in its own space (rotation not undone).
  engine::Rect getContentRectInNode() override;
  engine::Rect getSpContentRectInNode();
  engine::Rect getBoundingBox() const override;
  engine::Size getContentScaleSize() override;
  engine::Rect getContentRectInWorld() override;

  // --- Copies (autoreleased; return the copy's mixin) ---
  ZKBase* clone(bool withCallbacks, bool clonePlainNodes) override;
  ZKBase* cloneWithSkeletonData(bool copyProperties, bool withCallbacks);

  // Skeletons have no pictures of their own to load or swap.
  void loadSpriteTexture(bool) override {}
  void unloadSpriteTexture() override {}
  void loadSpriteTextureAddSuffix(const std::string&, const std::string&, bool) override {}
  void loadSpriteTextureRemoveSuffix(const std::string&, bool) override {}
  int getZKInstanceType() const override { return 3; }

  // --- Engine node overrides ---
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

 protected:
  // For subclasses; as the createWithData forms (null data leaves an empty node).
  explicit ZKSkeletonAnimation(ZKSkeletonData* data);
  explicit ZKSkeletonAnimation(const engine::skeleton::SkeletonData* data);

  // The atlas text of a one-region atlas showing `imageFile` of w x h pixels ("zkattachment").
  static std::string slotAtlasText(const std::string& imageFile, const std::string& pixelFormat, float width,
                                   float height, bool flip);

  void onAnimationStateEvent(engine::skeleton::TrackEntry& entry, engine::skeleton::AnimationEventType type,
                             const engine::skeleton::Event* event, int loopCount) override;
  void onTrackEntryEvent(engine::skeleton::TrackEntry& entry, engine::skeleton::AnimationEventType type,
                         const engine::skeleton::Event* event, int loopCount) override;

  struct BoneBinding {
    engine::RefPtr<engine::Node> node;
    engine::skeleton::Bone* root = nullptr;
    engine::skeleton::Bone* bone = nullptr;
    engine::Vec2 offset;
    bool followRotation = false;
    float rotationOffset = 0;
    bool followScale = false;
    float scaleFactor = 1;
  };
  struct SlotFade {
    engine::skeleton::Slot* slot = nullptr;
    float speed = 0;   // alpha (0 to 1) per second
    float target = 0;  // 0 to 1
  };
  struct SlotImage {
    std::unique_ptr<engine::skeleton::Atlas> atlas;
    std::unique_ptr<engine::skeleton::RegionAttachment> attachment;
  };

  void updateBindings();
  void updateFades(float dt);
  bool usable() const { return getSkeleton() != nullptr; }

  std::string skeletonFile;
  std::string atlasFile;
  bool ownsSkeletonData = false;
  engine::RefPtr<ZKSkeletonData> cachedData;
  std::vector<SlotImage> slotImages;
  std::vector<BoneBinding> boundNodes;
  std::vector<SlotFade> slotFades;
  std::map<int, std::string> lastAnimationNames;
};
