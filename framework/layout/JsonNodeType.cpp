/*
 * Turns the kind names found in layout files into JsonNodeType values, using two constant tables,
 * one per format generation, that share a single linear search.
 */
#include "framework/layout/JsonNodeType.h"

namespace {

struct NamedType {
  std::string_view name;
  JsonNodeType type;
};

// "ImageView" is a plain sprite here, while the newer "ImageViewObjectData" has a kind of its own,
// so neither table can be derived from the other.
constexpr NamedType kClassNames[] = {
    {"Panel", JsonNodeTypeLayer},        {"ImageView", JsonNodeTypeSprite},   {"Button", JsonNodeTypeButton},
    {"Label", JsonNodeTypeLabel},        {"TQSpineView", JsonNodeTypeSkeleton}, {"LabelBMFont", JsonNodeTypeBMFont},
    {"ScrollView", JsonNodeTypeScrollView}, {"ListView", JsonNodeTypeListView}, {"PageView", JsonNodeTypePageView},
};

// Several texts may share a kind: the first three all give JsonNodeTypeLayer.
constexpr NamedType kCtypes[] = {
    {"PanelObjectData", JsonNodeTypeLayer},
    {"LayerObjectData", JsonNodeTypeLayer},
    {"SingleNodeObjectData", JsonNodeTypeLayer},
    {"SpriteObjectData", JsonNodeTypeSprite},
    {"TQSpriteObjectData", JsonNodeTypeSprite},
    {"ButtonObjectData", JsonNodeTypeButton},
    {"TextObjectData", JsonNodeTypeLabel},
    {"TQSpineObjectData", JsonNodeTypeSkeleton},
    {"TextBMFontObjectData", JsonNodeTypeBMFont},
    {"ScrollViewObjectData", JsonNodeTypeScrollView},
    {"ListViewObjectData", JsonNodeTypeListView},
    {"PageViewObjectData", JsonNodeTypePageView},
    {"ImageViewObjectData", JsonNodeTypeImageView},
    {"ParticleObjectData", JsonNodeTypeParticle},
    {"ProjectNodeObjectData", JsonNodeTypeLayerJson},
    {"GameMapObjectData", JsonNodeTypeTMXTiledMap},
};

// N is deduced from the array, so a table can grow with no count to update. The match is exact and
// case-sensitive, and an empty name ends up as unknown.
template <size_t N>
JsonNodeType lookUp(const NamedType (&table)[N], std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.type;
  }
  return JsonNodeTypeUnknown;
}

}  // namespace

JsonNodeType jsonNodeTypeOfClassName(std::string_view className) { return lookUp(kClassNames, className); }

JsonNodeType jsonNodeTypeOfCtype(std::string_view ctype) { return lookUp(kCtypes, ctype); }
