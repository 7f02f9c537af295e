#pragma once
// The engine's skeleton node: a posed skeleton, its animation state and the drawing of both.
// Every frame update(dt) advances the state by dt x the node's time scale, poses the skeleton
// and computes its world transforms; draw() queues the slots' regions and meshes as batched
// triangles, coloured by attachment, slot, skeleton and the node's displayed colour and opacity.
// Skeleton space is the node's own space. Main thread only.
//
// Listeners are called from inside update() and the animation calls; they may start, queue and
// clear animations and may remove the node (it keeps itself alive until the call returns).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/TrianglesCommand.h"
#include "engine/render/VertexTypes.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/AnimationStateData.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Event.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Texture2D;

class SkeletonAnimation : public Node {
 public:
  using StartListener = std::function<void(int trackIndex)>;
  using EndListener = std::function<void(int trackIndex)>;
  using CompleteListener = std::function<void(int trackIndex, int loopCount)>;
  using EventListener = std::function<void(int trackIndex, const skeleton::Event& event)>;

  // Autoreleased. Reads both files (through FileUtils; page images from the named-texture
  // registry, then the texture cache); the node owns what it read. Null, with a log line, when
  // either file cannot be read or an atlas page has no image.
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                               float scale = 1);
  // Autoreleased. On data read elsewhere: borrowed (it and its atlas must outlive the node)
  // unless `ownsData`, when the node deletes it. Null for null data.
  static SkeletonAnimation* createWithData(const skeleton::SkeletonData* data, bool ownsData = false);

  ~SkeletonAnimation() override;

  bool initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale = 1);
  bool initWithData(const skeleton::SkeletonData* data, bool ownsData = false);

  // Borrowed; null before a successful init.
  skeleton::Skeleton* getSkeleton() const { return _skeleton.get(); }
  skeleton::AnimationState* getState() const { return _state.get(); }
  skeleton::AnimationStateData* getStateData() const { return _stateData.get(); }
  const skeleton::SkeletonData* getSkeletonData() const { return _data; }
  // The atlas the node read itself; null for nodes on borrowed data.
  skeleton::Atlas* getAtlas() const { return _atlas.get(); }

  // --- Animation (tracks from 0) ---
  // Borrowed entry (see AnimationState); null, with a log line, for an unknown animation.
  skeleton::TrackEntry* setAnimation(int track, const std::string& name, bool loop);
  skeleton::TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  skeleton::TrackEntry* getCurrent(int track = 0) const;
  void clearTrack(int track = 0);
  void clearTracks();
  // Borrowed; null when none.
  const skeleton::Animation* findAnimation(const std::string& name) const;
  // False (logged) when either name is unknown.
  bool setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds);
  void setDefaultMix(float seconds);
  // Multiplies every step of update(); negative plays backwards, 0 pauses.
  void setTimeScale(float scale) { _timeScale = scale; }
  float getTimeScale() const { return _timeScale; }

  // --- Listeners: every entry's events, with its track ---
  void setStartListener(StartListener listener) { _startListener = std::move(listener); }
  void setEndListener(EndListener listener) { _endListener = std::move(listener); }
  void setCompleteListener(CompleteListener listener) { _completeListener = std::move(listener); }
  void setEventListener(EventListener listener) { _eventListener = std::move(listener); }
  // One entry's events; forgotten when the entry ends.
  void setTrackStartListener(skeleton::TrackEntry* entry, StartListener listener);
  void setTrackEndListener(skeleton::TrackEntry* entry, EndListener listener);
  void setTrackCompleteListener(skeleton::TrackEntry* entry, CompleteListener listener);
  void setTrackEventListener(skeleton::TrackEntry* entry, EventListener listener);

  // --- Pose ---
  void updateWorldTransform();
  void setToSetupPose();
  void setBonesToSetupPose();
  void setSlotsToSetupPose();
  // Borrowed; null when none.
  skeleton::Bone* findBone(const std::string& name) const;
  skeleton::Slot* findSlot(const std::string& name) const;
  // False for an unknown skin; an empty name leaves only the default skin.
  bool setSkin(const std::string& name);
  const skeleton::Attachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
  bool setAttachment(const std::string& slotName, const std::string& attachmentName);

  // --- Node ---
  void update(float dt) override;
  void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
  // The skeleton's bounds (regions and meshes shown) in the parent's space.
  Rect getBoundingBox() const override;

 protected:
  SkeletonAnimation();
  // Every event of every entry, after the entry's own listeners; calls the node's listeners.
  virtual void onAnimationStateEvent(skeleton::TrackEntry& entry, skeleton::AnimationEventType type,
                                     const skeleton::Event* event, int loopCount);
  // One entry's own events; calls the listeners set for it.
  virtual void onTrackEntryEvent(skeleton::TrackEntry& entry, skeleton::AnimationEventType type,
                                 const skeleton::Event* event, int loopCount);

 private:
  struct EntryListeners {
    StartListener start;
    EndListener end;
    CompleteListener complete;
    EventListener event;
  };
  // One run of slots drawn with the same texture and blend function.
  struct Batch {
    TrianglesCommand command;
    std::vector<V3F_C4B_T2F> vertices;
    std::vector<uint16_t> indices;
    Texture2D* texture = nullptr;
    BlendFunc blend;
  };
  EntryListeners& listenersOf(skeleton::TrackEntry* entry);
  Batch& batchFor(Texture2D* texture, const BlendFunc& blend, size_t extraVertices);

  // Declared so that the data goes before the atlas whose regions it refers to.
  std::unique_ptr<skeleton::Atlas> _atlas;
  const skeleton::SkeletonData* _data = nullptr;
  std::unique_ptr<const skeleton::SkeletonData> _ownedData;
  std::unique_ptr<skeleton::Skeleton> _skeleton;
  std::unique_ptr<skeleton::AnimationStateData> _stateData;
  std::unique_ptr<skeleton::AnimationState> _state;
  float _timeScale = 1;

  StartListener _startListener;
  EndListener _endListener;
  CompleteListener _completeListener;
  EventListener _eventListener;
  std::unordered_map<const skeleton::TrackEntry*, EntryListeners> _entryListeners;

  // Drawing: batches live until the frame's commands are rendered.
  std::deque<Batch> _batches;
  size_t _batchesUsed = 0;
  size_t _drawStart = 0;
  unsigned _drawFrame = ~0u;
  std::vector<float> _world;
  std::vector<float> _uvs;
};

}  // namespace engine
