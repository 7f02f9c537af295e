/*
 * Builds a node tree from the description of a layout whose nodes are typed by "ctype", and plays
 * its animations through one timeline. Loading runs from file to JSON document to LayoutDocument2x
 * to nodes, and the timeline is made once the nodes exist. For each node, a function for its kind
 * sets the special options or even makes the node, and then a general step sets what the kinds
 * share. Nested layouts load through the same path, with a shared counter limiting their depth.
 * The stored timeline serves as the original: each play call clones it, runs the clone on a node
 * and only then starts it.
 */
#include "framework/layout/ZKLayerJson2x.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystemQuad.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "framework/layout/LayoutNodeHooks.h"
#include "framework/layout/ZKActionTimeline.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteImageView.h"
#include "framework/utils/KnownCast.h"

using engine::Node;
using engine::Vec2;

namespace {

// The file names of kinds made without files: one string, not two made for every node.
const std::string kNoFile;

// Nested layouts that name each other would otherwise load forever.
constexpr int kMaxNestedLayouts = 16;
// Counts the nested loads in progress, not all loads made. It is shared by all layers because each
// nested layout is an object of its own, and as a plain int it needs loading to stay on one
// thread.
int gNestedLoads = 0;

}  // namespace

ZKLayerJson2x* ZKLayerJson2x::create(const std::string& file) {
  auto* layer = new ZKLayerJson2x();
  // As the layer is not autoreleased yet, a failed load must release it here.
  if (!layer->initFromJsonFile(file)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// Gives an initialised layer with no file. The factory uses it for nested layouts, which
// readJsonNodeOptionsLayerJson fills afterwards.
ZKLayerJson2x* ZKLayerJson2x::createEmpty() {
  auto* layer = new ZKLayerJson2x();
  if (!layer->init()) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

ZKLayerJson2x::~ZKLayerJson2x() = default;

JsonNodeType ZKLayerJson2x::getJsonNodeType(const JsonValue* object) {
  return jsonNodeTypeOfCtype(LayoutJson::getString(object, "ctype", ""));
}

bool ZKLayerJson2x::initFromJsonFile(const std::string& file) {
  LayoutJson::DocumentPtr document(readJsonFromFile(file));
  return document && initFromJson(*document, file);
}

bool ZKLayerJson2x::initFromJson(const JsonDocument& document, const std::string& file) {
  LayoutDocument2x description;
  // The description is complete before initFromDocument clears anything, so unreadable data does
  // not disturb a layout already loaded.
  if (!description.read(document, file)) return false;
  return initFromDocument(description, file);
}

bool ZKLayerJson2x::initFromDocument(const LayoutDocument2x& document, const std::string& file) {
  if (!ZKLayer::init()) return false;
  // A reload with a file that has no animation must end with a null timeline, since the play
  // methods test for that.
  timeline = nullptr;
  clearLayout(file);
  // The root entry stands for this layer, so its own options are skipped; of its properties only
  // the size is taken, below.
  readJsonNode(document.root, this);
  // The editor's root size is the area the layout was drawn for; screens centre a layout by its
  // anchor, which puts that area in the middle only when the layout has its size (as the older
  // format's root panel does), not the window's that the layer starts with.
  if (document.root.hasSize) setContentSize(document.root.size);
  if (ZKActionTimeline* action = ZKActionTimeline::createActionTimeline(document.animation)) {
    action->setTag(kTimelineActionTag);
    timeline = action;
    // Runs with the whole tree in place. The play methods run clones of this timeline and leave it
    // as the original.
    action->gotoFrame(this, 0);
  }
  return true;
}

// --- Building ---

Node* ZKLayerJson2x::createJsonNodeByType(const std::string& name, int kind, const std::string& firstFile,
                                          const std::string& secondFile, bool horizontal) {
  // Handles the kinds this format adds and leaves the rest to the base class factory.
  switch (kind) {
    case JsonNodeTypeLayerJson:
      // The nested layout starts out empty, as its file name is not known to the factory call; the
      // options step loads it.
      return withCascading(createEmpty());
    case JsonNodeTypeParticle:
      // A particle system or tile map without a file name is not created at all, and null is
      // passed on in its place.
      return withCascading(firstFile.empty() ? nullptr : engine::ParticleSystemQuad::create(firstFile));
    case JsonNodeTypeTMXTiledMap:
      return withCascading(firstFile.empty() ? nullptr : engine::TMXTiledMap::create(firstFile));
    case JsonNodeTypeImageView:
      return withCascading(ZKSpriteImageView::create());
    default:
      return ZKLayerJson::createJsonNodeByType(name, kind, firstFile, secondFile, horizontal);
  }
}

Node* ZKLayerJson2x::createAndReadJsonNode(const Desc& desc, int& kind) {
  // Handed back so that the parent can tell scroll layers apart once the child is complete.
  kind = desc.kind;
  // A child of unknown kind is dropped together with everything below it.
  if (kind == JsonNodeTypeUnknown) return nullptr;
  Node* node = nullptr;
  switch (kind) {
    // These need file names or a direction: their option function makes them.
    case JsonNodeTypeSkeleton:
    case JsonNodeTypeScrollView:
    case JsonNodeTypeListView:
    case JsonNodeTypePageView:
    case JsonNodeTypeParticle:
    case JsonNodeTypeTMXTiledMap:
      break;
    default:
      // May be null: sprites marked layout-only or editor-only need no made node.
      node = createJsonNodeByType(desc.name, kind, kNoFile, kNoFile, false);
  }
  Node* result = readJsonNode(desc, node);
  // Only nodes that were made are reported, whereas the older format also reports failures with
  // null.
  if (result) readJsonNodeCompleted(desc.name, result);
  return result;
}

Node* ZKLayerJson2x::readJsonNode(const Desc& desc, Node* node) {
  int kind = 0;
  // The node returned can be a new one, or a plain Node in place of a sprite, so the pointer
  // passed in must not be used after this.
  node = readJsonNodeOptions(desc, node, kind);
  if (!node) return nullptr;
  int added = 0;
  node->reserveChildren(desc.children.size());
  for (const Desc& childDesc : desc.children) {
    int childKind = 0;
    Node* child = createAndReadJsonNode(childDesc, childKind);
    if (!child) continue;
    // Children are ordered by their place in the file: 10, 20, 30 and so on. Skipped children use
    // up no number, and the gaps leave room to slip nodes in between.
    node->addChild(child, 10 * ++added);
    // Positions of this format are used as they stand, so the state can be saved once, right after
    // the child is attached.
    if (ZKBase* base = ZKBase::convertToZKBase(child)) base->saveCurrentProperties();
    // The child's own children were added during the call above, so initWithSubNodes finds them
    // all.
    if (isJsonNodeTypeScroll(static_cast<JsonNodeType>(childKind)))
      if (auto* scroll = dynamic_cast<ZKScrollLayer*>(child)) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
  }
  // Needs the children in place. At the root the kind is unknown, so this layer itself is not
  // corrected.
  if (kind == JsonNodeTypeListView && !desc.horizontal) correctListViewTop(node);
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptions(const Desc& desc, Node* node, int& kind) {
  // The root entry is this layout itself: no option function may replace or re-initialise it.
  kind = node == this ? JsonNodeTypeUnknown : desc.kind;
  // The root returns here without a name, a registration or the general properties.
  if (kind == JsonNodeTypeUnknown) return node;
  Node* result = nullptr;
  switch (kind) {
    case JsonNodeTypeLayer: result = readJsonNodeOptionsLayer(desc, node); break;
    case JsonNodeTypeSprite: result = readJsonNodeOptionsSprite(desc, node); break;
    case JsonNodeTypeButton: result = readJsonNodeOptionsButton(desc, node); break;
    case JsonNodeTypeLabel: result = readJsonNodeOptionsLabel(desc, node); break;
    case JsonNodeTypeSkeleton: result = readJsonNodeOptionsSpine(desc, desc.name); break;
    case JsonNodeTypeBMFont: result = readJsonNodeOptionsBMFont(desc, node); break;
    case JsonNodeTypeScrollView:
    case JsonNodeTypeListView:
    case JsonNodeTypePageView: result = readJsonNodeOptionsScrollLayer(desc, desc.name, kind); break;
    case JsonNodeTypeImageView: result = readJsonNodeOptionsImageView(desc, node); break;
    case JsonNodeTypeParticle: result = readJsonNodeOptionsParticle(desc, desc.name); break;
    case JsonNodeTypeLayerJson: result = readJsonNodeOptionsLayerJson(desc, node); break;
    case JsonNodeTypeTMXTiledMap: result = readJsonNodeOptionsTMXTiledMap(desc, desc.name); break;
    default: break;
  }
  // Null means the node is not wanted or could not be made, and its children are then not read
  // either.
  if (!result) return nullptr;
  result->setName(desc.name);
  // Comes after the kind's own options because it reads the content size they set. It works on
  // `result`, which may not be the node passed in.
  readJsonNodeOptionsGeneral(desc, result, kind);
  addSubNode(desc.name, result);
  return result;
}

void ZKLayerJson2x::readJsonNodeOptionsGeneral(const Desc& desc, Node* node, int kind) {
  ZKBase* base = ZKBase::convertToZKBase(node);
  node->setTag(desc.tag);
  node->setAnchorPoint(desc.anchorPoint);
  // With an anchor of (0, 0) it makes no difference whether the anchor counts. With any other it
  // must count: a 200 by 100 layer anchored at (0.5, 0.5) would otherwise sit 100 and 50 off.
  if (kind == JsonNodeTypeLayer && !(desc.anchorPoint == Vec2(0, 0))) node->ignoreAnchorPointForPosition(false);
  node->setPosition(desc.position);
  node->setScaleX(desc.scale.x);
  node->setScaleY(desc.scale.y);
  node->setRotation(desc.rotation);
  node->setRotationSkewX(desc.rotationSkewX);
  node->setRotationSkewY(desc.rotationSkewY);
  // A label has its colour set as text colour in readJsonNodeOptionsLabel, and setting it here too
  // would tint the text a second time.
  if (kind != JsonNodeTypeLabel) setColorOf(node, desc.color);
  node->setVisible(desc.visible);
  setOpacityOf(node, desc.alpha);
  if (base)
    base->setAnimationActionTag(desc.actionTag);
  else
    node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(desc.actionTag)));
  // Nodes without a ZKBase part end here. Their user data now holds the action tag as a number, so
  // it must not be followed as a pointer or reused for something else.
  if (!base) return;
  base->setUserString(desc.userData);
  // A callback name in the file is what makes a node clickable. Such a node also swallows its
  // touches and shows no press movement.
  if (desc.hasCallBackName) {
    base->setTouchSwallowsTouches(true);
    base->setClickAble(true);
    base->noClickMoveEffect();
    // Read now, after the kind's options have set the size. A 120 by 40 node gets the touch area
    // (0, 0, 120, 40), which this code does not renew if the node is resized later.
    const engine::Size& size = node->getContentSize();
    base->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
  }
}

Node* ZKLayerJson2x::readJsonNodeOptionsLayer(const Desc& desc, Node* node) {
  auto* layer = knownCast<ZKLayer>(node);
  if (!layer) return node;
  // Without a size in the file both sides are 0, so a clip area or a colour background made below
  // is empty too.
  float width = desc.hasSize ? desc.size.width : 0;
  float height = desc.hasSize ? desc.size.height : 0;
  if (desc.hasSize) layer->setContentSize(desc.size);
  if (desc.clipAble) layer->setClipArea(engine::Rect(0, 0, width, height), false);
  const Vec2 centre(width / 2, height / 2);
  Node* colour = nullptr;
  // 1 selects a plain colour and 2 a gradient; any other value gives no colour background.
  if (desc.comboBoxIndex == 1) {
    colour = engine::LayerColor::create(engine::Color4B(desc.singleColor, desc.backColorAlpha), width, height);
  } else if (desc.comboBoxIndex == 2) {
    colour = engine::LayerGradient::create(engine::Color4B(desc.firstColor, desc.backColorAlpha),
                                           engine::Color4B(desc.endColor, desc.backColorAlpha), desc.colorVector);
    // The gradient is created without a size, unlike the plain colour, so it is set here.
    if (colour) colour->setContentSize(engine::Size(width, height));
  }
  if (colour) {
    // Colour layers ignore their anchor by default. Without this call, a background placed at the
    // centre (100, 50) of a 200 by 100 layer would start there and not fill the layer.
    colour->ignoreAnchorPointForPosition(false);
    colour->setAnchorPoint(Vec2(0.5f, 0.5f));
    colour->setPosition(centre);
    // Kept under the protected node, apart from the layout's own children and their order.
    layer->getProtectedNode()->addChild(colour, 0, kBackgroundTag);
  }
  if (!desc.fileData.empty()) {
    Node* image = nullptr;
    // A nine-part picture is stretched to the layer's size, while a plain one keeps its own size
    // and is only centred.
    if (desc.scale9Enable) {
      if (auto* nine = engine::Scale9Sprite::create(desc.fileData)) {
        nine->setScale9Enabled(true);
        nine->setCapInsets(desc.scale9Insets);
        nine->setContentSize(engine::Size(width, height));
        image = nine;
      }
    } else {
      image = engine::Sprite::create(desc.fileData);
    }
    if (image) {
      image->setAnchorPoint(Vec2(0.5f, 0.5f));
      image->setPosition(centre);
      // Added after the colour at the same order, so the picture is drawn over it.
      layer->getProtectedNode()->addChild(image, 0, kBackgroundTag);
    }
  }
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsSprite(const Desc& desc, Node* node) {
  // Nothing is made for editor-only entries, and their children go with them.
  if (desc.editorOnly) return nullptr;
  // A layout-only entry becomes a plain node that shows nothing but still holds its children and
  // the general properties.
  if (desc.layoutOnly) return Node::create();
  auto* sprite = knownCast<ZKSprite>(node);
  if (!sprite) return nullptr;
  if (!desc.fileData.empty()) sprite->initWithFile(desc.fileData, true);
  // The flips and the blend mode follow the picture, so that initialising the sprite cannot undo
  // them.
  sprite->setFlippedX(desc.flipX);
  sprite->setFlippedY(desc.flipY);
  sprite->setBlendFunc(desc.blendFunc);
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsImageView(const Desc& desc, Node* node) {
  // Builds on the sprite step, which may return null or a plain node. The cast then fails and that
  // result is passed on unchanged.
  node = readJsonNodeOptionsSprite(desc, node);
  auto* view = knownCast<ZKSpriteImageView>(node);
  if (!view) return node;
  // Set after the picture is loaded, so that the file's size replaces the picture's.
  if (desc.hasSize) view->setContentSize(desc.size);
  if (desc.scale9Enable) {
    view->setCapInsets(desc.scale9Insets);
    view->setScale9Enabled(true);
  }
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsButton(const Desc& desc, Node* node) {
  // Runs the image view step first, which itself runs the sprite step, so a button also takes
  // their pictures, flips, size and stretching.
  node = readJsonNodeOptionsImageView(desc, node);
  auto* button = knownCast<ZKButton>(node);
  if (!button) return node;
  if (!desc.normalFile.empty()) {
    button->initWithFile(desc.normalFile, true);
    button->setNormalFileName(desc.normalFile);
  }
  if (!desc.disabledFile.empty()) button->setDisabledFileName(desc.disabledFile);
  if (!desc.pressedFile.empty()) {
    button->setSelectedFileName(desc.pressedFile);
    // A pressed picture of its own shows the press; the same one needs the press effect.
    if (!desc.normalFile.empty() && desc.pressedFile != desc.normalFile) button->noClickMoveEffect();
  }
  // With a font file the title is set in one call. Without one the text, size and colour are set
  // separately on the title's default font.
  if (!desc.fontResource.empty()) {
    button->setTitle(desc.buttonText, desc.fontResource, static_cast<float>(desc.fontSize), desc.textColor);
  } else {
    button->setTitle(desc.buttonText.c_str());
    button->setTitleFontSize(static_cast<float>(desc.fontSize));
    button->setTitleColor(desc.textColor);
  }
  // Left until the end so that the disabled picture's name is already known when the state is
  // applied.
  button->setEnabled(desc.displayState, true);
  return node;
}

namespace {

// 1 is centre and 2 is right; everything else, 0 included, is left. The older format differs:
// there 0 is left and unknown values are centred.
engine::TextHAlignment hAlignmentOf(int value) {
  return value == 1 ? engine::TextHAlignment::CENTER
                    : value == 2 ? engine::TextHAlignment::RIGHT : engine::TextHAlignment::LEFT;
}

// The same numbering as for the horizontal case, with top as the fallback: 0 and unknown values
// give top, 1 centre and 2 bottom.
engine::TextVAlignment vAlignmentOf(int value) {
  return value == 1 ? engine::TextVAlignment::CENTER
                    : value == 2 ? engine::TextVAlignment::BOTTOM : engine::TextVAlignment::TOP;
}

}  // namespace

Node* ZKLayerJson2x::readJsonNodeOptionsLabel(const Desc& desc, Node* node) {
  auto* label = knownCast<engine::Label>(node);
  if (!label) return nullptr;
  // A fixed text area needs both the flag and a size; otherwise the label's dimensions are left as
  // they are.
  if (desc.isCustomSize && desc.hasSize) label->setDimensions(desc.size.width, desc.size.height);
  label->setAlignment(hAlignmentOf(desc.hAlignment), vAlignmentOf(desc.vAlignment));  // one layout for both
  if (!desc.fontResource.empty()) {
    // Copies the present settings so that only the font file and its size change.
    engine::TTFConfig config = label->getTTFConfig();
    config.fontFilePath = desc.fontResource;
    config.fontSize = static_cast<float>(desc.fontSize);
    label->setTTFConfig(config);
    // Outlines are set only in this branch, so a label on the system font gets none even when the
    // file asks for one.
    if (desc.outlineEnabled) label->enableOutline(engine::Color4B(desc.outlineColor, 255), desc.outlineSize);
  } else {
    label->setSystemFontSize(static_cast<float>(desc.fontSize));
  }
  if (desc.shadowEnabled)
    label->enableShadow(engine::Color4B(desc.shadowColor, 255), engine::Size(desc.shadowOffset.x, desc.shadowOffset.y), 0);
  label->setTextColor(engine::Color4B(desc.color, 255));
  // The text comes last, after the font, area and colour have been chosen. Without one the label
  // keeps its string.
  if (desc.labelText) label->setString(*desc.labelText);
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsBMFont(const Desc& desc, Node* node) {
  auto* label = dynamic_cast<engine::Label*>(node);
  if (!label) return nullptr;
  // The font is set before the text, so that the glyphs are looked up in the right font. The
  // colour comes later, from the general step.
  if (!desc.bmFontFile.empty()) label->setBMFontFilePath(desc.bmFontFile, Vec2(0, 0));
  if (desc.labelText) label->setString(*desc.labelText);
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsParticle(const Desc& desc, const std::string& name) {
  // Made here because the factory needs the file name. An empty name gives no particle system, and
  // the entry is dropped.
  Node* node = createJsonNodeByType(name, JsonNodeTypeParticle, desc.fileData, "", false);
  auto* particles = dynamic_cast<engine::ParticleSystem*>(node);
  if (!particles) return nullptr;
  particles->setBlendFunc(desc.blendFunc);
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsTMXTiledMap(const Desc& desc, const std::string& name) {
  return createJsonNodeByType(name, JsonNodeTypeTMXTiledMap, desc.fileData, "", false);
}

Node* ZKLayerJson2x::readJsonNodeOptionsSpine(const Desc& desc, const std::string& name) {
  // The same two marks as for sprites: editor-only entries vanish, while layout-only ones stay as
  // an empty node that keeps its children.
  if (desc.editorOnly) return nullptr;
  if (desc.layoutOnly) return Node::create();
  Node* node = createJsonNodeByType(name, JsonNodeTypeSkeleton, desc.jsonFile, desc.atlasFile, false);
  if (!node) return nullptr;
  LayoutNodeHooks::Skeleton& hooks = LayoutNodeHooks::get().skeleton;
  // The hooks may be unset, so each is tested. The skin goes first, so that the animation starts
  // on the right one.
  if (!desc.skin.empty() && hooks.setSkin) hooks.setSkin(node, desc.skin);
  // An animation named in the file starts only when autoPlay is set as well.
  if (desc.autoPlay && !desc.animation.empty() && hooks.playAnimation) hooks.playAnimation(node, desc.animation, desc.loop);
  return node;
}

Node* ZKLayerJson2x::readJsonNodeOptionsScrollLayer(const Desc& desc, const std::string& name, int kind) {
  auto* scroll = dynamic_cast<ZKScrollLayer*>(createJsonNodeByType(name, kind, "", "", desc.horizontal));
  if (!scroll) return nullptr;
  // Reuses the layer step for size, clip area and background. Its return value is not needed,
  // since it hands back the same node.
  readJsonNodeOptionsLayer(desc, scroll);
  // The background lives under the protected node; without that node there is nothing to lock.
  if (scroll->hasProtectedNode()) scroll->lockLayerJsonBackground();
  scroll->setPageMode(kind == JsonNodeTypePageView);
  return scroll;
}

Node* ZKLayerJson2x::readJsonNodeOptionsLayerJson(const Desc& desc, Node* node) {
  auto* nested = dynamic_cast<ZKLayerJson2x*>(node);
  // A nested entry without a file stays in the tree as an empty layer.
  if (!nested || desc.fileData.empty()) return node;
  // The count covers the nested loads around this one. A layout that names itself gets 16 copies
  // inside the outermost, and the next one is logged and left empty.
  if (gNestedLoads >= kMaxNestedLayouts) {
    logLine("readJsonNodeOptionsLayerJson", "layouts nested too deep at \"" + desc.fileData + "\", left empty");
    return node;
  }
  ++gNestedLoads;
  // The result is not checked: if the nested file fails to load, the node still keeps its place in
  // the parent.
  nested->initFromJsonFile(desc.fileData);
  --gNestedLoads;
  return node;
}

// --- Animations ---

ZKActionTimeline* ZKLayerJson2x::startClone(bool stop, Node* target) {
  // Callers must have checked that the timeline exists, because it is used below without a test.
  if (stop) {
    // Stops the clones running on this layer by their tag, then the actions the timeline has on
    // single nodes.
    stopAllAnimation();
    timeline->stopAllNodeAction(this);
  }
  // Each play gets its own copy, so several can run at once and changes to one do not reach the
  // original.
  ZKActionTimeline* clone = timeline->clone();
  // The tag is what lets stopAllAnimation find the clone later.
  clone->setTag(kTimelineActionTag);
  if (target) clone->setAnimationTarget(target);
  return clone;
}

ZKActionTimeline* ZKLayerJson2x::playAllAnimation(bool stop, bool loop, Node* target, AnimationCallback callback) {
  if (!timeline) return nullptr;
  ZKActionTimeline* clone = startClone(stop, target);
  (target ? target : this)->runAction(clone);
  // Called when the clone is attached but not yet playing, so the callback can set it up before
  // the first frame.
  if (callback) callback(clone);
  clone->gotoFrameAndPlay(0, loop);
  return clone;
}

ZKActionTimeline* ZKLayerJson2x::playAnimation(const char* name, bool stop, bool loop, Node* target,
                                               AnimationCallback callback) {
  // A null or empty name stands for the whole timeline, played from frame 0.
  if (!name || !*name) return playAllAnimation(stop, loop, target, nullptr);
  if (!timeline) return nullptr;
  ZKActionTimeline* clone = startClone(stop, target);
  (target ? target : this)->runAction(clone);
  if (callback) callback(clone);
  clone->play(name, loop);
  return clone;
}

ZKActionTimeline* ZKLayerJson2x::playAnimationOnly(const char* name, bool stop, bool loop, Node* target,
                                                   AnimationCallback callback) {
  // The final false keeps the frames when the other animations' timelines are removed;
  // playAnimationFramesOnly passes true to drop them.
  return playAnimationFramesOnly(name, stop, loop, target, std::move(callback), false);
}

ZKActionTimeline* ZKLayerJson2x::playAnimationFramesOnly(const char* name, bool stop, bool loop, Node* target,
                                                         AnimationCallback callback) {
  return playAnimationFramesOnly(name, stop, loop, target, std::move(callback), true);
}

ZKActionTimeline* ZKLayerJson2x::playAnimationFramesOnly(const char* name, bool stop, bool loop, Node* target,
                                                         AnimationCallback callback, bool dropFrames) {
  if (!name || !*name) return playAllAnimation(stop, loop, target, nullptr);
  if (!timeline) return nullptr;
  ZKActionTimeline* clone = startClone(stop, target);
  // Only the clone is trimmed, before it runs, so the other animations remain in the original for
  // later calls.
  clone->removeOtherAnimationTimeline(name, dropFrames);
  (target ? target : this)->runAction(clone);
  if (callback) callback(clone);
  clone->play(name, loop);
  return clone;
}

ZKActionTimeline* ZKLayerJson2x::playAnimationRelative(Node* target, const char* name, bool stop, bool loop,
                                                       AnimationCallback callback) {
  if (!timeline || !target) return nullptr;
  // Here `stop` covers only the target's own actions. startClone is then given false, so that
  // animations running on this layer carry on.
  if (stop) target->stopAllActions();
  ZKActionTimeline* clone = startClone(false, target);
  bool named = name && *name;
  if (named) clone->removeOtherAnimationTimeline(name, true);
  // Done after the unwanted timelines are removed and before the clone runs, so only what will be
  // played is made relative to the target.
  clone->setPositionFrameRelative(target);
  target->runAction(clone);
  if (callback) callback(clone);
  if (named)
    clone->play(name, loop);
  else
    clone->gotoFrameAndPlay(0, loop);
  return clone;
}

// Actions belong to the node that runs them, so clones started on another target are not stopped
// by this.
void ZKLayerJson2x::stopAllAnimation() { stopAllActionsByTag(kTimelineActionTag); }

float ZKLayerJson2x::getAnimationDuration(const char* name) {
  // A layout without animations has no timeline and reports 0.
  return timeline ? timeline->getAnimationDuration(name) : 0;
}
