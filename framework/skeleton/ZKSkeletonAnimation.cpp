/*
 * Extends the engine's skeleton node with named animation control, slot fades, slot image
 * replacement, nodes that follow bones, touch geometry and copying. The create functions build a
 * node around skeleton data, either shared through ZKSkeletonDataCache or passed in, and hand it
 * out only when it is usable. On each step, update lets the engine advance the skeleton, then
 * places the bound nodes and moves the fades on. Replacement images are owned by slotImages while
 * the slots hold plain pointers to them, so a slot has to be detached before its entry is erased.
 */
#include "framework/skeleton/ZKSkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/AtlasTextureLoader.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/NamedTextureRegistry.h"
#include "framework/layout/LayoutNodeHooks.h"
#include "framework/skeleton/ZKSkeletonDataCache.h"

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;
namespace sk = engine::skeleton;

namespace {

constexpr const char* kTag = "ZKUtils";

// Six digits after the point, whatever the process locale.
std::string fixed(float value) {
  // 64 bytes hold even the largest float: a sign, 39 digits, the point, six decimals and the
  // terminator.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
  std::string text(buffer);
  // A locale with a decimal comma would break the atlas syntax.
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

}  // namespace

// --- Creation ---

ZKSkeletonAnimation::ZKSkeletonAnimation(ZKSkeletonData* data) : ZKBase(this) {
  // A constructor cannot return a failure, so these early returns leave the node uninitialised;
  // createWithData then asks usable() and deletes it. cachedData is set only once initialisation
  // has succeeded.
  if (data == nullptr || data->getSkeletonData() == nullptr) return;
  if (!initWithData(data->getSkeletonData(), false)) return;
  cachedData = data;
}

// Stores nothing in cachedData, so this node holds no reference to the data and the caller must
// keep it alive for as long as the node lives.
ZKSkeletonAnimation::ZKSkeletonAnimation(const sk::SkeletonData* data) : ZKBase(this) {
  if (data != nullptr) initWithData(data, false);
}

// Derives both names from one base path: "hero" loads "hero.json" and "hero.atlas".
ZKSkeletonAnimation* ZKSkeletonAnimation::createWithFile(const std::string& basePath, float scale) {
  return createWithFile(basePath + ".json", basePath + ".atlas", scale);
}

ZKSkeletonAnimation* ZKSkeletonAnimation::createWithFile(const std::string& jsonFile, const std::string& atlas,
                                                         float) {
  // Shared data is always read at scale 1.
  ZKSkeletonData* data = ZKSkeletonDataCache::getInstance()->addSkeletonData(jsonFile, atlas);
  return data ? createWithData(data) : nullptr;
}

ZKSkeletonAnimation* ZKSkeletonAnimation::createWithData(ZKSkeletonData* data) {
  if (data == nullptr || data->getSkeletonData() == nullptr) return nullptr;
  auto* node = new ZKSkeletonAnimation(data);
  // The node is not in the autorelease pool yet, so it is deleted directly; a pooled node would be
  // released a second time later.
  if (!node->usable()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

ZKSkeletonAnimation* ZKSkeletonAnimation::createWithData(const sk::SkeletonData* data) {
  if (data == nullptr) return nullptr;
  auto* node = new ZKSkeletonAnimation(data);
  if (!node->usable()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

ZKSkeletonAnimation::~ZKSkeletonAnimation() {
  // Slots must not keep pointing at the replacement images about to go.
  if (sk::Skeleton* skeleton = getSkeleton()) {
    // Only slots that still show one of the owned images are cleared; a slot that has since been
    // given another attachment keeps it.
    for (auto& slot : skeleton->getSlots()) {
      for (const SlotImage& image : slotImages)
        if (slot->getAttachment() == image.attachment.get()) slot->setAttachment(nullptr);
    }
  }
  slotImages.clear();
  boundNodes.clear();
  slotFades.clear();
  lastAnimationNames.clear();
  // The runtime's skeleton and state read nothing of the data while they are destroyed.
  cachedData.reset();
}

void ZKSkeletonAnimation::installLayoutHooks(LayoutNodeHooks& hooks) {
  // Layout code reaches skeleton nodes only through these callbacks. The lookup goes by the json
  // name alone, so data already cached under that name is used whatever atlas name is passed.
  hooks.skeleton.create = [](const std::string& json, const std::string& atlas) -> Node* {
    // Cached data is used as it is; otherwise the cache loads the pair.
    if (ZKSkeletonData* cached = ZKSkeletonDataCache::getInstance()->getSkeletonData(json)) {
      ZKSkeletonAnimation* node = createWithData(cached);
      if (node) {
        node->setSkeletonDataFile(json);
        node->setAtlasFile(atlas);
      }
      return node;
    }
    return createWithFile(json, atlas, 1);
  };
  // The setter hooks receive a plain Node, so each one checks the type first and does nothing for
  // a node of another class or for null.
  hooks.skeleton.setSkin = [](Node* node, const std::string& skin) {
    if (auto* skeleton = dynamic_cast<ZKSkeletonAnimation*>(node)) skeleton->setSkin(skin);
  };
  hooks.skeleton.playAnimation = [](Node* node, const std::string& animation, bool loop) {
    if (auto* skeleton = dynamic_cast<ZKSkeletonAnimation*>(node)) skeleton->playAnimation(animation, loop, 0);
  };
  hooks.skeleton.setTouchAbleSize = [](Node* node, const Size& size) {
    if (auto* skeleton = dynamic_cast<ZKSkeletonAnimation*>(node)) skeleton->setTouchAbleSize(size);
  };
}

// --- Animation ---

sk::TrackEntry* ZKSkeletonAnimation::playAnimation(const std::string& name, bool loop, int track) {
  if (getTimeScale() < 0) setTimeScale(-getTimeScale());
  return setAnimation(track, name, loop);
}

sk::TrackEntry* ZKSkeletonAnimation::addAnimation(const std::string& name, bool loop, int track, float delay) {
  return engine::SkeletonAnimation::addAnimation(track, name, loop, delay);
}

void ZKSkeletonAnimation::stopAnimation(int track) { clearTrack(track); }

void ZKSkeletonAnimation::stopAllAnimation() { clearTracks(); }

const sk::Animation* ZKSkeletonAnimation::getAnimation(const std::string& name) const { return findAnimation(name); }

// Plays backwards by jumping close to the end and then running the node's clock at -1. The time
// scale belongs to the whole node, so other tracks run backwards too until playAnimation or
// setTimeScale changes it.
sk::TrackEntry* ZKSkeletonAnimation::playAnimationReverse(const std::string& name, bool loop) {
  // The update call below can reach listeners that remove this node, so a reference is held until
  // the function returns.
  engine::RefPtr<Node> keep(this);
  sk::TrackEntry* entry = playAnimation(name, loop, 0);
  if (entry == nullptr) return nullptr;
  // The jump must run at normal speed, since any other scale would stretch or shrink the distance
  // computed below.
  setTimeScale(1);
  float duration = entry->getAnimation().getDuration();
  // A looping entry is moved 10000 cycles ahead so that it has that many to run back through. A 2
  // second loop jumps to 19999.99, a single 2 second run to 1.99. The 0.01 keeps the time just
  // short of the end.
  float ahead = loop ? duration * 10000 : duration;
  update(ahead - 0.01f);
  setTimeScale(-1);
  return entry;
}

const sk::EventData* ZKSkeletonAnimation::getEvent(const std::string& name) const {
  return getSkeletonData() ? getSkeletonData()->findEvent(name) : nullptr;
}

// Returns the time in seconds of the first event that matches, in timeline order, or -1 when the
// animation, the timeline or the event is not found. A null stringValue accepts any string, while
// an empty one accepts only events whose string is empty.
float ZKSkeletonAnimation::getAnimationEventTime(const std::string& animationName, const std::string& eventName,
                                                 const char* stringValue, int timelineIndex) const {
  const sk::Animation* animation = findAnimation(animationName);
  if (animation == nullptr) return -1.0f;
  const auto& timelines = animation->getTimelines();
  if (timelineIndex >= static_cast<int>(timelines.size())) return -1.0f;
  // A negative index searches all timelines. Otherwise the range covers just the one asked for:
  // index 2 gives from 2 and to 3. The check above has already rejected an index past the end.
  size_t from = timelineIndex < 0 ? 0 : static_cast<size_t>(timelineIndex);
  size_t to = timelineIndex < 0 ? timelines.size() : from + 1;
  for (size_t i = from; i < to; ++i) {
    // The cast below is valid only for event timelines, so this type check has to come first.
    if (timelines[i]->getType() != sk::Timeline::Type::Event) continue;
    const auto* events = static_cast<const sk::EventTimeline*>(timelines[i].get());
    for (const sk::Event& event : events->getEvents()) {
      if (event.data == nullptr || event.getName() != eventName) continue;
      if (stringValue != nullptr && event.stringValue != stringValue) continue;
      return event.time;
    }
  }
  return -1.0f;
}

// Reads the track as it is now, so an empty track gives an empty string. getAnimationName instead
// reports the last animation that started there, even after the track has been cleared.
std::string ZKSkeletonAnimation::getPlayingAnimationName(int track) const {
  sk::TrackEntry* entry = getCurrent(track);
  return entry ? entry->getAnimation().getName() : std::string();
}

std::string ZKSkeletonAnimation::getAnimationName(int track) const {
  auto it = lastAnimationNames.find(track);
  return it == lastAnimationNames.end() ? std::string() : it->second;
}

void ZKSkeletonAnimation::setAnimationMix(const std::string& from, const std::string& to, float seconds, int) {
  setMix(from, to, seconds);
}

// Sets the mix for each ordered pair of different names, so both directions blend: three distinct
// names make six setMix calls. Equal names are skipped, and a count of zero or less does nothing.
void ZKSkeletonAnimation::setAnimationMix(const std::string* names, int count, float seconds, int) {
  if (names == nullptr) return;
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j)
      if (names[i] != names[j]) setMix(names[i], names[j], seconds);
}

// The track is checked against the state's track count before it is read, so a negative or unused
// track number simply gives false.
bool ZKSkeletonAnimation::isAnimationLoop(int track) const {
  if (getState() == nullptr || track < 0 || track >= getState()->getTrackCount()) return false;
  sk::TrackEntry* entry = getCurrent(track);
  return entry != nullptr && entry->getLoop();
}

// An empty track counts as completed. The loop flag is not consulted; only the entry's time is
// compared with the length of one run.
bool ZKSkeletonAnimation::isSkeletonAniCompleted(int track) const {
  sk::TrackEntry* entry = getCurrent(track);
  return entry == nullptr || entry->getTime() >= entry->getAnimation().getDuration();
}

// Freezes this one entry through its own time scale, leaving the node's time scale and the other
// tracks running. The earlier speed is not remembered, so resumeAnimation has to be given one.
void ZKSkeletonAnimation::pauseAnimation(sk::TrackEntry* entry) {
  if (entry) entry->setTimeScale(0);
}

void ZKSkeletonAnimation::resumeAnimation(sk::TrackEntry* entry, float speed) {
  if (entry) entry->setTimeScale(speed);
}

void ZKSkeletonAnimation::seekAnimation(sk::TrackEntry* entry, float seconds) {
  if (entry) entry->setTime(seconds);
}

void ZKSkeletonAnimation::onAnimationStateEvent(sk::TrackEntry& entry, sk::AnimationEventType type,
                                                const sk::Event* event, int loopCount) {
  engine::SkeletonAnimation::onAnimationStateEvent(entry, type, event, loopCount);
  // Start is the only event that records a name, and nothing removes it before the destructor,
  // which is why getAnimationName still answers after the track has emptied.
  if (type == sk::AnimationEventType::Start) lastAnimationNames[entry.getTrackIndex()] = entry.getAnimation().getName();
}

void ZKSkeletonAnimation::onTrackEntryEvent(sk::TrackEntry& entry, sk::AnimationEventType type,
                                            const sk::Event* event, int loopCount) {
  engine::SkeletonAnimation::onTrackEntryEvent(entry, type, event, loopCount);
}

// --- Slot opacity and fades ---

void ZKSkeletonAnimation::setSlotOpacity(const std::string& slotName, uint8_t alpha) {
  if (sk::Slot* slot = findSlot(slotName)) slot->color.a = static_cast<float>(alpha) / 255.0f;
}

int ZKSkeletonAnimation::getSlotOpacity(const std::string& slotName) const {
  sk::Slot* slot = findSlot(slotName);
  // The conversion cuts off the fraction, so an alpha of 0.5 reads as 127. An unknown slot reads
  // as fully opaque.
  return slot ? static_cast<int>(slot->color.a * 255.0f) : 255;
}

void ZKSkeletonAnimation::slotFadeTo(const std::string& slotName, float seconds, uint8_t alpha) {
  sk::Slot* slot = findSlot(slotName);
  // Written as a negated comparison so that NaN is refused along with zero and negative times,
  // which would spoil the division below.
  if (slot == nullptr || !(seconds > 0)) return;
  if (static_cast<int>(slot->color.a * 255.0f) == alpha) return;
  // Dropping the earlier fade keeps at most one entry per slot; two would both move the same alpha
  // on every update, and updateFades removes finished fades by slot.
  stopSlotFadeTo(slot);
  float target = static_cast<float>(alpha) / 255.0f;
  // The speed is signed alpha per second. Going from 1.0 to 51 (0.2) in 2 seconds gives -0.4, and
  // updateFades uses the sign to tell on which side the target is reached.
  slotFades.push_back(SlotFade{slot, (target - slot->color.a) / seconds, target});
}

void ZKSkeletonAnimation::stopSlotFadeTo(const std::string& slotName) {
  if (sk::Slot* slot = findSlot(slotName)) stopSlotFadeTo(slot);
}

void ZKSkeletonAnimation::stopSlotFadeTo(sk::Slot* slot) {
  std::erase_if(slotFades, [slot](const SlotFade& fade) { return fade.slot == slot; });
}

void ZKSkeletonAnimation::clearSlotFadeTo() { slotFades.clear(); }

void ZKSkeletonAnimation::updateFades(float dt) {
  if (!(dt > 0) || slotFades.empty()) return;
  // Finished slots are collected and removed after the loop, because erasing from slotFades while
  // iterating over it would invalidate the iteration.
  std::vector<sk::Slot*> done;
  for (SlotFade& fade : slotFades) {
    float alpha = fade.slot->color.a + fade.speed * dt;
    // A step that reaches or passes the target lands exactly on it. With alpha 0.3, speed -0.4 and
    // dt 0.5 the sum is 0.1, which is below a target of 0.2, so 0.2 is stored and the fade ends.
    if ((fade.speed > 0 && alpha >= fade.target) || (fade.speed < 0 && alpha <= fade.target)) {
      alpha = fade.target;
      done.push_back(fade.slot);
    }
    fade.slot->color.a = alpha;
  }
  for (sk::Slot* slot : done) stopSlotFadeTo(slot);
}

// --- Slot images ---

std::string ZKSkeletonAnimation::slotAtlasText(const std::string& imageFile, const std::string& pixelFormat,
                                               float width, float height, bool flip) {
  std::string w = fixed(width);
  std::string h = fixed(height);
  std::string text;
  text += "\n";
  text += imageFile + "\n";
  text += "format: " + pixelFormat + "\n";
  text += "filter: Linear,Linear\n";
  text += "repeat: none\n";
  text += std::string(kSlotAttachmentName) + "\n";
  text += "  rotate: false\n";
  text += "  xy: 0, 0\n";
  text += "  size: " + w + ", " + h + "\n";
  // Flipping is expressed in the numbers alone: an image 64 high gets an original height of -64
  // and a vertical offset of -64, while its size stays positive.
  if (flip) {
    std::string minusH = fixed(-height);
    text += "  orig: " + w + ", " + minusH + "\n";
    text += "  offset: 0, " + minusH + "\n";
  } else {
    text += "  orig: " + w + ", " + h + "\n";
    text += "  offset: 0, 0\n";
  }
  text += "  index: -1\n";
  return text;
}

// Frees the replacement image the slot is showing. An attachment that is not in slotImages belongs
// to the skeleton data, so it is left in place.
void ZKSkeletonAnimation::disposeSlotAttachment(sk::Slot* slot) {
  if (slot == nullptr) return;
  for (auto it = slotImages.begin(); it != slotImages.end(); ++it) {
    if (slot->getAttachment() != it->attachment.get()) continue;
    // The slot lets go before the erase, which destroys the attachment it points to. The return
    // after the erase matters too, since the iterator is no longer valid.
    slot->setAttachment(nullptr);
    slotImages.erase(it);
    return;
  }
}

// Shows a whole image in place of a slot's region, keeping that region's placement. The old
// replacement is dropped first, so a failure further down leaves a slot that was showing one
// empty.
void ZKSkeletonAnimation::setSlotTexture(const std::string& slotName, const std::string& imageFile,
                                         const std::string& pixelFormat, bool flip) {
  sk::Slot* slot = findSlot(slotName);
  if (slot == nullptr) return;
  disposeSlotAttachment(slot);

  // Registered textures take precedence over files. The overload that takes a texture depends on
  // this, as it passes a registry key where a file name is expected.
  engine::Texture2D* texture = sk::NamedTextureRegistry::find(imageFile);
  if (texture == nullptr) texture = engine::TextureCache::getInstance()->addImage(imageFile);
  if (texture == nullptr) {
    engine::log(engine::LogPriority::Debug, kTag, "setSlotTexture: no image %s", imageFile.c_str());
    return;
  }
  Size size = texture->getContentSize();

  // The replaced region gives the place and size: the setup one, else the one shown now.
  const sk::Attachment* reference = nullptr;
  const sk::SlotData& slotData = slot->getData();
  if (!slotData.attachmentName.empty())
    reference = getSkeleton()->getAttachment(slotData.index, slotData.attachmentName);
  if (reference == nullptr) reference = slot->getAttachment();
  // Only a region has the position, scale, rotation and size copied below, so a mesh or an empty
  // slot cannot serve as the model. This check also makes the cast that follows valid.
  if (reference == nullptr || reference->getType() != sk::Attachment::Type::Region) {
    engine::log(engine::LogPriority::Debug, kTag, "setSlotTexture: slot %s shows no region to replace",
                slotName.c_str());
    return;
  }
  const auto* region = static_cast<const sk::RegionAttachment*>(reference);

  std::string error;
  auto atlas = sk::Atlas::createFromText(slotAtlasText(imageFile, pixelFormat, size.width, size.height, flip), "",
                                         sk::AtlasTextureLoader::getDefault(), &error);
  if (!atlas) {
    engine::log(engine::LogPriority::Debug, kTag, "setSlotTexture: %s", error.c_str());
    return;
  }
  std::unique_ptr<sk::RegionAttachment> attachment;
  {
    sk::AtlasAttachmentLoader loader(atlas.get());
    attachment = loader.newRegionAttachment(kSlotAttachmentName, kSlotAttachmentName, &error);
  }
  if (!attachment) {
    engine::log(engine::LogPriority::Debug, kTag, "setSlotTexture: %s", error.c_str());
    return;
  }
  // The new image takes over the old region's size as well as its place: a 64x64 picture replacing
  // a 100x50 region is drawn at 100x50, not at its own size.
  attachment->x = region->x;
  attachment->y = region->y;
  attachment->scaleX = region->scaleX;
  attachment->scaleY = region->scaleY;
  attachment->rotation = region->rotation;
  attachment->width = region->width;
  attachment->height = region->height;
  // Has to follow the assignments above, because the corner offsets used for drawing are computed
  // from those fields.
  attachment->updateOffset();
  // The slot gets the raw pointer before the move empties the local owner. Moving a unique_ptr
  // does not move the object, so the pointer stays good even when slotImages grows.
  slot->setAttachment(attachment.get());
  // The atlas is stored beside the attachment because the attachment refers to a region inside it;
  // the two have to live equally long.
  slotImages.push_back(SlotImage{std::move(atlas), std::move(attachment)});
}

void ZKSkeletonAnimation::setSlotTexture(const std::string& slotName, engine::Texture2D* texture, bool flip) {
  if (texture == nullptr) return;
  // The texture has no file name, so it is registered under a fixed key for the length of the
  // call. The key is removed afterwards on success and failure alike, which frees it for the next
  // call.
  sk::NamedTextureRegistry::add(kSlotTextureKey, texture);
  setSlotTexture(slotName, kSlotTextureKey, "RGBA8888", flip);
  sk::NamedTextureRegistry::remove(kSlotTextureKey);
}

// Leaves the slot empty whatever it showed: a replacement image is freed, and an attachment from
// the skeleton data is only detached.
void ZKSkeletonAnimation::clearSlotTexture(const std::string& slotName) {
  sk::Slot* slot = findSlot(slotName);
  if (slot == nullptr) return;
  disposeSlotAttachment(slot);
  slot->setAttachment(nullptr);
}

// Overwrites the pixels of an attachment's region inside its atlas page. The page texture itself
// changes, so anything else drawn from that region changes as well. The attachment is looked up by
// the given name, then as the one shown now, then as the setup one.
bool ZKSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName,
                                                   engine::Image* image) {
  sk::Slot* slot = findSlot(slotName);
  if (slot == nullptr) return false;
  const sk::Attachment* attachment = nullptr;
  if (attachmentName != nullptr) attachment = getSkeleton()->getAttachment(slot->getData().index, attachmentName);
  if (attachment == nullptr) attachment = slot->getAttachment();
  if (attachment == nullptr && !slot->getData().attachmentName.empty())
    attachment = getSkeleton()->getAttachment(slot->getData().index, slot->getData().attachmentName);
  if (attachment == nullptr) return false;

  const sk::AtlasRegion* region = nullptr;
  if (attachment->getType() == sk::Attachment::Type::Region)
    region = static_cast<const sk::RegionAttachment*>(attachment)->getRegion();
  else if (attachment->getType() == sk::Attachment::Type::Mesh)
    region = static_cast<const sk::MeshAttachment*>(attachment)->getRegion();
  // In a rotated region the pixels lie turned on the page, so rows copied straight across would
  // not fit; such regions are refused.
  if (region == nullptr || region->page == nullptr || region->rotated()) return false;
  engine::Texture2D* texture = region->page->getTexture();
  // The buffer built below has four bytes per pixel, so only an RGBA8888 page can take it.
  if (texture == nullptr || texture->getPixelFormat() != engine::Texture2D::PixelFormat::RGBA8888) return false;

  const int w = static_cast<int>(region->width);
  const int h = static_cast<int>(region->height);
  if (w <= 0 || h <= 0) return false;
  // The buffer starts as all zeros, so a null image clears the region to transparent.
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  if (image != nullptr) {
    // Nothing is scaled here: the image must match the region exactly, or the upload would read
    // wrong rows.
    if (image->getWidth() != w || image->getHeight() != h) {
      engine::log(engine::LogPriority::Debug, kTag, "setSlotAttachmentTexture: image %dx%d for a %dx%d region",
                  image->getWidth(), image->getHeight(), w, h);
      return false;
    }
    const unsigned char* src = image->getData();
    const int channels = image->hasAlpha() ? 4 : 3;
    for (size_t i = 0; i < static_cast<size_t>(w) * static_cast<size_t>(h); ++i) {
      // Expands three-channel images to four with full alpha. For pixel 2 of an RGB image, source
      // bytes 6 to 8 go to bytes 8 to 10, and byte 11 becomes 255.
      pixels[i * 4 + 0] = src[i * channels + 0];
      pixels[i * 4 + 1] = src[i * channels + 1];
      pixels[i * 4 + 2] = src[i * channels + 2];
      pixels[i * 4 + 3] = channels == 4 ? src[i * channels + 3] : 255;
    }
  }
  return texture->updateWithData(pixels.data(), static_cast<int>(region->x), static_cast<int>(region->y), w, h);
}

bool ZKSkeletonAnimation::setSlotAttachmentTexture(const std::string& slotName, const char* attachmentName,
                                                   const std::string& imageFile) {
  engine::RefPtr<engine::Image> image(new engine::Image());
  image->release();  // the RefPtr holds the only reference
  if (!image->initWithImageFile(imageFile)) return false;
  return setSlotAttachmentTexture(slotName, attachmentName, image.get());
}

// --- Bones and slots ---

bool ZKSkeletonAnimation::bindNodeToBone(Node* node, const std::string& boneName, const Vec2& offset,
                                         bool followRotation, float rotationOffset, bool followScale,
                                         float scaleFactor) {
  sk::Bone* bone = findBone(boneName);
  if (node == nullptr || bone == nullptr) return false;
  BoneBinding binding;
  binding.node = node;
  // The lookup by name comes first, and the skeleton's own root bone is used when no bone is
  // called "root".
  binding.root = getSkeleton()->findBone("root");
  if (binding.root == nullptr) binding.root = getSkeleton()->getRootBone();
  binding.bone = bone;
  binding.offset = offset;
  binding.followRotation = followRotation;
  binding.rotationOffset = rotationOffset;
  binding.followScale = followScale;
  binding.scaleFactor = scaleFactor;
  boundNodes.push_back(std::move(binding));
  return true;
}

void ZKSkeletonAnimation::removeBindNode(Node* node) {
  auto it = std::find_if(boundNodes.begin(), boundNodes.end(),
                         [node](const BoneBinding& binding) { return binding.node.get() == node; });
  if (it != boundNodes.end()) boundNodes.erase(it);
}

void ZKSkeletonAnimation::updateBindings() {
  bool haveOwnChain = false;
  float ownRotation = 0;
  float ownScaleX = 1;
  float ownScaleY = 1;
  // Bound nodes may be unbound or removed by nothing here, but copy the handles so that a
  // node released meanwhile stays alive for its step.
  std::vector<BoneBinding> bindings = boundNodes;
  for (const BoneBinding& binding : bindings) {
    Node* node = binding.node.get();
    Node* parent = node->getParent();
    // Without a parent there is no space to place the node in, so it is skipped but stays bound
    // and follows again once it is added somewhere.
    if (parent == nullptr) continue;
    float rootX = binding.root ? binding.root->worldX : 0;
    float rootY = binding.root ? binding.root->worldY : 0;
    Vec2 inSkeleton(rootX + binding.bone->worldX + binding.offset.x, rootY + binding.bone->worldY + binding.offset.y);
    // The point goes from skeleton space to world space and then into the parent's space, so the
    // bound node may sit anywhere in the scene and need not be a child of the skeleton.
    node->setPosition(parent->convertToNodeSpace(convertToWorldSpace(inSkeleton)));
    if (!binding.followRotation && !binding.followScale) continue;

    // The skeleton's accumulated rotation and scale are the same for all bindings, so they are
    // gathered once per call, and only when a binding follows rotation or scale.
    if (!haveOwnChain) {
      haveOwnChain = true;
      for (const Node* n = this; n != nullptr; n = n->getParent()) {
        ownRotation += n->getRotation();
        ownScaleX *= n->getScaleX();
        ownScaleY *= n->getScaleY();
      }
    }
    float theirRotation = 0;
    float theirScaleX = 1;
    float theirScaleY = 1;
    // Starts at the parent, not the node itself, because the node's own rotation and scale are
    // what is being computed.
    for (const Node* n = parent; n != nullptr; n = n->getParent()) {
      theirRotation += n->getRotation();
      theirScaleX *= n->getScaleX();
      theirScaleY *= n->getScaleY();
    }
    if (binding.followRotation) {
      float rootRotation = binding.root ? binding.root->getWorldRotationX() : 0;
      // The runtime turns counter-clockwise, the engine clockwise.
      node->setRotation(-binding.bone->getWorldRotationX() - rootRotation + binding.rotationOffset + ownRotation -
                        theirRotation);
    }
    // The parent chain's scale is divided out so the node matches the bone on screen. With a bone
    // at 1.5, a parent chain at 2 and all other factors 1, the node gets 0.75. A zero scale in
    // that chain cannot be divided out, so the old scale stays.
    if (binding.followScale && theirScaleX != 0 && theirScaleY != 0) {
      float rootScaleX = binding.root ? binding.root->getWorldScaleX() : 1;
      float rootScaleY = binding.root ? binding.root->getWorldScaleY() : 1;
      node->setScaleX(binding.bone->getWorldScaleX() * rootScaleX * ownScaleX / theirScaleX * binding.scaleFactor);
      node->setScaleY(binding.bone->getWorldScaleY() * rootScaleY * ownScaleY / theirScaleY * binding.scaleFactor);
    }
  }
}

Vec2 ZKSkeletonAnimation::getSlotAnchorPoint(const std::string& slotName) const {
  return getSlotAnchorPoint(findSlot(slotName));
}

// Gives the point of the region's rectangle, as a fraction of its size, that lies on the bone. A
// 100x50 region centred at (20, 10) without rotation or scaling gives (0.3, 0.3). A slot without a
// region gives a default Vec2.
Vec2 ZKSkeletonAnimation::getSlotAnchorPoint(const sk::Slot* slot) const {
  if (slot == nullptr || slot->getAttachment() == nullptr ||
      slot->getAttachment()->getType() != sk::Attachment::Type::Region)
    return Vec2();
  const auto* region = static_cast<const sk::RegionAttachment*>(slot->getAttachment());
  float w = region->width * region->scaleX;
  float h = region->height * region->scaleY;
  // Guards the divisions below against a region with no extent.
  if (w == 0 || h == 0) return Vec2();
  float a = region->rotation * 0.017453292222222222f;
  float cosA = std::cos(a);
  float sinA = std::sin(a);
  // The bone's origin as seen from the region's centre is (-x, -y) turned back by the region's
  // rotation; dividing by the size and adding a half moves it from the centre to the corner-based
  // fraction.
  return Vec2((-region->x * cosA - region->y * sinA) / w + 0.5f, (-region->y * cosA + region->x * sinA) / h + 0.5f);
}

bool ZKSkeletonAnimation::getSlotInfo(const std::string& slotName, Vec2* anchor, Vec2* position, Size* size,
                                      float* rotation) const {
  return getSlotInfo(findSlot(slotName), anchor, position, size, rotation);
}

// Fills only the outputs that are not null, and none at all when it returns false. The size leaves
// out the region's own scale, and the rotation is the bone's local one, not its world rotation.
bool ZKSkeletonAnimation::getSlotInfo(const sk::Slot* slot, Vec2* anchor, Vec2* position, Size* size,
                                      float* rotation) const {
  if (slot == nullptr || slot->getAttachment() == nullptr ||
      slot->getAttachment()->getType() != sk::Attachment::Type::Region)
    return false;
  const auto* region = static_cast<const sk::RegionAttachment*>(slot->getAttachment());
  if (anchor) *anchor = getSlotAnchorPoint(slot);
  if (size) *size = Size(region->width, region->height);
  if (position) *position = getPosition() + getSlotPosition(slot);
  if (rotation) *rotation = slot->getBone().rotation;
  return true;
}

Vec2 ZKSkeletonAnimation::getSlotPosition(const std::string& slotName) const {
  return getSlotPosition(findSlot(slotName));
}

Vec2 ZKSkeletonAnimation::getSlotPosition(const sk::Slot* slot) const {
  return slot ? getBonePosition(&slot->getBone()) : Vec2();
}

Vec2 ZKSkeletonAnimation::getBonePosition(const std::string& boneName) const {
  return getBonePosition(findBone(boneName));
}

// The result is in the skeleton node's own space; getBoneWorldPosition converts it to world space.
// A null bone gives a default Vec2, the same as a lookup that finds nothing.
Vec2 ZKSkeletonAnimation::getBonePosition(const sk::Bone* bone) const {
  if (bone == nullptr) return Vec2();
  const sk::Bone* root = getSkeleton()->getRootBone();
  return Vec2((root ? root->worldX : 0) + bone->worldX, (root ? root->worldY : 0) + bone->worldY);
}

Vec2 ZKSkeletonAnimation::getSlotWorldPosition(const std::string& slotName) const {
  return convertToWorldSpace(getSlotPosition(slotName));
}

Vec2 ZKSkeletonAnimation::getBoneWorldPosition(const std::string& boneName) const {
  return convertToWorldSpace(getBonePosition(boneName));
}

// --- Touch and geometry ---

void ZKSkeletonAnimation::setTouchAbleSize(const Size& size) {
  Vec2 anchor = getAnchorPoint();
  setCustomizeTouchRect(Rect(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height), true);
}

bool ZKSkeletonAnimation::containsTouchLocation(engine::Touch* touch) {
  if (customTouchRectEnabled) return ZKBase::containsTouchLocation(touch);
  return getContentRectInNode().containsPoint(convertToNodeSpace(touch->getLocation()));
}

Rect ZKSkeletonAnimation::getContentRectInNode() { return getSpContentRectInNode(); }

// Turns the engine's bounding box back into node space by undoing position and scale, including
// mirroring. Rotation is not undone here; getBoundingBox applies it separately.
Rect ZKSkeletonAnimation::getSpContentRectInNode() {
  // The engine's version is named explicitly, because this class's getBoundingBox calls back into
  // this function for a rotated node and would recurse.
  Rect box = engine::SkeletonAnimation::getBoundingBox();
  const float sx = getScaleX();
  const float sy = getScaleY();
  // A zero scale cannot be inverted, so the result is an empty rectangle.
  if (sx == 0 || sy == 0) return Rect();
  // Under a negative scale the far edge becomes the near one. With position 100, scale -2 and a
  // box from 60 to 120, the origin goes 120, 20, -20 and then -10, and the width 60 becomes 30, so
  // the rectangle spans -10 to 20.
  if (sx < 0) box.origin.x += box.size.width;
  if (sy < 0) box.origin.y += box.size.height;
  box.origin.x -= getPosition().x;
  box.origin.y -= getPosition().y;
  if (sx < 0) box.origin.x = -box.origin.x;
  if (sy < 0) box.origin.y = -box.origin.y;
  box.origin.x /= std::fabs(sx);
  box.size.width /= std::fabs(sx);
  box.origin.y /= std::fabs(sy);
  box.size.height /= std::fabs(sy);
  return box;
}

Rect ZKSkeletonAnimation::getBoundingBox() const {
  if (getRotationSkewX() != 0) {
    // The cast is needed because the helper is not const; it changes only its local copy of the
    // box.
    Rect inNode = const_cast<ZKSkeletonAnimation*>(this)->getSpContentRectInNode();
    return getNodeToParentAffineTransform().applyToRect(inNode);
  }
  return engine::SkeletonAnimation::getBoundingBox();
}

Size ZKSkeletonAnimation::getContentScaleSize() { return getBoundingBox().size; }

Rect ZKSkeletonAnimation::getContentRectInWorld() {
  // This box is already in the parent's space, so the parent's transform is the one to apply; the
  // node's own would count twice. Without a parent the box is returned as it is.
  Rect box = getBoundingBox();
  Node* parent = getParent();
  return parent ? parent->getNodeToWorldAffineTransform().applyToRect(box) : box;
}

// --- Copies ---

ZKBase* ZKSkeletonAnimation::clone(bool withCallbacks, bool clonePlainNodes) {
  ZKSkeletonAnimation* copy = nullptr;
  if (cachedData)
    copy = createWithData(cachedData.get());
  else if (ownsSkeletonData)
    copy = createWithFile(skeletonFile, atlasFile, 1);
  else
    copy = createWithData(getSkeletonData());
  if (copy == nullptr) return nullptr;
  copy->skeletonFile = skeletonFile;
  copy->atlasFile = atlasFile;
  ZKBase::copyProperties(this, copy, withCallbacks);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  ZKBase::cloneSubNodes(this, copy, withCallbacks, clonePlainNodes);
  return copy;
}

// Unlike clone, this does not reload files or clone child nodes. When the data is not cached, the
// copy borrows this node's pointer and must not outlive the data's owner.
ZKBase* ZKSkeletonAnimation::cloneWithSkeletonData(bool copyProperties, bool withCallbacks) {
  // Cached data is shared with a reference of its own, so the copy never outlives it.
  ZKSkeletonAnimation* copy = cachedData ? createWithData(cachedData.get()) : createWithData(getSkeletonData());
  if (copy == nullptr) return nullptr;
  copy->skeletonFile = skeletonFile;
  copy->atlasFile = atlasFile;
  if (copyProperties) {
    ZKBase::copyProperties(this, copy, withCallbacks);
    copy->setOpacity(getOpacity());
    copy->setColor(getColor());
  }
  return copy;
}

// --- Engine node ---

void ZKSkeletonAnimation::onEnter() {
  doOnEnter();
  engine::SkeletonAnimation::onEnter();
}

void ZKSkeletonAnimation::onExit() {
  doOnExit();
  engine::SkeletonAnimation::onExit();
}

// The order matters: the engine's step moves the bones that updateBindings then reads, and the
// fades come last so that their alpha stands over one the animation has just set. Fades take dt as
// given, so the node's time scale does not alter their speed.
void ZKSkeletonAnimation::update(float dt) {
  engine::RefPtr<Node> keep(this);  // a listener may remove the node
  engine::SkeletonAnimation::update(dt);
  updateBindings();
  updateFades(dt);
}
