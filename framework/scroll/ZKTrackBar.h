#pragma once
// ZKTrackBar: the row of page dots under a paged scroll list. One normal dot per index
// (z 0, tagged with its index) and one selected-dot sprite (z 1, tag -1) that takes the
// place of the selected index's dot, which is hidden meanwhile. Anchored at its centre.
// Main thread only.
#include <string>

#include "framework/nodes/ZKLayer.h"

class ZKSprite;

class ZKTrackBar : public ZKLayer {
 public:
  // Autoreleased; null when the layer cannot be initialised.
  static ZKTrackBar* create();
  ZKTrackBar() = default;
  bool init() override;

  // Stores the pictures (copied), the dot scale and the gap between dots; rebuilds the dots.
  void setSpriteFile(const std::string& normalFile, const std::string& selectedFile, float scale, float spacing);
  // Nothing for n <= 0; otherwise n dots, rebuilt, with index 1 selected.
  void setCount(int n);
  int getCount() const { return count; }
  int getSelectedIndex() const { return selectedIndex; }
  // Nothing outside 0 .. count - 1.
  void setSelectIndex(int index);
  // Autoreleased copy with the same pictures, count and selection; returns its mixin.
  ZKBase* clone(bool withCallbacks, bool clonePlainNodes) override;

 protected:
  void recreateSprites();

  int selectedIndex = -1;
  int count = 0;
  std::string normalDotFile;
  std::string selectedDotFile;
  float dotScale = 1;
  float dotSpacing = 0;
  ZKSprite* selectedDot = nullptr;  // borrowed: a child
};
