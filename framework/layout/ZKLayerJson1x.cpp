/*
 * Turns the description of an older-format layout into live nodes, then turns its animations into
 * key frame tracks aimed at those nodes. Loading runs from file to JSON document to
 * LayoutDocument1x to nodes, and each step can stop it with false. createAndReadJsonNode and
 * readJsonNode call each other down the tree, while readJsonNodeOptions sets up one node at a
 * time. The order matters: atlases come first because sprites look up their frames by name, and
 * animations come last because tracks find their targets among the registered nodes. The playback
 * methods at the end look an animation up by name and pass the call on to it.
 */
#include "framework/layout/ZKLayerJson1x.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "framework/layout/LayoutNodeHooks.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "framework/utils/KnownCast.h"

using engine::Node;
using engine::Vec2;

namespace {

// A position of the file is relative to the parent's anchor point.
Vec2 inParentAnchorSpace(const Node* parent, const Vec2& p) {
  if (!parent) return p;
  // The offset is the anchor's place inside the parent. For a 200 by 100 parent anchored at (0.5,
  // 0.5), the file's (10, -20) becomes (10 + 100, -20 + 50) = (110, 30).
  const engine::Size& size = parent->getContentSize();
  const Vec2& anchor = parent->getAnchorPoint();
  return Vec2(p.x + size.width * anchor.x, p.y + size.height * anchor.y);
}

// Counts the node itself as well as everything below it, so the result is at least 1. A root with
// two children, one of which has a child of its own, gives 4.
size_t countNodes(const LayoutDocument1x::Node& desc) {
  size_t count = 1;
  for (const auto& child : desc.children) count += countNodes(child);
  return count;
}

}  // namespace

ZKLayerJson1x* ZKLayerJson1x::create(const std::string& file) {
  auto* layer = new ZKLayerJson1x();
  // The layer is not in the autorelease pool yet, so a failed load has to give up the reference
  // from new by hand.
  if (!layer->initFromJsonFile(file)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

ZKLayerJson1x::~ZKLayerJson1x() = default;

// Works on raw JSON for the preloader's walk. Building the nodes uses the kinds already stored in
// the description instead.
JsonNodeType ZKLayerJson1x::getJsonNodeType(const JsonValue* object) {
  return jsonNodeTypeOfClassName(LayoutJson::getString(object, "classname", ""));
}

bool ZKLayerJson1x::initFromJsonFile(const std::string& file) {
  // A null document ends the load here, before anything on the layer has changed.
  LayoutJson::DocumentPtr document(readJsonFromFile(file));
  return document && initFromJson(*document, file);
}

bool ZKLayerJson1x::initFromJson(const JsonDocument& document, const std::string& file) {
  LayoutDocument1x description;
  // The description is read in full before initFromDocument clears anything, so unreadable data
  // leaves the layer's present nodes and animations alone.
  if (!description.read(document, file)) return false;
  return initFromDocument(description, file);
}

bool ZKLayerJson1x::initFromDocument(const LayoutDocument1x& document, const std::string& file) {
  if (!ZKLayer::init()) return false;
  // Drops what an earlier load left, so the same layer can be loaded again. usesAtlas has to be
  // reset with the rest because the code below only ever turns it on.
  clearLayout(file);
  animations.clear();
  usesAtlas = false;
  // The lists are paired by index, so they must have the same length. Two "textures" with one
  // "texturesPng" register nothing, and picture names are then read as files.
  if (!document.textures.empty() && document.textures.size() == document.texturesPng.size()) {
    usesAtlas = true;
    // Both names of a pair are relative to the layout's own folder, not to the resource root.
    std::string folder = ZKUtils::getFilePath(file);
    auto* frames = engine::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < document.textures.size(); ++i)
      frames->addSpriteFramesWithFile(folder + document.textures[i], folder + document.texturesPng[i]);
  }
  // Every node but the root is registered, unless it cannot be made.
  subNodes.reserve(countNodes(document.root) - 1);
  // Only fills the reference parameter; the root's ZKBase part is not used here.
  ZKBase* rootBase = nullptr;
  // Passing this layer as the node is what marks the entry as the root in readJsonNodeOptions.
  readJsonNode(document.root, this, rootBase);
  // Has to follow the build: tracks look their nodes up by name and take positions from the size
  // and anchor those nodes' parents have by now.
  readAllJsonAnimation(document);
  return true;
}

// --- Building ---

Node* ZKLayerJson1x::createAndReadJsonNode(const Desc& desc, ZKBase*& base) {
  // Set first, so that the early returns below leave the caller with null and not an old pointer.
  base = nullptr;
  JsonNodeType kind = desc.kind;
  // A node of unknown kind is dropped with its whole subtree, and readJsonNodeCompleted is not
  // told about it.
  if (kind == JsonNodeTypeUnknown) return nullptr;
  Node* node = nullptr;
  // Skeletons need file names and scroll layers need a direction, so readJsonNodeOptions makes
  // those and the node stays null until then.
  if (kind != JsonNodeTypeSkeleton && !isJsonNodeTypeScroll(kind)) {
    static const std::string kNone;
    const std::string& picture = isSpriteOfPictureFile(desc) ? *desc.fileNameData : kNone;  // not a copy
    node = createJsonNodeByType(desc.name, kind, picture, kNone, false);
    if (!node) {
      // A node the factory could not make is still reported, with null, so an override of the
      // completion step must accept null.
      readJsonNodeCompleted(desc.name, nullptr);
      return nullptr;
    }
  }
  Node* result = readJsonNode(desc, node, base);
  readJsonNodeCompleted(desc.name, result);
  return result;
}

Node* ZKLayerJson1x::readJsonNode(const Desc& desc, Node* node, ZKBase*& base) {
  int kind = 0;
  // The returned node can differ from the one passed in, and `kind` comes back as the kind whose
  // options were applied, so both are taken from here on.
  node = readJsonNodeOptions(desc, node, kind, base);
  if (!node) return nullptr;
  node->reserveChildren(desc.children.size());
  for (const Desc& childDesc : desc.children) {
    ZKBase* childBase = nullptr;
    Node* child = createAndReadJsonNode(childDesc, childBase);
    // One child that cannot be made does not stop its siblings.
    if (!child) continue;
    node->addChild(child);  // at its own "ZOrder"
    // The child still holds the file's raw position. This parent's size and anchor were set before
    // the loop, so the conversion can be done now, once for each child.
    child->setPosition(inParentAnchorSpace(node, child->getPosition()));
    // The properties were saved while the position was still raw, so the saved position has to be
    // renewed after the conversion.
    if (childBase) childBase->saveCurrentPosition();
    // Only layers can be scroll layers.
    if (childBase && childBase->getZKInstanceType() == 2)
      if (auto* scroll = knownCast<ZKScrollLayer>(child)) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
  }
  // Direction 1 is the vertical list. The correction waits until the children are in place, and a
  // list at the root has had its kind cleared and so skips it.
  if (kind == JsonNodeTypeListView && desc.direction == 1) correctListViewTop(node);
  return node;
}

Node* ZKLayerJson1x::readJsonNodeOptions(const Desc& desc, Node* node, int& kind, ZKBase*& base) {
  base = nullptr;
  // The options' kind is stored apart from the kind that made the node, and the two may differ.
  // This is why the cases below check the node's type before using it.
  kind = desc.optionsKind;
  const bool root = node == this;
  // Kinds that would make another node take no options at the root, which is this layout.
  if (root && (kind == JsonNodeTypeSkeleton || isJsonNodeTypeScroll(static_cast<JsonNodeType>(kind))))
    kind = JsonNodeTypeUnknown;
  const engine::Size size(desc.width, desc.height);

  // Leaving a case with break leads on to the common properties; returning null drops the node
  // together with its children.
  switch (kind) {
    case JsonNodeTypeSprite:
    case JsonNodeTypeButton: {
      // A node of another type skips the picture, colour and size but still gets the common
      // properties below.
      auto* sprite = knownCast<ZKSprite>(node);
      if (!sprite) break;
      // Unless the factory has made the sprite with its picture already.
      if (kind == JsonNodeTypeSprite && desc.fileNameData &&
          !(isSpriteOfPictureFile(desc) && sprite->getSpriteFileName() == *desc.fileNameData))
        loadSpriteImage(sprite, *desc.fileNameData);
      if (kind == JsonNodeTypeButton) {
        ZKBase* button = sprite;
        // The name is kept for later state changes and the picture is also loaded now, as the
        // button's first look.
        if (desc.normalData) {
          button->setNormalFileName(*desc.normalData);
          loadSpriteImage(sprite, *desc.normalData);
        }
        if (desc.pressedData) {
          // The pressed picture shows the press, whatever it is.
          button->setSelectedFileName(*desc.pressedData);
          button->noClickMoveEffect();
        }
        if (desc.disabledData) button->setDisabledFileName(*desc.disabledData);
        applyButtonTitle(node, desc);
      }
      setColorOf(sprite, desc.color);
      setOpacityOf(sprite, desc.opacity);
      sprite->setFlippedX(desc.flipX);
      sprite->setFlippedY(desc.flipY);
      // Comes after the pictures so that the file's size has the last word. With ignoreSize the
      // sprite keeps the size it has at this point.
      if (!desc.ignoreSize) sprite->setContentSize(size);
      break;
    }
    case JsonNodeTypeLayer:
      if (node) {
        node->setContentSize(size);
        // The clip covers exactly the layer's size: a 300 by 200 panel clips to (0, 0, 300, 200).
        if (desc.clipAble)
          if (auto* layer = knownCast<ZKLayer>(node)) layer->setClipArea(engine::Rect(0, 0, desc.width, desc.height), false);
      }
      break;
    case JsonNodeTypeScrollView:
    case JsonNodeTypeListView:
    case JsonNodeTypePageView: {
      // Made here because the factory needs the direction: 1 gives a vertical layer and any other
      // value a horizontal one.
      node = createJsonNodeByType(desc.name, kind, "", "", desc.direction != 1);
      if (!node) return nullptr;
      node->setContentSize(size);
      // An empty rectangle only switches clipping on; the list sets its real one later.
      if (desc.editorClipAble)
        if (auto* layer = knownCast<ZKLayer>(node)) layer->setClipArea(engine::Rect(0, 0, 0, 0), false);
      // Set for all three kinds, and before the parent hands the finished children over through
      // initWithSubNodes.
      if (auto* scroll = knownCast<ZKScrollLayer>(node)) scroll->setPageMode(kind == JsonNodeTypePageView);
      break;
    }
    case JsonNodeTypeLabel:
      if (auto* label = knownCast<engine::Label>(node)) {
        // Works on a copy of the label's present settings, so whatever the file does not name is
        // kept.
        engine::TTFConfig config = label->getTTFConfig();
        // Both sides must be non-zero for a fixed text area. Fractions are cut and negatives
        // become 0, so (120.7, -5) gives 120 by 0.
        if (desc.areaWidth != 0 && desc.areaHeight != 0)
          label->setDimensions(std::max(0.0f, std::trunc(desc.areaWidth)), std::max(0.0f, std::trunc(desc.areaHeight)));
        label->setTextColor(engine::Color4B(desc.color, 255));
        setOpacityOf(label, desc.opacity);
        // The size is cut, not rounded: 24.8 becomes 24.
        config.fontSize = std::trunc(desc.fontSize);
        if (desc.fontName) config.fontFilePath = *desc.fontName;
        // Both at once: each change lays the label out again.
        label->setAlignment(desc.hAlignment == 0   ? engine::TextHAlignment::LEFT
                            : desc.hAlignment == 2 ? engine::TextHAlignment::RIGHT
                                                   : engine::TextHAlignment::CENTER,
                            desc.vAlignment == 0   ? engine::TextVAlignment::TOP
                            : desc.vAlignment == 2 ? engine::TextVAlignment::BOTTOM
                                                   : engine::TextVAlignment::CENTER);
        // Without a font file the label keeps the system font, at the file's size. The font
        // comes before the text so that the text is laid out once, in its own font.
        if (config.fontFilePath.empty())
          label->setSystemFontSize(config.fontSize);
        else
          label->setTTFConfig(config);
        // Without a text in the file the label keeps the string it has, unlike the bitmap font
        // case below, which sets an empty one.
        if (desc.text) label->setString(*desc.text);
      }
      break;
    case JsonNodeTypeBMFont:
      if (auto* label = knownCast<engine::Label>(node)) {
        setColorOf(label, desc.color);
        setOpacityOf(label, desc.opacity);
        if (desc.fileNameData) label->setBMFontFilePath(*desc.fileNameData, Vec2(0, 0));
        label->setString(desc.text.value_or(""));
        if (!desc.ignoreSize) label->setContentSize(size);
      }
      break;
    case JsonNodeTypeSkeleton: {
      // Both file names are needed. Without them the node is dropped with a log line, and its
      // children with it.
      if (!desc.hasSkeletonFiles) {
        logLine("readJsonNodeOptions", "skeleton \"" + desc.name + "\" names no \"JsonFile\" and \"AtlasFile\"");
        return nullptr;
      }
      node = createJsonNodeByType(desc.name, kind, desc.jsonFile, desc.atlasFile, false);
      if (!node) return nullptr;
      LayoutNodeHooks::Skeleton& skeleton = LayoutNodeHooks::get().skeleton;
      // The skeleton calls are optional hooks, so each is tested before use. The skin is chosen
      // before the animation starts.
      if (desc.skin && skeleton.setSkin) skeleton.setSkin(node, *desc.skin);
      if (desc.animation && skeleton.playAnimation) skeleton.playAnimation(node, *desc.animation, desc.aniLoop);
      break;
    }
    default:
      break;
  }
  // Null can still arrive here: skeleton and scroll kinds come in without a node, and options of
  // another kind do not make one.
  if (!node) return nullptr;

  // Has to be set before the parent calls addChild, which passes no order of its own.
  node->setLocalZOrder(desc.zOrder);
  // Still relative to the parent's anchor, since the parent is not attached yet; readJsonNode
  // converts it after addChild.
  node->setPosition(desc.position);
  node->setScaleX(desc.scaleX);
  node->setScaleY(desc.scaleY);
  node->setAnchorPoint(desc.anchorPoint);
  node->setRotation(desc.rotation);
  node->setTag(desc.tag);
  node->setVisible(desc.visible);
  if (kind == JsonNodeTypeSkeleton && !root && !desc.ignoreSize)
    if (LayoutNodeHooks::Skeleton& skeleton = LayoutNodeHooks::get().skeleton; skeleton.setTouchAbleSize)
      skeleton.setTouchAbleSize(node, size);
  base = ZKBase::convertToZKBase(node);
  // Runs after all the setters above, so that the saved state is the one the file describes.
  if (base) base->saveCurrentProperties();
  // The root is neither registered nor named, which is why initFromDocument reserves one entry
  // fewer than the node count.
  if (!root) {
    addSubNode(desc.name, node);
    node->setName(desc.name);
  }
  return node;
}

bool ZKLayerJson1x::isSpriteOfPictureFile(const Desc& desc) const {
  // Both kinds must be sprite, because the factory goes by one and the options step by the other.
  // usesAtlas must be settled before any node is made, since it decides whether the name is a
  // file.
  return desc.kind == JsonNodeTypeSprite && desc.optionsKind == JsonNodeTypeSprite && !usesAtlas &&
         desc.fileNameData && !desc.fileNameData->empty();
}

void ZKLayerJson1x::loadSpriteImage(ZKSprite* sprite, const std::string& path) {
  if (usesAtlas)
    sprite->initWithSpriteFrameName(path);
  else
    sprite->initWithFile(path, true);
}

void ZKLayerJson1x::applyButtonTitle(Node* node, const Desc& desc) {
  auto* button = knownCast<ZKButton>(node);
  // A title needs both a text and a font; with either missing nothing is set. The size is passed
  // on with its fraction, unlike a label's.
  if (button && desc.text && desc.fontName) button->setTitle(*desc.text, *desc.fontName, desc.fontSize, desc.textColor);
}

// --- Animations ---

engine::ActionInterval* ZKLayerJson1x::easeOfTweenType(int tweenType, engine::ActionInterval* action) {
  using namespace engine;
  // The result wraps `action`, so a caller must use what is returned and not the action it passed
  // in. The numbers belong to the file format and skip some eases: 22 is elastic in, and 23 goes
  // straight on to back out.
  switch (tweenType) {
    case 1: return EaseSineIn::create(action);
    case 2: return EaseSineOut::create(action);
    case 3: return EaseSineInOut::create(action);
    case 4: return EaseQuadIn::create(action);
    case 5: return EaseQuadOut::create(action);
    case 6: return EaseQuadInOut::create(action);
    case 7: return EaseCubicIn::create(action);
    case 8: return EaseCubicOut::create(action);
    case 9: return EaseCubicInOut::create(action);
    case 10: return EaseQuartIn::create(action);
    case 11: return EaseQuartOut::create(action);
    case 12: return EaseQuartInOut::create(action);
    case 13: return EaseQuintIn::create(action);
    case 14: return EaseQuintOut::create(action);
    case 15: return EaseQuintInOut::create(action);
    case 16: return EaseExpoIn::create(action);
    case 17: return EaseExpoOut::create(action);
    case 18: return EaseExpoInOut::create(action);
    case 19: return EaseCircleIn::create(action);
    case 20: return EaseCircleOut::create(action);
    case 21: return EaseCircleInOut::create(action);
    // The editor's list has no elastic out, elastic in-out or back in.
    case 22: return EaseElasticIn::create(action);
    case 23: return EaseBackOut::create(action);
    case 24: return EaseBackInOut::create(action);
    case 25: return EaseBounceIn::create(action);
    case 26: return EaseBounceOut::create(action);
    case 27: return EaseBounceInOut::create(action);
    default: return action;
  }
}

void ZKLayerJson1x::readAllJsonAnimation(const LayoutDocument1x& document) {
  for (const auto& animation : document.animations) readJsonAnimation(animation);
}

void ZKLayerJson1x::readJsonAnimation(const LayoutDocument1x::Animation& desc) {
  auto animation = std::make_unique<ZKJsonAnimation>();
  animation->loop = desc.loop;
  animation->tracks.reserve(desc.nodes.size());
  // The keys of all tracks share one array, sized up front. Entries skipped below are counted too,
  // which only reserves a little more.
  size_t keyCount = 0;
  for (const auto& entry : desc.nodes) keyCount += entry.frames.size();
  animation->keys.reserve(keyCount);
  for (const auto& entry : desc.nodes) {
    if (entry.frames.empty()) continue;
    Node* node = getSubNode(entry.name);
    // An entry whose node is not in the layout is skipped, and the animation's other tracks are
    // kept.
    if (!node) continue;
    animation->tracks.push_back(readJsonNodeAnimation(node, entry, desc.unitTime, animation->keys));
    // Uses the last frame as the end, so frames must be in rising order. A last frameId of 30 with
    // a unitTime of 0.05 ends at 1.5, and the longest track sets the animation's duration.
    const float endTime = static_cast<float>(entry.frames.back().frameId) * desc.unitTime;
    animation->duration = std::max(animation->duration, endTime);
  }
  // A later animation of the same name replaces the earlier one. One without tracks is stored too,
  // so its name can still be found.
  animations[desc.name] = std::move(animation);
}

ZKJsonAnimation::Track ZKLayerJson1x::readJsonNodeAnimation(Node* node, const LayoutDocument1x::ActionNode& entry,
                                                            float unitTime, std::vector<ZKJsonAnimation::Key>& keys) {
  ZKJsonAnimation::Track track;
  track.target = node;
  track.tag = entry.actionTag;
  // Taken before the loop adds keys, and an index, so it stays valid if the array moves. Entries
  // with 3 and 2 frames get firstKey 0 and 3.
  track.firstKey = keys.size();
  track.keyCount = entry.frames.size();
  const Node* parent = node->getParent();
  int previous = 0;
  for (const auto& frame : entry.frames) {
    ZKJsonAnimation::Key& key = keys.emplace_back();
    // A key stores the time since the previous key, not since the start. Frames 5, 10 and 25 at a
    // unitTime of 0.1 give 0.5, 0.5 and 1.5.
    key.duration = static_cast<float>(frame.frameId - previous) * unitTime;
    previous = frame.frameId;
    // The same conversion as for a child's position, done once at load. Resizing the parent later
    // does not move these keys.
    key.position = inParentAnchorSpace(parent, frame.position);
    key.rotation = frame.rotation;
    key.scaleX = frame.scaleX;
    key.scaleY = frame.scaleY;
    key.opacity = frame.opacity;
    key.tweenType = frame.tweenType;
  }
  return track;
}

const ZKJsonAnimation* ZKLayerJson1x::findAnimation(const char* name) const {
  // Needed before the lookup, which would otherwise build a std::string from a null pointer.
  if (!name) return nullptr;
  auto it = animations.find(name);
  return it == animations.end() ? nullptr : it->second.get();
}

ZKActionTimeline* ZKLayerJson1x::playAnimation(const char* name, bool stop, bool, Node*, AnimationCallback) {
  // findAnimation is const so that the queries below can share it. The stored animation itself is
  // not const, and playing changes it, hence the cast.
  if (auto* animation = const_cast<ZKJsonAnimation*>(findAnimation(name))) animation->playAnimation(stop);
  return nullptr;
}

ZKActionTimeline* ZKLayerJson1x::playAllAnimation(bool stop, bool, Node*, AnimationCallback) {
  // Goes through the virtual playAnimation, so an override sees each animation in turn.
  for (auto& entry : animations) playAnimation(entry.first.c_str(), stop, true);
  return nullptr;
}

void ZKLayerJson1x::stopAnimation(const char* name) {
  if (auto* animation = const_cast<ZKJsonAnimation*>(findAnimation(name))) animation->stopAnimation();
}

void ZKLayerJson1x::stopAllAnimation() {
  for (auto& entry : animations) entry.second->stopAnimation();
}

bool ZKLayerJson1x::isAnimationLoop(const char* name) {
  const ZKJsonAnimation* animation = findAnimation(name);
  return animation && animation->loop;
}

bool ZKLayerJson1x::isAnimationPlaying(const char* name) {
  const ZKJsonAnimation* animation = findAnimation(name);
  return animation && animation->isAnimationPlaying();
}

float ZKLayerJson1x::getAnimationDuration(const char* name) {
  const ZKJsonAnimation* animation = findAnimation(name);
  // The end of the longest track as worked out at load, or 0 for an unknown name.
  return animation ? animation->duration : 0;
}
