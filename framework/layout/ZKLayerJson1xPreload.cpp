// What an older-format layout names for the background preloader.
#include <utility>

#include "framework/layout/PreloadJsonResourceInfo.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJsonPreload.h"
#include "framework/utils/ZKUtils.h"

using J = LayoutJson;

void ZKLayerJson1x::parseJsonPreloadRoot(const JsonValue& root, const std::string& file,
                                         PreloadJsonResourceInfo& record) {
  const JsonValue* textures = J::getItem(&root, "textures");
  const JsonValue* pictures = J::getItem(&root, "texturesPng");
  const int count = J::getSize(pictures);
  // The same pairing rule as in initFromDocument, so that preloading and building agree on whether
  // the layout uses atlases.
  const bool atlases = count != 0 && textures && pictures && textures->IsArray() && pictures->IsArray() &&
                       J::getSize(textures) == count;
  if (atlases) {
    const std::string folder = ZKUtils::getFilePath(file);
    for (int i = 0; i < count; ++i) {
      const JsonValue* picture = J::getItemAt(pictures, i);
      // An entry that is not a string is skipped, and the other pictures are still recorded.
      if (picture && picture->IsString()) record.addImage(folder + picture->GetString());
    }
  }
  // With atlases the nodes' picture names are frame names and not files, so the walk leaves them
  // out. Skeletons are recorded either way.
  parseJsonPreloadNode(J::getItem(&root, "widgetTree"), !atlases, record);
}

void ZKLayerJson1x::parseJsonPreloadNode(const JsonValue* node, bool withImages, PreloadJsonResourceInfo& record) {
  // Ends the branch for missing or malformed nodes, so the callers can pass lookup results on
  // unchecked.
  if (node == nullptr || !node->IsObject()) return;
  const JsonValue* options = J::getItem(node, "options");
  switch (getJsonNodeType(node)) {
    case JsonNodeTypeSprite:
      if (withImages) {
        if (auto path = getJsonOptionsPath(options, "fileNameData")) record.addImage(*path);
      }
      break;
    case JsonNodeTypeBMFont:
      if (withImages) {
        // Records the font's picture, not the font file, assuming both share a name: "num.fnt"
        // becomes "num.png".
        if (auto path = getJsonOptionsPath(options, "fileNameData")) record.addImage(ZKUtils::replace(std::as_const(*path), ".fnt", ".png"));
      }
      break;
    case JsonNodeTypeButton:
      if (withImages) {
        for (const char* key : {"normalData", "pressedData", "disabledData"})
          if (auto path = getJsonOptionsPath(options, key)) record.addImage(*path);
      }
      break;
    case JsonNodeTypeSkeleton: {
      // The skeleton's files sit in a JSON text of their own.
      std::string text = J::getString(options, "customProperty", "");
      // The break leaves only the switch, so the children of a skeleton without usable files are
      // still walked.
      if (text.empty()) break;
      LayoutJson::DocumentPtr custom(LayoutJson::readJsonFromData(text.data(), text.size(), "customProperty"));
      // Both names must be strings, or nothing is recorded for this skeleton.
      if (!custom || !J::hasString(custom.get(), "JsonFile") || !J::hasString(custom.get(), "AtlasFile")) break;
      const std::string json = J::getString(custom.get(), "JsonFile", "");
      const std::string atlas = J::getString(custom.get(), "AtlasFile", "");
      ZKLayerJsonPreload::parseAtlasFile(atlas, record);
      record.addSkeleton(json, atlas);
      break;
    }
    default:
      break;
  }
  const JsonValue* children = J::getItem(node, "children");
  // Children inherit the image choice made at the root. A node without children gives a size of 0
  // and ends the recursion.
  for (int i = 0; i < J::getSize(children); ++i) parseJsonPreloadNode(J::getItemAt(children, i), withImages, record);
}
