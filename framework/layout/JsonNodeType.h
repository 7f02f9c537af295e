#pragma once
// The kinds of layout node, shared by both layout readers and the preloader. The older
// generation names a kind by its "classname", the newer by its "ctype".
#include <string_view>

enum JsonNodeType : int {
  JsonNodeTypeUnknown = 0,    // skipped with its whole subtree
  JsonNodeTypeLayer = 1,      // panel or layer: ZKLayer
  JsonNodeTypeSprite = 2,     // ZKSprite
  JsonNodeTypeButton = 3,     // ZKButton
  JsonNodeTypeLabel = 4,      // the engine's text label
  JsonNodeTypeSkeleton = 5,   // ZKSkeletonAnimation
  JsonNodeTypeBMFont = 6,     // the engine's text label with a bitmap font
  JsonNodeTypeScrollView = 7, // ZKScrollLayer
  JsonNodeTypeListView = 8,   // ZKScrollLayer
  JsonNodeTypePageView = 9,   // ZKScrollLayer in page mode
  JsonNodeTypeImageView = 10, // ZKSpriteImageView (newer format only)
  JsonNodeTypeParticle = 11,  // the engine's quad particle system (newer format only)
  JsonNodeTypeLayerJson = 12, // nested layout: ZKLayerJson2x (newer format only)
  JsonNodeTypeTMXTiledMap = 13, // the engine's tile map (newer format only)
};

// The kind of an older-format "classname"; unknown for any other text.
JsonNodeType jsonNodeTypeOfClassName(std::string_view className);
// The kind of a newer-format "ctype"; unknown for any other text.
JsonNodeType jsonNodeTypeOfCtype(std::string_view ctype);
// Kinds 7, 8 and 9: the scroll layers.
inline bool isJsonNodeTypeScroll(JsonNodeType type) {
  return type == JsonNodeTypeScrollView || type == JsonNodeTypeListView || type == JsonNodeTypePageView;
}
