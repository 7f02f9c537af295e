/*
 * Common base of the two layout readers: it picks the reader for a file, keeps the registry of
 * named nodes and makes the nodes the readers ask for. Creation reads the document, builds the
 * matching reader and lets it fill the tree, which starts from an emptied layer. Look-ups by name
 * scan short registries and use a lazily built hash table for long ones. That table stores
 * positions in the registry, so whatever moves entries has to invalidate it.
 */
#include "framework/layout/ZKLayerJson.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "framework/layout/LayoutNodeHooks.h"
#include "framework/nodes/ZKButton.h"
#include "framework/scroll/ZKHScrollLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/scroll/ZKVScrollLayer.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJson2x.h"

using engine::Node;

ZKLayerJson* ZKLayerJson::create(const std::string& file) {
  LayoutJson::DocumentPtr document(readJsonFromFile(file));
  if (!document) return nullptr;
  ZKLayerJson* layer = isJson1x(*document) ? static_cast<ZKLayerJson*>(new ZKLayerJson1x())
                                           : static_cast<ZKLayerJson*>(new ZKLayerJson2x());
  // Until autorelease the new layer is held by its construction reference alone, so a failed build
  // is released here and frees the partly built tree with it.
  if (!layer->initFromJson(*document, file)) {
    layer->release();
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

bool ZKLayerJson::initFromJson(const JsonDocument&, const std::string& file) {
  clearLayout(file);
  return true;
}

// Children and registry go together: the registry holds plain pointers, which would dangle once
// the removed nodes are freed.
void ZKLayerJson::clearLayout(const std::string& file) {
  jsonFileName = file;
  removeAllChildrenWithCleanup(true);
  subNodes.clear();
  subNodeIndexValid = false;
}

void ZKLayerJson::logLine(const char* operation, const std::string& message) const {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// --- Registry ---

namespace {

// Below this many entries a look-up compares the names one by one and never builds the table.
constexpr size_t kIndexedFrom = 32;

// FNV-1a, folded so that the low bits the table uses depend on every character.
uint32_t nameHash(const std::string& name) {
  uint32_t hash = 2166136261u;
  // Reading the bytes as unsigned gives non-ASCII names the same hash whether or not plain char is
  // signed.
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash ^ (hash >> 16);
}

}  // namespace

void ZKLayerJson::buildSubNodeIndex() const {
  // The slot count stays a power of two, which the masking in the probes requires, and at least
  // twice the entry count: 32 entries fit 64 slots, 40 need 128.
  size_t slots = 64;
  while (slots < 2 * subNodes.size()) slots *= 2;
  subNodeIndex.assign(slots, IndexSlot{0, -1});
  // Ascending order lets the first of several equal names claim the slot; later ones are turned
  // away.
  for (size_t i = 0; i < subNodes.size(); ++i) indexSubNode(static_cast<int>(i), nameHash(subNodes[i].first));
  subNodeIndexValid = true;
}

void ZKLayerJson::indexSubNode(int entry, uint32_t hash) const {
  const size_t mask = subNodeIndex.size() - 1;
  // Linear probing with wrap-around: in a 64-slot table an entry whose slot 63 is taken goes on to
  // slot 0. The loop has no other bound, so it ends only because free slots remain.
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    IndexSlot& slot = subNodeIndex[at];
    if (slot.entry < 0) {
      slot = IndexSlot{hash, entry};
      return;
    }
    // The hash is compared first, and the names only on a match, since different names can share a
    // hash.
    if (slot.hash == hash && subNodes[slot.entry].first == subNodes[entry].first) return;
  }
}

// Both paths return the first entry of a name, so crossing the size limit does not change which
// duplicate is found.
int ZKLayerJson::getSubNodeIndexByKey(const std::string& name) const {
  if (subNodes.size() < kIndexedFrom) {
    for (size_t i = 0; i < subNodes.size(); ++i)
      if (subNodes[i].first == name) return static_cast<int>(i);
    return -1;
  }
  if (!subNodeIndexValid) buildSubNodeIndex();
  const uint32_t hash = nameHash(name);
  const size_t mask = subNodeIndex.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    const IndexSlot& slot = subNodeIndex[at];
    // Single entries are never taken out of the table, so an empty slot proves that the name is
    // absent.
    if (slot.entry < 0) return -1;
    if (slot.hash == hash && subNodes[slot.entry].first == name) return slot.entry;
  }
}

Node* ZKLayerJson::getSubNode(const std::string& name) const {
  int index = getSubNodeIndexByKey(name);
  return index < 0 ? nullptr : subNodes[index].second;
}

Node* ZKLayerJson::getSubNodeByIndex(int index) const {
  return index < 0 || index >= getSubNodeCount() ? nullptr : subNodes[index].second;
}

const char* ZKLayerJson::getSubKeyByIndex(int index) const {
  return index < 0 || index >= getSubNodeCount() ? nullptr : subNodes[index].first.c_str();
}

// Scans by pointer and returns the first name under which the node is registered; the pointer
// leads into the registry's own string.
const char* ZKLayerJson::getSubKeyByNode(const Node* node) const {
  for (const auto& entry : subNodes)
    if (entry.second == node) return entry.first.c_str();
  return nullptr;
}

void ZKLayerJson::addSubNode(const std::string& name, Node* node) {
  // Appended before the fill check so that the new entry counts: with 64 slots the 33rd entry
  // gives 66 > 64, and the next long look-up rebuilds the table with 128.
  subNodes.emplace_back(name, node);
  if (!subNodeIndexValid) return;
  // At most half full, so that probes stay short and always reach an empty slot.
  if (2 * subNodes.size() > subNodeIndex.size())
    subNodeIndexValid = false;
  else
    indexSubNode(static_cast<int>(subNodes.size() - 1), nameHash(name));
}

// Swapping the node leaves names and positions alone, so the table stays valid.
void ZKLayerJson::setSubNode(const std::string& name, Node* node) {
  int index = getSubNodeIndexByKey(name);
  if (index < 0)
    addSubNode(name, node);
  else
    subNodes[index].second = node;
}

void ZKLayerJson::removeSubNode(const std::string& name, bool cleanup) {
  int index = getSubNodeIndexByKey(name);
  if (index < 0 || !subNodes[index].second) return;
  Node* node = subNodes[index].second;
  // The entry goes first: removing the node from its parent may free it.
  subNodes.erase(subNodes.begin() + index);
  // Erasing moves every later entry down by one, so the positions stored in the table no longer
  // match.
  subNodeIndexValid = false;
  node->removeFromParentAndCleanup(cleanup);
}

void ZKLayerJson::replaceSubNode(const std::string& name, Node* newNode, bool copy) {
  int index = getSubNodeIndexByKey(name);
  // Replacing a node by itself must stop here, or the last step would remove it from the scene.
  if (index < 0 || !newNode || subNodes[index].second == newNode) return;
  // These two references keep both nodes alive while they change parents; the old one is still
  // read after it has left the registry, and the new one may be held only by its present parent.
  engine::RefPtr<Node> old = subNodes[index].second;
  engine::RefPtr<Node> keep = newNode;
  subNodes[index].second = newNode;
  // An entry without a node simply receives the new one, as there is no name, place or parent to
  // take over.
  if (!old) return;
  newNode->setName(old->getName());
  if (copy) {
    newNode->setPosition(old->getPosition());
    newNode->setScaleX(old->getScaleX());
    newNode->setScaleY(old->getScaleY());
    newNode->setRotationSkewX(old->getRotationSkewX());
    newNode->setRotationSkewY(old->getRotationSkewY());
    newNode->setOpacity(old->getOpacity());
    newNode->setColor(old->getColor());
  }
  if (Node* parent = old->getParent()) {
    // A node has one parent at a time, so it leaves its present one first; without cleanup its
    // running actions survive the move.
    if (newNode->getParent()) newNode->removeFromParentAndCleanup(false);
    parent->addChild(newNode, old->getLocalZOrder(), old->getTag());
    old->removeFromParentAndCleanup(true);
  }
}

ZKBase* ZKLayerJson::setSubNodeOnClick(const std::string& name, ZKBase::TouchCallback callback, int effect,
                                       int touchPriority, bool swallow) {
  ZKBase* base = getSubBase(name);
  if (!base) return nullptr;
  base->setOnClick(std::move(callback));
  if (effect == 0)
    base->noClickMoveEffect();
  else if (effect == 1)
    base->defaultClickMoveEffect();
  base->setTouchSwallowsTouches(swallow);
  base->setTouchPriority(touchPriority);
  return base;
}

// --- Factory ---

Node* ZKLayerJson::withCascading(Node* node) {
  // Most nodes cascade from construction on.
  if (node && !node->isCascadeColorEnabled()) node->setCascadeColorEnabled(true);
  if (node && !node->isCascadeOpacityEnabled()) node->setCascadeOpacityEnabled(true);
  return node;
}

void ZKLayerJson::setColorOf(Node* node, const engine::Color3B& color) {
  // Both values must match before the call is skipped: under cascading, the displayed colour also
  // depends on the parent, so it can differ while the node's own colour is equal.
  if (node->getColor() != color || node->getDisplayedColor() != color) node->setColor(color);
}

void ZKLayerJson::setOpacityOf(Node* node, uint8_t opacity) {
  if (node->getOpacity() != opacity || node->getDisplayedOpacity() != opacity) node->setOpacity(opacity);
}

namespace {

// Made with its picture at once rather than made empty and initialised again. When the picture
// cannot be loaded, the empty sprite, remembering the file as any failed load does.
ZKSprite* spriteWithPicture(const std::string& file) {
  auto* sprite = new ZKSprite();
  // The plain init runs only after the picture failed; if that fails too, the sprite is deleted
  // directly, as nothing else refers to it yet.
  if (!sprite->initWithFile(file, true) && !sprite->init()) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

}  // namespace

Node* ZKLayerJson::createJsonNodeByType(const std::string& name, int kind, const std::string& firstFile,
                                        const std::string& secondFile, bool horizontal) {
  switch (kind) {
    case JsonNodeTypeLayer:
      return withCascading(ZKLayer::create());
    case JsonNodeTypeSprite:
      return withCascading(firstFile.empty() ? ZKSprite::create() : spriteWithPicture(firstFile));
    case JsonNodeTypeLabel:
    case JsonNodeTypeBMFont:
      return withCascading(engine::Label::create());
    case JsonNodeTypeButton:
      return withCascading(ZKButton::create());
    case JsonNodeTypeSkeleton: {
      LayoutNodeHooks& hooks = LayoutNodeHooks::get();
      // Skeleton nodes come from an installed hook; without one the node is skipped with a log
      // line and the caller gets null.
      if (!hooks.skeleton.create) {
        logLine("createJsonNodeByType", "no skeleton nodes installed, \"" + name + "\" skipped");
        return nullptr;
      }
      return withCascading(hooks.skeleton.create(firstFile, secondFile));
    }
    // The three scrolling kinds share the same two classes, and only the direction decides between
    // them.
    case JsonNodeTypeScrollView:
    case JsonNodeTypeListView:
    case JsonNodeTypePageView:
      if (horizontal) return withCascading(ZKHScrollLayer::create());
      return withCascading(ZKVScrollLayer::create());
    default:
      return nullptr;
  }
}

void ZKLayerJson::readJsonNodeCompleted(const std::string&, Node*) {}

void ZKLayerJson::correctListViewTop(Node* list) {
  if (!list || list->getChildren().empty()) return;
  Node* first = list->getChildren().front();
  // Top edge of the first child in the list's space: y 290, height 40 and anchor 0.5 give 310,
  // which in a list 300 high overshoots by 10, so all children move down by 10.
  float top = first->getPositionY() + first->getContentSize().height * (1 - first->getAnchorPoint().y);
  float overshoot = top - list->getContentSize().height;
  if (overshoot <= 0) return;
  for (Node* child : list->getChildren()) {
    child->setPositionY(child->getPositionY() - overshoot);
    // The saved position has to follow the shift, or it would still hold the place before the
    // correction.
    if (ZKBase* base = ZKBase::convertToZKBase(child)) base->saveCurrentPosition();
  }
}

// --- Animations: nothing in the base ---

ZKActionTimeline* ZKLayerJson::playAnimationOnly(const char*, bool, bool, Node*, AnimationCallback) { return nullptr; }

// No action starts here, so the callback is not called; callers must expect null from a reader
// that does not override this.
ZKActionTimeline* ZKLayerJson::playAnimationFramesOnly(const char*, bool, bool, Node*, AnimationCallback) {
  return nullptr;
}

ZKActionTimeline* ZKLayerJson::playAnimationRelative(Node*, const char*, bool, bool, AnimationCallback) {
  return nullptr;
}

ZKActionTimeline* ZKLayerJson::getActionTimeline() { return nullptr; }
