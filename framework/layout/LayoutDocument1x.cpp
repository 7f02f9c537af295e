/*
 * Turns a parsed older-format layout into plain structs that own their texts, so the JSON document
 * is not needed once read returns. read clears the results, fills the two atlas lists, hands the
 * tree to the recursive readNode and then the action list to readAnimations. A container of the
 * wrong type stops the whole read through fail, whose false is passed up unchanged, while missing
 * plain values get defaults. After a failure the members hold whatever was filled up to that
 * point.
 */
#include "framework/layout/LayoutDocument1x.h"

#include <memory>

#include "engine/base/Log.h"

namespace {

using J = LayoutJson;

// The root has depth 0 and the test is depth > 200, so 201 levels are read and one more fails the
// file. This bounds the recursion of readNode, and so its use of the stack.
constexpr int kMaxDepth = 200;

// A list key: missing reads as empty (null, true); present but not an array is malformed.
bool list(const JsonValue* parent, const char* key, const JsonValue*& out) {
  out = J::getItem(parent, key);
  // JSON null counts as a missing key, so after a true result callers need only test out for null
  // before looping.
  if (!out || out->IsNull()) {
    out = nullptr;
    return true;
  }
  return out->IsArray();
}

}  // namespace

LayoutDocument1x::Node::Node() = default;

// readNode does not come through here: it has already looked up the file object and uses
// optionsPath instead.
std::optional<std::string> LayoutDocument1x::getJsonOptionsPath(const JsonValue* options, const char* key) {
  const JsonValue* file = J::getItem(options, key);
  if (!J::hasString(file, "path")) return std::nullopt;
  return J::getString(file, "path", "");
}

// Returns false in all cases, so a caller can log and leave in one statement. The message starts
// with _file, which read must have set before.
bool LayoutDocument1x::fail(const std::string& what) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "ZKLayerJson1x",
              (_file + ": " + what).c_str());
  return false;
}

bool LayoutDocument1x::read(const JsonValue& document, const std::string& file) {
  _file = file;
  // Everything is reset first, so one object can read several files in turn without keeping names
  // or nodes of the last.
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
      // The length is passed along, so a name that contains a zero character is kept whole.
      out->emplace_back(name.GetString(), name.GetStringLength());
    }
  }
  if (!readNode(*tree, root, 0)) return false;
  return readAnimations(document);
}

namespace {

// These are positions in the list of optionKeys, so both must keep the same order. A key inserted
// in just one of them shifts those after it onto the wrong values, and the compiler won't notice:
// the static_assert in readNode compares the count with the limit of Keys and nothing else.
enum OptionKey {
  kClassname, kName, kFlipX, kFlipY, kIgnoreSize, kWidth, kHeight, kFileNameData, kNormalData, kPressedData,
  kDisabledData, kText, kFontName, kFontSize, kTextColorR, kTextColorG, kTextColorB, kColorR, kColorG, kColorB,
  kOpacity, kAreaWidth, kAreaHeight, kHAlignment, kVAlignment, kClipAble, kDirection, kEditorClipAble,
  kCustomProperty, kZOrder, kX, kY, kScaleX, kScaleY, kAnchorPointX, kAnchorPointY, kRotation, kTag, kVisible,
  kOptionKeyCount
};

const J::Keys& optionKeys() {
  // A function static is built once, on first use, and the language guards that step when several
  // threads read layouts at the same time.
  static const J::Keys keys{"classname",   "name",        "flipX",       "flipY",          "ignoreSize",
                            "width",       "height",      "fileNameData", "normalData",    "pressedData",
                            "disabledData", "text",       "fontName",    "fontSize",       "textColorR",
                            "textColorG",  "textColorB",  "colorR",      "colorG",         "colorB",
                            "opacity",     "areaWidth",   "areaHeight",  "hAlignment",     "vAlignment",
                            "clipAble",    "direction",   "editorClipAble", "customProperty", "ZOrder",
                            "x",           "y",           "scaleX",      "scaleY",         "anchorPointX",
                            "anchorPointY", "rotation",   "tag",         "visible"};
  return keys;
}

// The text "path" inside a file key, set in place (no temporary) and left unset when missing.
void optionsPath(const JsonValue* file, std::optional<std::string>& out) {
  const JsonValue* path = J::getItem(file, "path");
  if (J::isString(path)) out.emplace(J::asStringView(path));
}

// The cast keeps the low eight bits: a missing channel is 255, but 256 becomes 0 and -1 becomes
// 255.
uint8_t channel(const JsonValue* value) { return static_cast<uint8_t>(J::asInt(value, 255)); }

}  // namespace

// Expects a freshly built n: optional texts that are absent are left as they were, and children
// are appended to those already there.
bool LayoutDocument1x::readNode(const JsonValue& o, Node& n, int depth) {
  if (depth > kMaxDepth) return fail("nodes nested too deep");
  const std::string_view className = J::getStringView(&o, "classname");
  n.kind = jsonNodeTypeOfClassName(className);
  const JsonValue* options = J::getItem(&o, "options");
  if (options && !options->IsObject()) return fail("\"options\" is not an object");
  static_assert(kOptionKeyCount <= J::Keys::kMaxKeys);
  const J::Fields f(optionKeys(), options);
  // The options repeat their node's class name as a rule: its kind is looked up once.
  const std::string_view optionsClassName = J::asStringView(f[kClassname]);
  n.optionsKind = optionsClassName == className ? n.kind : jsonNodeTypeOfClassName(optionsClassName);
  n.name = J::asStringView(f[kName]);

  n.flipX = J::asBool(f[kFlipX], false);
  n.flipY = J::asBool(f[kFlipY], false);
  n.ignoreSize = J::asBool(f[kIgnoreSize], true);
  n.width = J::asFloat(f[kWidth], 0);
  n.height = J::asFloat(f[kHeight], 0);

  optionsPath(f[kFileNameData], n.fileNameData);
  optionsPath(f[kNormalData], n.normalData);
  optionsPath(f[kPressedData], n.pressedData);
  optionsPath(f[kDisabledData], n.disabledData);

  // Without a text under the key these two stay unset rather than empty, so a missing text can be
  // told from a blank one.
  if (J::isString(f[kText])) n.text = J::asStringView(f[kText]);
  if (J::isString(f[kFontName])) n.fontName = J::asStringView(f[kFontName]);
  n.fontSize = J::asFloat(f[kFontSize], 20);
  n.textColor = engine::Color3B(channel(f[kTextColorR]), channel(f[kTextColorG]), channel(f[kTextColorB]));
  n.color = engine::Color3B(channel(f[kColorR]), channel(f[kColorG]), channel(f[kColorB]));
  n.opacity = static_cast<uint8_t>(J::asInt(f[kOpacity], 255));
  n.areaWidth = J::asFloat(f[kAreaWidth], 0);
  n.areaHeight = J::asFloat(f[kAreaHeight], 0);
  n.hAlignment = J::asInt(f[kHAlignment], 1);
  n.vAlignment = J::asInt(f[kVAlignment], 1);

  n.clipAble = J::asBool(f[kClipAble], false);
  n.direction = J::asInt(f[kDirection], 2);
  n.editorClipAble = J::asBool(f[kEditorClipAble], false);

  // The value is JSON written inside a text, so it needs a parse of its own. A text that doesn't
  // parse, or isn't an object, does not fail the file: the node just keeps hasSkeletonFiles false
  // and its other skeleton defaults. The views taken from custom are copied into strings before
  // custom goes out of scope.
  if (n.optionsKind == JsonNodeTypeSkeleton && J::isString(f[kCustomProperty])) {
    std::string_view text = J::asStringView(f[kCustomProperty]);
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

  n.zOrder = J::asInt(f[kZOrder], 0);
  n.position = engine::Vec2(J::asFloat(f[kX], 0), J::asFloat(f[kY], 0));
  n.scaleX = J::asFloat(f[kScaleX], 1.0f);
  n.scaleY = J::asFloat(f[kScaleY], 1.0f);
  n.anchorPoint = engine::Vec2(J::asFloat(f[kAnchorPointX], 0.5f), J::asFloat(f[kAnchorPointY], 0.5f));
  n.rotation = J::asFloat(f[kRotation], 0);
  n.tag = J::asInt(f[kTag], 0);
  n.visible = J::asBool(f[kVisible], true);

  const JsonValue* children = nullptr;
  if (!list(&o, "children", children)) return fail("\"children\" of \"" + n.name + "\" is not a list");
  if (children) {
    n.children.reserve(children->Size());
    for (const JsonValue& entry : children->GetArray()) {
      if (!entry.IsObject()) return fail("a child of \"" + n.name + "\" is not an object");
      // The child is built in place and filled through a reference. That reference stays valid
      // because the recursion adds to the child's own list and not to this one.
      n.children.emplace_back();
      if (!readNode(entry, n.children.back(), depth + 1)) return false;
    }
  }
  return true;
}

bool LayoutDocument1x::readAnimations(const JsonValue& document) {
  const JsonValue* animation = J::getItem(&document, "animation");
  // A layout without animations is complete, so this is a success with an empty list.
  if (!animation || animation->IsNull()) return true;
  if (!animation->IsObject()) return fail("\"animation\" is not an object");
  const JsonValue* actions = nullptr;
  if (!list(animation, "actionlist", actions)) return fail("\"actionlist\" is not a list");
  if (!actions) return true;
  for (const JsonValue& entry : actions->GetArray()) {
    if (!entry.IsObject()) return fail("an animation is not an object");
    const JsonValue* nodes = nullptr;
    if (!list(&entry, "actionnodelist", nodes)) return fail("\"actionnodelist\" is not a list");
    // The type of the list is checked before this test, so a malformed "actionnodelist" fails the
    // file even in an entry without a name, which would otherwise just be dropped here.
    if (!J::hasString(&entry, "name") || !nodes || nodes->Empty()) continue;
    Animation a;
    a.name = J::getStringView(&entry, "name");
    a.loop = J::getBool(&entry, "loop", false);
    a.unitTime = J::getFloat(&entry, "unittime", 0.1f);
    a.nodes.reserve(nodes->Size());
    for (const JsonValue& node : nodes->GetArray()) {
      if (!node.IsObject()) return fail("an action node is not an object");
      ActionNode& an = a.nodes.emplace_back();
      an.name = J::getStringView(&node, "name");
      an.actionTag = J::getInt(&node, "ActionTag", 0);
      const JsonValue* frames = nullptr;
      if (!list(&node, "actionframelist", frames)) return fail("\"actionframelist\" is not a list");
      // The action node stays in the animation with no frames.
      if (!frames) continue;
      an.frames.reserve(frames->Size());
      for (const JsonValue& frame : frames->GetArray()) {
        if (!frame.IsObject()) return fail("an action frame is not an object");
        // A key frame has few members: each key is looked up on its own.
        Frame& f = an.frames.emplace_back();
        f.frameId = J::asInt(J::getItem(&frame, "frameid"), 0);
        f.position =
            engine::Vec2(J::asFloat(J::getItem(&frame, "positionx"), 0), J::asFloat(J::getItem(&frame, "positiony"), 0));
        f.rotation = J::asFloat(J::getItem(&frame, "rotation"), 0);
        f.scaleX = J::asFloat(J::getItem(&frame, "scalex"), 1.0f);
        f.scaleY = J::asFloat(J::getItem(&frame, "scaley"), 1.0f);
        f.opacity = static_cast<uint8_t>(J::asInt(J::getItem(&frame, "opacity"), 255));
        f.tweenType = J::asInt(J::getItem(&frame, "tweenType"), 0);
      }
    }
    // Added once all its nodes are read, so a failure halfway leaves no partly filled animation in
    // the list.
    animations.push_back(std::move(a));
  }
  return true;
}
