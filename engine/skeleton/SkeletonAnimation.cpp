/*
 * Ties a skeleton and its animation state to a scene node. Initialisation builds the skeleton, the
 * mix settings and the state on one set of data, and until it succeeds the public calls do nothing
 * or return null, false or an empty result. Each update advances the state, which may call
 * listeners, then poses the bones and computes world transforms. Drawing reads that pose, gathers
 * neighbouring slots into batches and queues one command per batch. The queued commands point into
 * the batches, so these stay untouched until a later frame.
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/AtlasTextureLoader.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

using namespace engine::skeleton;

namespace {

constexpr const char* kTag = "engine";

BlendFunc blendFor(SlotData::BlendMode mode, bool premultiplied) {
  switch (mode) {
    // A premultiplied source already carries its alpha in the colour, so it is added as it stands;
    // otherwise the blend has to multiply by source alpha.
    case SlotData::BlendMode::Additive: return {static_cast<unsigned>(premultiplied ? GL_ONE : GL_SRC_ALPHA), GL_ONE};
    case SlotData::BlendMode::Multiply: return {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA};
    case SlotData::BlendMode::Screen: return {GL_ONE, GL_ONE_MINUS_SRC_COLOR};
    case SlotData::BlendMode::Normal: break;
  }
  return premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

uint8_t toByte(float v) {
  if (!(v > 0)) return 0;  // also NaN
  // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. Values of 1 and above are caught
  // first, since they could overflow the byte.
  return v >= 1 ? 255 : static_cast<uint8_t>(v * 255.0f + 0.5f);
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
  // The state's entries may still call back into listeners that capture this node.
  if (_state) _state->setListener(nullptr);
}

SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                         float scale) {
  auto* node = new SkeletonAnimation();
  if (!node->initWithJsonFile(jsonFile, atlasFile, scale)) {
    // The node is not in the autorelease pool yet, so a failed one has to be deleted here.
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

SkeletonAnimation* SkeletonAnimation::createWithData(const SkeletonData* data, bool ownsData) {
  auto* node = new SkeletonAnimation();
  // On failure, owned data has already been deleted by `initWithData`, so only the node is left to
  // free.
  if (!node->initWithData(data, ownsData)) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

bool SkeletonAnimation::initWithJsonFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
  std::string error;
  auto atlas = Atlas::createFromFile(atlasFile, AtlasTextureLoader::getDefault(), &error);
  if (!atlas) {
    log(LogPriority::Warn, kTag, "skeleton atlas %s: %s", atlasFile.c_str(), error.c_str());
    return false;
  }
  SkeletonJson reader(atlas.get());
  reader.setScale(scale);
  auto data = reader.readSkeletonDataFile(jsonFile);
  // Checked apart from the data: a reader that reports an error but still returns data gets a log
  // line, and the node loads anyway.
  if (!reader.getError().empty())
    log(LogPriority::Warn, kTag, "skeleton %s: %s", jsonFile.c_str(), reader.getError().c_str());
  if (!data) return false;
  // The data refers to the atlas's regions: the atlas goes last.
  _atlas = std::move(atlas);
  // Ownership passes as a raw pointer; `initWithData` either keeps it or deletes it on failure, so
  // nothing is freed here.
  return initWithData(data.release(), true);
}

bool SkeletonAnimation::initWithData(const SkeletonData* data, bool ownsData) {
  if (!data || !Node::init()) {
    // Owned data is deleted on failure too, so the caller must not touch it after a false result.
    // Deleting null has no effect.
    if (ownsData) delete data;
    return false;
  }
  _data = data;
  if (ownsData) _ownedData.reset(data);
  // The skeleton and the mix settings are built on the data, and the state on the mix settings.
  // The members are declared in the same order, so they are destroyed in reverse, each before what
  // it was built on.
  _skeleton = std::make_unique<Skeleton>(*data);
  _stateData = std::make_unique<AnimationStateData>(*data);
  _state = std::make_unique<AnimationState>(*_stateData);
  _state->setListener([this](AnimationEventType type, TrackEntry& entry, const Event* event, int loopCount) {
    onAnimationStateEvent(entry, type, event, loopCount);
  });
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  scheduleUpdate();
  return true;
}

// --- Animation ---

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
  if (!_state) return nullptr;
  const Animation* animation = _data->findAnimation(name);
  if (!animation) {
    log(LogPriority::Warn, kTag, "skeleton animation not found: %s", name.c_str());
    return nullptr;
  }
  // Starting an animation can call listeners at once, and one of them may drop the last other
  // reference to this node. This reference keeps `_state` alive until the call is done.
  RefPtr<SkeletonAnimation> keep(this);
  return _state->setAnimation(track, animation, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
  if (!_state) return nullptr;
  const Animation* animation = _data->findAnimation(name);
  if (!animation) {
    log(LogPriority::Warn, kTag, "skeleton animation not found: %s", name.c_str());
    return nullptr;
  }
  RefPtr<SkeletonAnimation> keep(this);
  return _state->addAnimation(track, animation, loop, delay);
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const { return _state ? _state->getCurrent(track) : nullptr; }

void SkeletonAnimation::clearTrack(int track) {
  if (!_state) return;
  // Clearing can end entries and so call end listeners, which may release the node.
  RefPtr<SkeletonAnimation> keep(this);
  _state->clearTrack(track);
}

void SkeletonAnimation::clearTracks() {
  if (!_state) return;
  RefPtr<SkeletonAnimation> keep(this);
  _state->clearTracks();
}

const Animation* SkeletonAnimation::findAnimation(const std::string& name) const {
  return _data ? _data->findAnimation(name) : nullptr;
}

bool SkeletonAnimation::setMix(const std::string& fromAnimation, const std::string& toAnimation, float seconds) {
  if (!_stateData) return false;
  if (_stateData->setMix(fromAnimation, toAnimation, seconds)) return true;
  log(LogPriority::Warn, kTag, "skeleton mix of unknown animations: %s, %s", fromAnimation.c_str(), toAnimation.c_str());
  return false;
}

void SkeletonAnimation::setDefaultMix(float seconds) {
  if (_stateData) _stateData->setDefaultMix(seconds);
}

// --- Listeners ---

SkeletonAnimation::EntryListeners& SkeletonAnimation::listenersOf(TrackEntry* entry) {
  // The record and the forwarding callback are made on first use only. Setting a second kind of
  // listener on the same entry finds the record and fills in another field.
  auto [it, added] = _entryListeners.try_emplace(entry);
  if (added) {
    entry->setListener([this](AnimationEventType type, TrackEntry& e, const Event* event, int loopCount) {
      onTrackEntryEvent(e, type, event, loopCount);
    });
  }
  return it->second;
}

void SkeletonAnimation::setTrackStartListener(TrackEntry* entry, StartListener listener) {
  if (entry) listenersOf(entry).start = std::move(listener);
}

void SkeletonAnimation::setTrackEndListener(TrackEntry* entry, EndListener listener) {
  if (entry) listenersOf(entry).end = std::move(listener);
}

void SkeletonAnimation::setTrackCompleteListener(TrackEntry* entry, CompleteListener listener) {
  if (entry) listenersOf(entry).complete = std::move(listener);
}

void SkeletonAnimation::setTrackEventListener(TrackEntry* entry, EventListener listener) {
  if (entry) listenersOf(entry).event = std::move(listener);
}

void SkeletonAnimation::onTrackEntryEvent(TrackEntry& entry, AnimationEventType type, const Event* event,
                                          int loopCount) {
  auto it = _entryListeners.find(&entry);
  // No record means the entry has already ended or never had listeners here.
  if (it == _entryListeners.end()) return;
  EntryListeners listeners = it->second;  // a listener may replace them
  int track = entry.getTrackIndex();
  switch (type) {
    case AnimationEventType::Start:
      if (listeners.start) listeners.start(track);
      break;
    case AnimationEventType::End:
      if (listeners.end) listeners.end(track);
      // Erased by key, not through `it`, because the end listener may have added entries to the
      // map and a rehash invalidates iterators. The record must go, since keys are addresses: a
      // later entry at the same address would find it in `listenersOf`, and its forwarding
      // callback would never be installed.
      _entryListeners.erase(&entry);
      entry.setListener(nullptr);
      break;
    case AnimationEventType::Complete:
      if (listeners.complete) listeners.complete(track, loopCount);
      break;
    case AnimationEventType::Event:
      if (listeners.event && event) listeners.event(track, *event);
      break;
  }
}

void SkeletonAnimation::onAnimationStateEvent(TrackEntry& entry, AnimationEventType type, const Event* event,
                                              int loopCount) {
  int track = entry.getTrackIndex();
  switch (type) {
    case AnimationEventType::Start:
      // Calls a copy, so the listener can replace or clear `_startListener` without destroying the
      // function that is running. The other cases do the same.
      if (auto fn = _startListener) fn(track);
      break;
    case AnimationEventType::End:
      if (auto fn = _endListener) fn(track);
      break;
    case AnimationEventType::Complete:
      if (auto fn = _completeListener) fn(track, loopCount);
      break;
    case AnimationEventType::Event:
      if (auto fn = _eventListener; fn && event) fn(track, *event);
      break;
  }
}

// --- Pose ---

void SkeletonAnimation::updateWorldTransform() {
  if (_skeleton) _skeleton->updateWorldTransform();
}

void SkeletonAnimation::setToSetupPose() {
  if (_skeleton) _skeleton->setToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
  if (_skeleton) _skeleton->setBonesToSetupPose();
}

void SkeletonAnimation::setSlotsToSetupPose() {
  if (_skeleton) _skeleton->setSlotsToSetupPose();
}

Bone* SkeletonAnimation::findBone(const std::string& name) const { return _skeleton ? _skeleton->findBone(name) : nullptr; }

Slot* SkeletonAnimation::findSlot(const std::string& name) const { return _skeleton ? _skeleton->findSlot(name) : nullptr; }

bool SkeletonAnimation::setSkin(const std::string& name) {
  if (!_skeleton) return false;
  if (name.empty()) {
    // Only later lookups change; slots go on showing their present attachments until something
    // sets them.
    _skeleton->setSkin(nullptr);
    return true;
  }
  if (_skeleton->setSkin(name)) return true;
  log(LogPriority::Warn, kTag, "skeleton skin not found: %s", name.c_str());
  return false;
}

const Attachment* SkeletonAnimation::getAttachment(const std::string& slotName, const std::string& attachmentName) const {
  return _skeleton ? _skeleton->getAttachment(slotName, attachmentName) : nullptr;
}

bool SkeletonAnimation::setAttachment(const std::string& slotName, const std::string& attachmentName) {
  return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

// --- Node ---

void SkeletonAnimation::update(float dt) {
  if (!_state) return;
  RefPtr<SkeletonAnimation> keep(this);  // a listener may remove the node
  _state->update(dt * _timeScale);
  // Applying comes after the time step so that the pose matches the new time, and before the world
  // transforms, which are computed from the local values it writes.
  _state->apply(*_skeleton);
  _skeleton->updateWorldTransform();
}

Rect SkeletonAnimation::getBoundingBox() const {
  Rect local = _skeleton ? _skeleton->getBounds() : Rect::ZERO;
  // Before a successful init the local rectangle is zero, so the result is an empty rectangle at
  // the node's origin in the parent's space.
  return getNodeToParentAffineTransform().applyToRect(local);
}

SkeletonAnimation::Batch& SkeletonAnimation::batchFor(Texture2D* texture, const BlendFunc& blend,
                                                      size_t extraVertices) {
  // Only batches begun by the current draw call may grow. Earlier ones are already queued with
  // pointers into their vectors, which another push could reallocate.
  if (_batchesUsed > _drawStart) {
    Batch& last = _batches[_batchesUsed - 1];
    // Just the last batch is considered, as joining an older one would break the draw order.
    // Indices are 16-bit and reach 65535, so a batch holds at most 65536 vertices: with 65533
    // present, a quad would make 65537 and opens a new batch.
    if (last.texture == texture && last.blend == blend && last.vertices.size() + extraVertices <= 65536) return last;
  }
  // Growing a deque at its end leaves existing elements where they are, so commands queued from
  // earlier batches stay valid.
  if (_batchesUsed == _batches.size()) _batches.emplace_back();
  Batch& b = _batches[_batchesUsed++];
  // Clearing keeps the capacity, so a reused batch seldom allocates.
  b.vertices.clear();
  b.indices.clear();
  b.texture = texture;
  b.blend = blend;
  return b;
}

void SkeletonAnimation::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer || !_skeleton) return;
  // The node may be drawn more than once in a frame. Batches are recycled only when the frame
  // number changes, and further draws in the same frame append after the used ones.
  unsigned frame = Director::getInstance()->getTotalFrames();
  if (frame != _drawFrame) {
    // The previous frame's commands have been rendered: their batches can be filled anew.
    _drawFrame = frame;
    _batchesUsed = 0;
  }
  size_t firstBatch = _batchesUsed;
  _drawStart = firstBatch;  // earlier batches of this frame are queued already

  const Color3B& nodeColor = getDisplayedColor();
  float nodeR = nodeColor.r / 255.0f, nodeG = nodeColor.g / 255.0f, nodeB = nodeColor.b / 255.0f;
  float nodeA = getDisplayedOpacity() / 255.0f;
  const Color4F& sk = _skeleton->color;

  for (const Slot* slot : _skeleton->getDrawOrder()) {
    const Attachment* attachment = slot->getAttachment();
    if (!attachment) continue;
    const AtlasRegion* region = nullptr;
    const Color4F* attachmentColor = nullptr;
    int vertexCount = 0;
    const uint16_t* triangles = nullptr;
    size_t triangleIndexCount = 0;
    // Two triangles sharing the diagonal from corner 0 (bottom-left) to corner 2 (top-right), in
    // the corner order of `RegionAttachment`.
    static const uint16_t kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

    if (attachment->getType() == Attachment::Type::Region) {
      auto* r = static_cast<const RegionAttachment*>(attachment);
      region = r->getRegion();
      if (!region) continue;
      attachmentColor = &r->color;
      vertexCount = 4;
      _world.resize(8);
      _uvs.resize(8);
      r->computeWorldVertices(slot->getBone(), _world.data());
      r->computeUVs(_uvs.data());
      triangles = kQuadTriangles;
      triangleIndexCount = 6;
    } else if (attachment->getType() == Attachment::Type::Mesh) {
      auto* m = static_cast<const MeshAttachment*>(attachment);
      region = m->getRegion();
      // A mesh above 65536 vertices could not be addressed by 16-bit indices even in a batch of
      // its own, so it is not drawn.
      if (!region || m->vertexCount <= 0 || m->vertexCount > 65536 || m->triangles.empty()) continue;
      attachmentColor = &m->color;
      vertexCount = m->vertexCount;
      _world.resize(static_cast<size_t>(vertexCount) * 2);
      _uvs.resize(static_cast<size_t>(vertexCount) * 2);
      m->computeWorldVertices(*_skeleton, *slot, 0, vertexCount, _world.data());
      m->computeUVs(_uvs.data());
      triangles = m->triangles.data();
      triangleIndexCount = m->triangles.size();
    } else {
      continue;
    }
    Texture2D* texture = region->page ? region->page->getTexture() : nullptr;
    if (!texture) continue;  // an image that could not be loaded draws nothing

    float a = sk.a * slot->color.a * attachmentColor->a * nodeA;
    // Fully transparent slots are dropped before `batchFor`, so they neither add vertices nor
    // split a run of slots that could share a batch.
    if (a <= 0) continue;
    float r = sk.r * slot->color.r * attachmentColor->r * nodeR;
    float g = sk.g * slot->color.g * attachmentColor->g * nodeG;
    float b = sk.b * slot->color.b * attachmentColor->b * nodeB;
    bool premultiplied = texture->hasPremultipliedAlpha();
    // A premultiplied texture needs a tint scaled by alpha as well: red 0.8 at alpha 0.5 becomes
    // 0.4, stored as 102. Skipping this would leave faded slots too bright.
    if (premultiplied) {
      r *= a;
      g *= a;
      b *= a;
    }
    Color4B color(toByte(r), toByte(g), toByte(b), toByte(a));

    Batch& batch = batchFor(texture, blendFor(slot->getData().blendMode, premultiplied), static_cast<size_t>(vertexCount));
    // Fits 16 bits because `batchFor` leaves room for at least one more vertex, so the size is at
    // most 65535 here.
    auto base = static_cast<uint16_t>(batch.vertices.size());
    for (int i = 0; i < vertexCount; ++i) {
      V3F_C4B_T2F v;
      v.vertices = Vec3(_world[static_cast<size_t>(i) * 2], _world[static_cast<size_t>(i) * 2 + 1], 0);
      v.colors = color;
      v.texCoords = {_uvs[static_cast<size_t>(i) * 2], _uvs[static_cast<size_t>(i) * 2 + 1]};
      batch.vertices.push_back(v);
    }
    // Attachment indices count from 0 and are shifted to where its vertices start. With 4 vertices
    // already in the batch, a quad's indices become 4, 5, 6, 6, 7, 4.
    for (size_t i = 0; i < triangleIndexCount; ++i) batch.indices.push_back(static_cast<uint16_t>(base + triangles[i]));
  }

  GLProgramState* state = getGLProgramState();
  // A program state set on the node beforehand is kept; the default is fetched on the first draw
  // without one and then stored. If there is none, nothing is queued.
  if (!state) {
    state = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    if (!state) return;
    setGLProgramState(state);
  }
  // Commands are set up only after every slot has been added, because the vectors may reallocate
  // while they grow and the pointers taken below must be final.
  for (size_t i = firstBatch; i < _batchesUsed; ++i) {
    Batch& b = _batches[i];
    TrianglesCommand::Triangles t{b.vertices.data(), b.indices.data(), static_cast<int>(b.vertices.size()),
                                  static_cast<int>(b.indices.size())};
    // Vertices stay in skeleton space; the node's transform goes along with the command.
    b.command.init(getGlobalZOrder(), b.texture, state, b.blend, t, transform, flags);
    renderer->addCommand(&b.command);
  }
}

}  // namespace engine
