/*
 * Builds a row of equally spaced dots as child nodes and shows one highlight sprite in place of
 * the selected dot. Pictures and count may arrive in either order; each setter rebuilds the row,
 * which stays empty until both a positive count and a normal picture are known. A rebuild leaves
 * the highlight hidden, so a selection has to follow it.
 */
#include "framework/scroll/ZKTrackBar.h"

#include "framework/nodes/ZKSprite.h"

using engine::Vec2;

ZKTrackBar* ZKTrackBar::create() {
  auto* bar = new ZKTrackBar();
  if (!bar->init()) {
    delete bar;
    return nullptr;
  }
  bar->autorelease();
  return bar;
}

bool ZKTrackBar::init() {
  if (!ZKLayer::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  ignoreAnchorPointForPosition(false);
  return true;
}

void ZKTrackBar::setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale,
                               float spacing) {
  normalDotFile = normalFile;
  selectedDotFile = selectedFile;
  dotScale = scale;
  dotSpacing = spacing;
  recreateSprites();
}

void ZKTrackBar::setCount(int n) {
  if (n <= 0) return;
  count = n;
  recreateSprites();
  // The scroll list selects its current page right afterwards.
  setSelectIndex(1);
}

void ZKTrackBar::setSelectIndex(int index) {
  if (index < 0 || index >= count) return;
  // The highlight carries tag -1, the same value as no selection, so this test keeps the lookup
  // from finding it.
  if (selectedIndex >= 0) {
    // Shown before the new dot is hidden, so reselecting the same index still ends with that dot
    // hidden.
    if (engine::Node* previous = getChildByTag(selectedIndex)) previous->setVisible(true);
  }
  engine::Node* dot = getChildByTag(index);
  if (selectedDot) {
    selectedDot->setVisible(true);
    if (dot) selectedDot->setPosition(dot->getPosition());
  }
  selectedIndex = index;
  if (dot) dot->setVisible(false);
}

void ZKTrackBar::recreateSprites() {
  removeAllChildrenWithCleanup(true);
  selectedDot = nullptr;
  if (count <= 0 || normalDotFile.empty()) return;

  selectedDot = ZKSprite::create(selectedDotFile);
  float w = 0;
  float h = 0;
  if (selectedDot) {
    selectedDot->setScale(dotScale);
    selectedDot->setAnchorPoint(Vec2(0, 0));
    selectedDot->setVisible(false);
    addChild(selectedDot, 1, -1);
    engine::Rect box = selectedDot->getBoundingBox();
    w = box.size.width;
    h = box.size.height;
  }
  // Three dots 10 wide with a gap of 4 give 10 * 3 + 4 * 2 = 38; the last one starts at 28 and
  // ends at 38.
  setContentSize(engine::Size(w * static_cast<float>(count) + dotSpacing * static_cast<float>(count - 1), h));
  for (int i = 0; i < count; ++i) {
    ZKSprite* dot = ZKSprite::create(normalDotFile);
    if (dot == nullptr) continue;
    dot->setScale(dotScale);
    dot->setAnchorPoint(Vec2(0, 0));
    dot->setPosition(Vec2(static_cast<float>(i) * (w + dotSpacing), 0));
    addChild(dot, 0, i);
  }
}

ZKBase* ZKTrackBar::clone(bool withCallbacks, bool) {
  ZKTrackBar* copy = ZKTrackBar::create();
  if (copy == nullptr) return nullptr;
  ZKBase::copyProperties(this, copy, withCallbacks);
  copy->normalDotFile = normalDotFile;
  copy->selectedDotFile = selectedDotFile;
  copy->dotScale = dotScale;
  copy->dotSpacing = dotSpacing;
  copy->count = count;
  copy->recreateSprites();
  // Must follow the rebuild, which creates the dots it looks up; a source without a selection
  // passes -1, which is refused.
  copy->setSelectIndex(selectedIndex);
  return copy;
}
