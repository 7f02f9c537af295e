// What a newer-format layout names for the background preloader.
#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/utils/ZKUtils.h"

using J = LayoutJson;

void ZKLayerJson2x::parseJsonPreloadRoot(const JsonValue& root, PreloadJsonResourceInfo& record) {
  const JsonValue* content = J::getItem(J::getItem(&root, "Content"), "Content");
  parseJsonPreloadNode(J::getItem(content, "ObjectData"), record);
  parseJsonPreloadNodeAnimations(J::getItem(content, "Animation"), record);
}

std::string ZKLayerJson2x::parseJsonPreloadNodeFilePath(const JsonValue* node, const char* key) {
  return J::getString(J::getItem(node, key), "Path", "");
}

// Recurses on a preload worker thread, so it adds names to the record and loads nothing but atlas
// text. A missing or non-object entry ends the branch.
void ZKLayerJson2x::parseJsonPreloadNode(const JsonValue* node, PreloadJsonResourceInfo& record) {
  if (node == nullptr || !node->IsObject()) return;
  const JsonNodeType kind = getJsonNodeType(node);
  // The two flags are tested for sprites and skeletons alone. A layer marked "EditorOnly" still
  // contributes its picture and its children.
  if ((kind == JsonNodeTypeSprite || kind == JsonNodeTypeSkeleton) &&
      (J::getBool(node, "EditorOnly", false) || J::getBool(node, "LayoutOnly", false)))
    return;  // with its whole subtree

  auto addImage = [&record](const std::string& path) {
    if (!path.empty()) record.addImage(path);
  };
  switch (kind) {
    case JsonNodeTypeLayer:
    case JsonNodeTypeSprite:
    case JsonNodeTypeImageView:
      addImage(parseJsonPreloadNodeFilePath(node, "FileData"));
      break;
    case JsonNodeTypeButton:
      for (const char* key : {"NormalFileData", "PressedFileData", "DisabledFileData"})
        addImage(parseJsonPreloadNodeFilePath(node, key));
      break;
    case JsonNodeTypeSkeleton: {
      const std::string json = parseJsonPreloadNodeFilePath(node, "JsonFile");
      if (json.empty()) break;
      // The atlas path is derived from the skeleton's: "ui/hero.json" gives "ui/hero.atlas". Its
      // page pictures are recorded now because they load in the first pass, ahead of the skeleton
      // data itself.
      const std::string atlas = ZKUtils::replace(json, ".json", ".atlas");
      ZKLayerJsonPreload::parseAtlasFile(atlas, record);
      record.addSkeleton(json, atlas);
      break;
    }
    case JsonNodeTypeBMFont: {
      const std::string font = parseJsonPreloadNodeFilePath(node, "LabelBMFontFile_CNB");
      // The font's picture is taken to share its name, so "num.fnt" records "num.png"; the .fnt
      // file itself is not recorded.
      if (!font.empty()) addImage(ZKUtils::replace(font, ".fnt", ".png"));
      break;
    }
    case JsonNodeTypeLayerJson: {
      const std::string nested = parseJsonPreloadNodeFilePath(node, "FileData");
      // The nested file is not opened here. The main-thread timer later turns each name into a
      // request of its own, and the set folds repeated uses into one.
      if (!nested.empty()) record.layouts.insert(nested);
      break;
    }
    default:
      break;
  }
  // Children are walked for the default kinds too, so a picture below an entry that names no file
  // itself is still found.
  const JsonValue* children = J::getItem(node, "Children");
  for (int i = 0; i < J::getSize(children); ++i) parseJsonPreloadNode(J::getItemAt(children, i), record);
}

void ZKLayerJson2x::parseJsonPreloadNodeAnimations(const JsonValue* animation, PreloadJsonResourceInfo& record) {
  const JsonValue* timelines = J::getItem(animation, "Timelines");
  for (int i = 0; i < J::getSize(timelines); ++i) {
    const JsonValue* timeline = J::getItemAt(timelines, i);
    // Frames of a "FileData" timeline can switch to pictures that no node names, which the walk of
    // the node tree would miss.
    if (J::getString(timeline, "Property", "") != "FileData") continue;
    const JsonValue* frames = J::getItem(timeline, "Frames");
    for (int f = 0; f < J::getSize(frames); ++f) {
      const std::string path = parseJsonPreloadNodeFilePath(J::getItemAt(frames, f), "TextureFile");
      if (!path.empty()) record.addImage(path);
    }
  }
}
