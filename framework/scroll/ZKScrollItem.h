#pragma once
// ZKScrollItem: one entry of a scroll list: the framework node that shows it (borrowed; the
// list holds the node as its child) and the size of its slot along the list.
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}
class ZKBase;

class ZKScrollItem : public engine::Ref {
 public:
  // Autoreleased.
  static ZKScrollItem* create(ZKBase* contentBase, float width, float height);
  // One autoreleased item per file: a sprite of the file (premultiplied, tag = its index) at
  // (x, y) with the scale, its slot the sprite's scaled size. Files that cannot be shown are
  // left out.
  static std::vector<ZKScrollItem*> create(const std::vector<std::string>& files, float x, float y, float scale);

  ZKBase* getContentBase() const { return contentBase; }
  // Borrowed: the engine node of the content.
  engine::Node* getContentNode() const;
  float getWidth() const { return width; }
  float getHeight() const { return height; }
  void setWidth(float w) { width = w; }
  void setHeight(float h) { height = h; }

 protected:
  ZKScrollItem() = default;

  ZKBase* contentBase = nullptr;
  float width = 0;
  float height = 0;
};
