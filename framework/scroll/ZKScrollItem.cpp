/*
 * Builds list entries that pair a borrowed framework node with the size of its slot, either from a
 * given node or from a sprite per image file.
 */
#include "framework/scroll/ZKScrollItem.h"

#include "framework/touch/ZKBase.h"
#include "framework/nodes/ZKSprite.h"

ZKScrollItem* ZKScrollItem::create(ZKBase* contentBase, float width, float height) {
  auto* item = new ZKScrollItem();
  item->contentBase = contentBase;
  item->width = width;
  item->height = height;
  item->autorelease();
  return item;
}

std::vector<ZKScrollItem*> ZKScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                float scale) {
  std::vector<ZKScrollItem*> items;
  for (size_t i = 0; i < files.size(); ++i) {
    ZKSprite* sprite = ZKSprite::create(files[i], true);
    // Skipped files leave gaps in the tags: if the second of three files fails, the items carry
    // tags 0 and 2.
    if (sprite == nullptr) continue;
    sprite->setTag(static_cast<int>(i));
    sprite->setPosition(engine::Vec2(x, y));
    sprite->setScale(scale);
    engine::Size size = sprite->getContentSize();
    items.push_back(create(sprite, size.width * scale, size.height * scale));
  }
  return items;
}

// An item without content gives null, which the list code tests for.
engine::Node* ZKScrollItem::getContentNode() const { return contentBase ? contentBase->nodeInstance() : nullptr; }
