#include "framework/layout/LayoutDocument1x.h"

#include <memory>

#include "engine/base/Log.h"

namespace {

using J = LayoutJson;

constexpr int kMaxDepth = 200;

// A list key: missing reads as empty (null, true); present but not an array is malformed.
bool list(const JsonValue* parent, const char* key, const JsonValue*& out) {
  out = J::getItem(parent, key);
  if (!out || out->IsNull()) {
    out = nullptr;
    return true;
  }
  return out->IsArray();
}

uint8_t channel(const JsonValue* options, const char* key) {
  return static_cast<uint8_t>(J::getInt(options, key, 255));
}

}  // namespace

std::optional<std::string> LayoutDocument1x::getJsonOptionsPath(const JsonValue* options, const char* key) {
  const JsonValue* file = J::getItem(options, key);
  if (!J::hasString(file, "path")) return std::nullopt;
  return J::getString(file, "path", "");
}

bool LayoutDocument1x::fail(const std::string& what) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "ZKLayerJson1x",
              (_file + ": " + what).c_str());
  return false;
}

bool LayoutDocument1x::read(const JsonValue& document, const std::string& file) {
  _file = file;
  textures.clear();
  texturesPng.clear();
  root = Node();
  animations.clear();
  const JsonValue* tree = J::getItem(&document, "widgetTree");
  if (!tree || !tree->IsObject()) return fail("\"widgetTree\" is not an object");
  for (auto [key, out] : {std::pair{"textures", &textures}, std::pair{"texturesPng", &texturesPng}}) {
    const JsonValue* names = nullptr;
    if (!list(&document, key, names)) return fail(std::string("\"") + key + "\" is not a list");
    if (!names) continue;
    for (const JsonValue& name : names->GetArray()) {
      if (!name.IsString()) return fail(std::string("an entry of \"") + key + "\" is not a text");
      out->emplace_back(name.GetString(), name.GetStringLength());
    }
  }
  if (!readNode(*tree, root, 0)) return false;
  return readAnimations(document);
}

bool LayoutDocument1x::readNode(const JsonValue& o, Node& n, int depth) {
  if (depth > kMaxDepth) return fail("nodes nested too deep");
  n.kind = jsonNodeTypeOfClassName(J::getStringView(&o, "classname"));
  const JsonValue* options = J::getItem(&o, "options");
  if (options && !options->IsObject()) return fail("\"options\" is not an object");
  n.optionsKind = jsonNodeTypeOfClassName(J::getStringView(options, "classname"));
  n.name = J::getStringView(options, "name");

  n.flipX = J::getBool(options, "flipX", false);
  n.flipY = J::getBool(options, "flipY", false);
  n.ignoreSize = J::getBool(options, "ignoreSize", true);
  n.width = J::getFloat(options, "width", 0);
  n.height = J::getFloat(options, "height", 0);

  n.fileNameData = getJsonOptionsPath(options, "fileNameData");
  n.normalData = getJsonOptionsPath(options, "normalData");
  n.pressedData = getJsonOptionsPath(options, "pressedData");
  n.disabledData = getJsonOptionsPath(options, "disabledData");

  if (J::hasString(options, "text")) n.text = J::getStringView(options, "text");
  if (J::hasString(options, "fontName")) n.fontName = J::getStringView(options, "fontName");
  n.fontSize = J::getFloat(options, "fontSize", 20);
  n.textColor = engine::Color3B(channel(options, "textColorR"), channel(options, "textColorG"),
                                channel(options, "textColorB"));
  n.color = engine::Color3B(channel(options, "colorR"), channel(options, "colorG"), channel(options, "colorB"));
  n.opacity = static_cast<uint8_t>(J::getInt(options, "opacity", 255));
  n.areaWidth = J::getFloat(options, "areaWidth", 0);
  n.areaHeight = J::getFloat(options, "areaHeight", 0);
  n.hAlignment = J::getInt(options, "hAlignment", 1);
  n.vAlignment = J::getInt(options, "vAlignment", 1);

  n.clipAble = J::getBool(options, "clipAble", false);
  n.direction = J::getInt(options, "direction", 2);
  n.editorClipAble = J::getBool(options, "editorClipAble", false);

  if (n.optionsKind == JsonNodeTypeSkeleton && J::hasString(options, "customProperty")) {
    std::string_view text = J::getStringView(options, "customProperty");
    JsonDocument custom;
    custom.Parse(text.data(), text.size());
    if (!custom.HasParseError() && custom.IsObject()) {
      n.hasSkeletonFiles = J::hasString(&custom, "JsonFile") && J::hasString(&custom, "AtlasFile");
      n.jsonFile = J::getStringView(&custom, "JsonFile");
      n.atlasFile = J::getStringView(&custom, "AtlasFile");
      if (J::hasString(&custom, "Skin")) n.skin = J::getStringView(&custom, "Skin");
      if (J::hasString(&custom, "Animation")) n.animation = J::getStringView(&custom, "Animation");
      n.aniLoop = J::getBool(&custom, "AniLoop", false);
    }
  }

  n.zOrder = J::getInt(options, "ZOrder", 0);
  n.position = engine::Vec2(J::getFloat(options, "x", 0), J::getFloat(options, "y", 0));
  n.scaleX = J::getFloat(options, "scaleX", 1.0f);
  n.scaleY = J::getFloat(options, "scaleY", 1.0f);
  n.anchorPoint = engine::Vec2(J::getFloat(options, "anchorPointX", 0.5f), J::getFloat(options, "anchorPointY", 0.5f));
  n.rotation = J::getFloat(options, "rotation", 0);
  n.tag = J::getInt(options, "tag", 0);
  n.visible = J::getBool(options, "visible", true);

  const JsonValue* children = nullptr;
  if (!list(&o, "children", children)) return fail("\"children\" of \"" + n.name + "\" is not a list");
  if (children) {
    n.children.reserve(children->Size());
    for (const JsonValue& entry : children->GetArray()) {
      if (!entry.IsObject()) return fail("a child of \"" + n.name + "\" is not an object");
      n.children.emplace_back();
      if (!readNode(entry, n.children.back(), depth + 1)) return false;
    }
  }
  return true;
}

bool LayoutDocument1x::readAnimations(const JsonValue& document) {
  const JsonValue* animation = J::getItem(&document, "animation");
  if (!animation || animation->IsNull()) return true;
  if (!animation->IsObject()) return fail("\"animation\" is not an object");
  const JsonValue* actions = nullptr;
  if (!list(animation, "actionlist", actions)) return fail("\"actionlist\" is not a list");
  if (!actions) return true;
  for (const JsonValue& entry : actions->GetArray()) {
    if (!entry.IsObject()) return fail("an animation is not an object");
    const JsonValue* nodes = nullptr;
    if (!list(&entry, "actionnodelist", nodes)) return fail("\"actionnodelist\" is not a list");
    if (!J::hasString(&entry, "name") || !nodes || nodes->Empty()) continue;
    Animation a;
    a.name = J::getStringView(&entry, "name");
    a.loop = J::getBool(&entry, "loop", false);
    a.unitTime = J::getFloat(&entry, "unittime", 0.1f);
    for (const JsonValue& node : nodes->GetArray()) {
      if (!node.IsObject()) return fail("an action node is not an object");
      ActionNode& an = a.nodes.emplace_back();
      an.name = J::getStringView(&node, "name");
      an.actionTag = J::getInt(&node, "ActionTag", 0);
      const JsonValue* frames = nullptr;
      if (!list(&node, "actionframelist", frames)) return fail("\"actionframelist\" is not a list");
      if (!frames) continue;
      for (const JsonValue& frame : frames->GetArray()) {
        if (!frame.IsObject()) return fail("an action frame is not an object");
        Frame& f = an.frames.emplace_back();
        f.frameId = J::getInt(&frame, "frameid", 0);
        f.position = engine::Vec2(J::getFloat(&frame, "positionx", 0), J::getFloat(&frame, "positiony", 0));
        f.rotation = J::getFloat(&frame, "rotation", 0);
        f.scaleX = J::getFloat(&frame, "scalex", 1.0f);
        f.scaleY = J::getFloat(&frame, "scaley", 1.0f);
        f.opacity = static_cast<uint8_t>(J::getInt(&frame, "opacity", 255));
        f.tweenType = J::getInt(&frame, "tweenType", 0);
      }
    }
    animations.push_back(std::move(a));
  }
  return true;
}
