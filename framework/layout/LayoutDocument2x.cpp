/*
 * Turns a parsed newer-format layout into a tree of nodes and one animation with named ranges and
 * timelines. read finds the inner "Content" object, passes its "ObjectData" to the recursive
 * readNode and then gives the inner object itself to readAnimation. Nodes look their keys up
 * together through a shared key list, whereas key frames look up the few they need one by one. The
 * parseJson helpers turn small JSON objects into engine values and supply the defaults. A missing
 * main object or a wrong container type ends the read through fail, leaving the members partly
 * filled.
 */
#include "framework/layout/LayoutDocument2x.h"

#include <cmath>

#include "engine/base/Log.h"
#include "framework/utils/ZKUtils.h"

namespace {

using J = LayoutJson;

// Deeper trees than any editor writes are refused rather than risking the stack.
constexpr int kMaxDepth = 200;

// Gives null for a missing key and for a value of another type alike, so read needs one test for
// both.
const JsonValue* object(const JsonValue* parent, const char* key) {
  const JsonValue* v = J::getItem(parent, key);
  return v && v->IsObject() ? v : nullptr;
}

// A list key: missing reads as empty (null, true); present but not an array is malformed.
bool list(const JsonValue* parent, const char* key, const JsonValue*& out) {
  out = J::getItem(parent, key);
  if (!out || out->IsNull()) {
    out = nullptr;
    return true;
  }
  return out->IsArray();
}

}  // namespace

// Defaulting these outside the class makes them user-provided, so a value-initialised Node or
// Frame runs its member defaults without being zeroed whole first.
LayoutDocument2x::Node::Node() = default;
LayoutDocument2x::Frame::Frame() = default;

// Anything but an object gives white, and a missing channel counts as 255: {"R": 0} gives (0, 255,
// 255). Values are cut to their low eight bits, so 256 becomes 0.
engine::Color3B LayoutDocument2x::parseJsonColor(const JsonValue* object) {
  if (!object || !object->IsObject()) return engine::Color3B::WHITE;
  return engine::Color3B(static_cast<uint8_t>(J::getInt(object, "R", 255)),
                         static_cast<uint8_t>(J::getInt(object, "G", 255)),
                         static_cast<uint8_t>(J::getInt(object, "B", 255)));
}

std::string LayoutDocument2x::parseJsonFilePath(const JsonValue* object) { return J::getString(object, "Path", ""); }

// A missing object and a missing member fall back to the same numbers, so a half-given pair is
// completed: {"Dst": 1} gives {1, 1}.
engine::BlendFunc LayoutDocument2x::parseJsonBlendFunc(const JsonValue* object) {
  if (!object || !object->IsObject()) return engine::BlendFunc{1, 771};
  return engine::BlendFunc{static_cast<unsigned>(J::getInt(object, "Src", 1)),
                           static_cast<unsigned>(J::getInt(object, "Dst", 771))};
}

engine::Vec2 LayoutDocument2x::parseJsonPosition(const JsonValue* object) {
  return engine::Vec2(J::getFloatRound2(object, "X", 0), J::getFloatRound2(object, "Y", 0));
}

engine::Vec2 LayoutDocument2x::parseJsonScale(const JsonValue* object) {
  return engine::Vec2(J::getFloatRound2(object, "ScaleX", 1), J::getFloatRound2(object, "ScaleY", 1));
}

// Reads the same keys as parseJsonScale but with 0 as default, so the two can't be swapped: an
// empty object gives (0, 0) here and (1, 1) there.
engine::Vec2 LayoutDocument2x::parseJsonAnchorPoint(const JsonValue* object) {
  return engine::Vec2(J::getFloatRound2(object, "ScaleX", 0), J::getFloatRound2(object, "ScaleY", 0));
}

engine::Size LayoutDocument2x::parseJsonSize(const JsonValue* object) {
  return engine::Size(J::getFloatRound2(object, "X", 0), J::getFloatRound2(object, "Y", 0));
}

// Three results: 0 when the key holds no text, 1 for "HT_Center" and 2 for other texts, so
// "HT_Right" gives 2. The vertical version below works alike with "VT_Center".
int LayoutDocument2x::parseJsonTextHAlignment(const JsonValue* node) {
  if (!J::hasString(node, "HorizontalAlignmentType")) return 0;
  return J::getStringView(node, "HorizontalAlignmentType") == "HT_Center" ? 1 : 2;
}

int LayoutDocument2x::parseJsonTextVAlignment(const JsonValue* node) {
  if (!J::hasString(node, "VerticalAlignmentType")) return 0;
  return J::getStringView(node, "VerticalAlignmentType") == "VT_Center" ? 1 : 2;
}

// Takes a plain pointer that need only last for the call, so readNode can pass c_str() of a
// message it joins on the spot. The false it returns is meant to be returned by the caller.
bool LayoutDocument2x::fail(const char* what) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "ZKLayerJson2x",
              engine::formatString("%s: %s", _file.c_str(), what).c_str());
  return false;
}

bool LayoutDocument2x::read(const JsonValue& document, const std::string& file) {
  _file = file;
  root = Node();
  animation = Animation();
  // Two objects named "Content" are nested, and the layout is the inner one.
  const JsonValue* layout = object(object(&document, "Content"), "Content");
  if (!layout) return fail("no \"Content\".\"Content\" object");
  const JsonValue* objectData = object(layout, "ObjectData");
  if (!objectData) return fail("no \"ObjectData\" object");
  if (!readNode(*objectData, root, 0)) return false;
  // The animation data lies beside "ObjectData", not inside the tree, so this takes the layout
  // object. It runs last, so a bad tree leaves the animation empty.
  return readAnimation(*layout);
}

namespace {

// The keys a node may have, in the order of `nodeKeys` below.
enum NodeKey {
  kCtype, kName, kTag, kAnchorPoint, kPosition, kScale, kRotation, kRotationSkewX, kRotationSkewY, kCColor,
  kVisibleForFrame, kAlpha, kActionTag, kUserData, kCallBackName, kSize, kFileData, kClipAble, kComboBoxIndex,
  kSingleColor, kFirstColor, kEndColor, kBackColorAlpha, kColorVector, kScale9Enable, kScale9OriginX,
  kScale9OriginY, kScale9Width, kScale9Height, kScrollDirectionType, kDirectionType, kEditorOnly, kLayoutOnly,
  kFlipX, kFlipY, kBlendFunc, kNormalFileData, kPressedFileData, kDisabledFileData, kButtonText, kFontResource,
  kTextColor, kFontSize, kDisplayState, kIsCustomSize, kHorizontalAlignmentType, kVerticalAlignmentType,
  kOutlineEnabled, kOutlineColor, kOutlineSize, kShadowEnabled, kShadowColor, kShadowOffsetX, kShadowOffsetY,
  kLabelText, kLabelBMFontFile, kJsonFile, kSkin, kAutoPlay, kAnimation, kLoop, kChildren, kNodeKeyCount
};

// Fields are found by position, so this list must follow NodeKey entry for entry. A key added to
// just one of them makes the later constants read their neighbours' values, with no compile error.
// The static is built once, and the language guards that against threads that arrive together.
const J::Keys& nodeKeys() {
  static const J::Keys keys{
      "ctype", "Name", "Tag", "AnchorPoint", "Position", "Scale", "Rotation", "RotationSkewX", "RotationSkewY",
      "CColor", "VisibleForFrame", "Alpha", "ActionTag", "UserData", "CallBackName", "Size", "FileData",
      "ClipAble", "ComboBoxIndex", "SingleColor", "FirstColor", "EndColor", "BackColorAlpha", "ColorVector",
      "Scale9Enable", "Scale9OriginX", "Scale9OriginY", "Scale9Width", "Scale9Height", "ScrollDirectionType",
      "DirectionType", "EditorOnly", "LayoutOnly", "FlipX", "FlipY", "BlendFunc", "NormalFileData",
      "PressedFileData", "DisabledFileData", "ButtonText", "FontResource", "TextColor", "FontSize",
      "DisplayState", "IsCustomSize", "HorizontalAlignmentType", "VerticalAlignmentType", "OutlineEnabled",
      "OutlineColor", "OutlineSize", "ShadowEnabled", "ShadowColor", "ShadowOffsetX", "ShadowOffsetY",
      "LabelText", "LabelBMFontFile_CNB", "JsonFile", "Skin", "AutoPlay", "Animation", "Loop", "Children"};
  return keys;
}

// parseJsonFilePath as a view, so that a node's string takes the text without a temporary.
std::string_view path(const JsonValue* file) { return J::getStringView(file, "Path"); }

// Makes the same choice as parseJsonTextHAlignment and parseJsonTextVAlignment, but from a value
// readNode has already looked up; centre is the text that gives 1.
int alignment(const JsonValue* value, std::string_view centre) {
  if (!J::isString(value)) return 0;
  return J::asStringView(value) == centre ? 1 : 2;
}

}  // namespace

// Fills a freshly built n: first the fields shared by all kinds, then those of its kind, then its
// children. The root comes in at depth 0 and each child one deeper, so 201 levels pass before the
// limit fails the file.
bool LayoutDocument2x::readNode(const JsonValue& o, Node& n, int depth) {
  if (depth > kMaxDepth) return fail("nodes nested too deep");
  const J::Keys& keys = nodeKeys();
  static_assert(kNodeKeyCount <= J::Keys::kMaxKeys);
  const J::Fields f(keys, &o);
  n.ctype = J::asStringView(f[kCtype]);
  n.kind = jsonNodeTypeOfCtype(n.ctype);
  n.name = J::asStringView(f[kName]);

  n.tag = J::asInt(f[kTag], -1);
  n.anchorPoint = parseJsonAnchorPoint(f[kAnchorPoint]);
  n.position = parseJsonPosition(f[kPosition]);
  n.scale = parseJsonScale(f[kScale]);
  n.rotation = J::asFloatRound2(f[kRotation], 0);
  n.rotationSkewX = J::asFloatRound2(f[kRotationSkewX], 0);
  float skewY = J::asFloatRound2(f[kRotationSkewY], 0);
  float difference = n.rotationSkewX - skewY;
  // Skews less than 0.25 apart are made equal, with X winning: 30 and 30.2 become 30 and 30, while
  // 30 and 30.25 stay as they are because the bounds are exclusive.
  n.rotationSkewY = (difference > -0.25f && difference < 0.25f) ? n.rotationSkewX : skewY;
  n.color = parseJsonColor(f[kCColor]);
  n.visible = J::asBool(f[kVisibleForFrame], true);
  n.alpha = static_cast<uint8_t>(J::asInt(f[kAlpha], 255));
  n.actionTag = J::asInt(f[kActionTag], 0);
  n.userData = J::asStringView(f[kUserData]);
  n.hasCallBackName = J::isString(f[kCallBackName]);

  const JsonValue* size = f[kSize];
  // parseJsonSize gives a zero size for a missing key as well as for a written zero; this flag
  // tells the two apart.
  n.hasSize = size != nullptr;
  n.size = parseJsonSize(size);
  n.fileData = path(f[kFileData]);

  auto insets = [&f] {
    return engine::Rect(J::asFloat(f[kScale9OriginX], 0), J::asFloat(f[kScale9OriginY], 0),
                        J::asFloat(f[kScale9Width], 0), J::asFloat(f[kScale9Height], 0));
  };
  // Only the keys that belong to the kind are read, and the other fields keep their defaults. A
  // key under a node of another kind is therefore ignored: "ClipAble" on a label has no effect.
  switch (n.kind) {
    case JsonNodeTypeLayer:
    case JsonNodeTypeScrollView:
    case JsonNodeTypeListView:
    case JsonNodeTypePageView:
      n.clipAble = J::asBool(f[kClipAble], false);
      n.comboBoxIndex = J::asInt(f[kComboBoxIndex], 0);
      n.singleColor = parseJsonColor(f[kSingleColor]);
      n.firstColor = parseJsonColor(f[kFirstColor]);
      n.endColor = parseJsonColor(f[kEndColor]);
      n.backColorAlpha = static_cast<uint8_t>(J::asInt(f[kBackColorAlpha], 255));
      // The vector is stored under "ScaleX" and "ScaleY", hence the scale parser; a missing part
      // is 1.
      n.colorVector = parseJsonScale(f[kColorVector]);
      n.scale9Enable = J::asBool(f[kScale9Enable], false);
      n.scale9Insets = insets();
      // Scroll views name their direction under a different key than list and page views do. Only
      // the exact text "Vertical" turns horizontal off, so a missing key means horizontal.
      if (isJsonNodeTypeScroll(n.kind))
        n.horizontal = J::asStringView(f[n.kind == JsonNodeTypeScrollView ? kScrollDirectionType : kDirectionType]) !=
                       "Vertical";
      break;
    case JsonNodeTypeSprite:
    case JsonNodeTypeImageView:
    case JsonNodeTypeButton:
      n.editorOnly = J::asBool(f[kEditorOnly], false);
      n.layoutOnly = J::asBool(f[kLayoutOnly], false);
      n.flipX = J::asBool(f[kFlipX], false);
      n.flipY = J::asBool(f[kFlipY], false);
      n.blendFunc = parseJsonBlendFunc(f[kBlendFunc]);
      n.scale9Enable = J::asBool(f[kScale9Enable], false);
      n.scale9Insets = insets();
      if (n.kind == JsonNodeTypeButton) {
        n.normalFile = path(f[kNormalFileData]);
        n.pressedFile = path(f[kPressedFileData]);
        n.disabledFile = path(f[kDisabledFileData]);
        n.buttonText = J::asStringView(f[kButtonText]);
        n.fontResource = path(f[kFontResource]);
        n.textColor = parseJsonColor(f[kTextColor]);
        n.fontSize = J::asInt(f[kFontSize], 14);
        n.displayState = J::asBool(f[kDisplayState], true);
      }
      break;
    case JsonNodeTypeLabel:
      n.isCustomSize = J::asBool(f[kIsCustomSize], false);
      n.hAlignment = alignment(f[kHorizontalAlignmentType], "HT_Center");
      n.vAlignment = alignment(f[kVerticalAlignmentType], "VT_Center");
      n.fontSize = J::asInt(f[kFontSize], 14);
      n.fontResource = path(f[kFontResource]);
      n.outlineEnabled = J::asBool(f[kOutlineEnabled], false);
      n.outlineColor = parseJsonColor(f[kOutlineColor]);
      n.outlineSize = J::asInt(f[kOutlineSize], 1);
      n.shadowEnabled = J::asBool(f[kShadowEnabled], false);
      n.shadowColor = parseJsonColor(f[kShadowColor]);
      n.shadowOffset = engine::Vec2(static_cast<float>(J::asInt(f[kShadowOffsetX], 2)),
                                    static_cast<float>(J::asInt(f[kShadowOffsetY], -2)));
      // Without a text under the key labelText keeps its default, here and for bitmap font labels.
      if (J::isString(f[kLabelText])) n.labelText = J::asStringView(f[kLabelText]);
      break;
    case JsonNodeTypeBMFont:
      n.bmFontFile = path(f[kLabelBMFontFile]);
      if (J::isString(f[kLabelText])) n.labelText = J::asStringView(f[kLabelText]);
      break;
    case JsonNodeTypeSkeleton:
      n.editorOnly = J::asBool(f[kEditorOnly], false);
      n.layoutOnly = J::asBool(f[kLayoutOnly], false);
      n.jsonFile = path(f[kJsonFile]);
      // The atlas path is derived from the skeleton's path and has no key of its own here:
      // "a/hero.json" gives "a/hero.atlas". The two files must therefore share folder and base
      // name.
      n.atlasFile = n.jsonFile;
      ZKUtils::replace(n.atlasFile, ".json", ".atlas");
      n.skin = J::asStringView(f[kSkin]);
      n.autoPlay = J::asBool(f[kAutoPlay], true);
      n.animation = J::asStringView(f[kAnimation]);
      n.loop = J::asBool(f[kLoop], true);
      break;
    case JsonNodeTypeParticle:
      n.blendFunc = parseJsonBlendFunc(f[kBlendFunc]);
      break;
    // Nested layouts and tile maps land here with the shared fields, fileData among them. So do
    // unknown kinds, whose children are still read below, so a malformed child under one fails the
    // file too.
    default:
      break;
  }

  const JsonValue* children = f[kChildren];
  // Same rule as list(), repeated because the value is already looked up: null means no children.
  if (children && children->IsNull()) children = nullptr;
  if (children && !children->IsArray()) return fail(("\"Children\" of \"" + n.name + "\" is not a list").c_str());
  if (children) {
    n.children.reserve(children->Size());
    for (const JsonValue& entry : children->GetArray()) {
      if (!entry.IsObject()) return fail(("a child of \"" + n.name + "\" is not an object").c_str());
      // The reference to the new child survives the recursion, which adds to the child's own list
      // and not to this one.
      n.children.emplace_back();
      if (!readNode(entry, n.children.back(), depth + 1)) return false;
    }
  }
  return true;
}

namespace {

// What a timeline's frames hold, by its "Property".
enum class Property { Unknown, Visible, Pair, Color, Event, Texture, Alpha, ZOrder, InnerAction };

// Groups the property names by the frame fields they fill. Position, Scale, RotationSkew and
// AnchorPoint all store x and y, so one case reads the four. A new property needs an entry here
// and a case in readAnimation, or its frames are left out.
Property propertyOf(std::string_view p) {
  if (p == "VisibleForFrame") return Property::Visible;
  if (p == "Position" || p == "Scale" || p == "RotationSkew" || p == "AnchorPoint") return Property::Pair;
  if (p == "CColor") return Property::Color;
  if (p == "FrameEvent") return Property::Event;
  if (p == "FileData") return Property::Texture;
  if (p == "Alpha") return Property::Alpha;
  if (p == "ZOrder") return Property::ZOrder;
  if (p == "ActionValue") return Property::InnerAction;
  return Property::Unknown;
}

}  // namespace

// The ranges come from "AnimationList", outside "Animation", so they are kept even when a missing
// or null "Animation" ends the read early with success.
bool LayoutDocument2x::readAnimation(const JsonValue& layout) {
  const JsonValue* ranges = nullptr;
  if (!list(&layout, "AnimationList", ranges)) return fail("\"AnimationList\" is not a list");
  if (ranges) {
    animation.ranges.reserve(ranges->Size());
    for (const JsonValue& entry : ranges->GetArray()) {
      if (!entry.IsObject()) return fail("an \"AnimationList\" entry is not an object");
      animation.ranges.push_back(Range{J::getString(&entry, "Name", ""), J::getInt(&entry, "StartIndex", 0),
                                       J::getInt(&entry, "EndIndex", 0)});
    }
  }
  const JsonValue* anim = J::getItem(&layout, "Animation");
  if (!anim || anim->IsNull()) return true;
  if (!anim->IsObject()) return fail("\"Animation\" is not an object");
  animation.duration = J::getInt(anim, "Duration", 0);
  animation.speed = J::getFloat(anim, "Speed", 1.0f);
  const JsonValue* timelines = nullptr;
  if (!list(anim, "Timelines", timelines)) return fail("\"Timelines\" is not a list");
  if (!timelines) return true;
  animation.timelines.reserve(timelines->Size());
  for (const JsonValue& entry : timelines->GetArray()) {
    if (!entry.IsObject()) return fail("a timeline is not an object");
    Timeline& t = animation.timelines.emplace_back();
    t.actionTag = J::getInt(&entry, "ActionTag", 0);
    t.property = J::getStringView(&entry, "Property");
    const JsonValue* frames = nullptr;
    if (!list(&entry, "Frames", frames)) return fail("\"Frames\" of a timeline is not a list");
    if (!frames) continue;
    const Property p = propertyOf(t.property);
    // A timeline with an unknown property stays in the list with its tag and property text but no
    // frames. Its frames aren't looked at, so a malformed one there does not fail the file.
    if (p == Property::Unknown) continue;
    t.frames.reserve(frames->Size());
    for (const JsonValue& fo : frames->GetArray()) {
      if (!fo.IsObject()) return fail("a key frame is not an object");
      // A key frame has few members: each key its property reads is looked up on its own.
      Frame& f = t.frames.emplace_back();
      f.frameIndex = J::asInt(J::getItem(&fo, "FrameIndex"), 0);
      f.tween = J::asBool(J::getItem(&fo, "Tween"), true);
      if (const JsonValue* easing = J::asObject(J::getItem(&fo, "EasingData"))) {
        f.hasEasing = true;
        f.easingType = J::getInt(easing, "Type", 0);
        const JsonValue* points = J::getItem(easing, "Points");
        if (points && points->IsArray()) {
          // Points are flattened to x, y, x, y: (0, 0) and (0.5, 1) give 0, 0, 0.5, 1, so the size
          // is twice the number of points. It stays empty when "Points" is missing, though
          // hasEasing is already set.
          f.easingParams.reserve(2 * points->Size());
          for (const JsonValue& point : points->GetArray()) {
            f.easingParams.push_back(J::getFloat(&point, "X", 0));
            f.easingParams.push_back(J::getFloat(&point, "Y", 0));
          }
        }
      }
      switch (p) {
        case Property::Visible: f.visible = J::asBool(J::getItem(&fo, "Value"), true); break;
        case Property::Pair:
          f.x = J::asFloatRound2(J::getItem(&fo, "X"), 0);
          f.y = J::asFloatRound2(J::getItem(&fo, "Y"), 0);
          break;
        case Property::Color: f.color = parseJsonColor(J::getItem(&fo, "Color")); break;
        case Property::Event: f.eventName = J::asStringView(J::getItem(&fo, "Value")); break;
        case Property::Texture: {
          const JsonValue* texture = J::getItem(&fo, "TextureFile");
          f.textureType = J::getStringView(texture, "Type");
          f.texturePath = J::getStringView(texture, "Path");
          f.texturePlist = J::getStringView(texture, "Plist");
          break;
        }
        // Alpha and ZOrder share intValue and differ in their defaults, so the number means
        // nothing without the timeline's property. Alpha is kept as a full int here, unlike a
        // node's alpha, which is cut to eight bits.
        case Property::Alpha: f.intValue = J::asInt(J::getItem(&fo, "Value"), 255); break;
        case Property::ZOrder: f.intValue = J::asInt(J::getItem(&fo, "Value"), 0); break;
        case Property::InnerAction: {
          std::string_view type = J::asStringView(J::getItem(&fo, "InnerActionType"));
          // "LoopAction" gives 0, "NoLoopAction" gives 1, and other texts or a missing key give 2.
          f.innerActionType = type == "LoopAction" ? 0 : type == "NoLoopAction" ? 1 : 2;
          f.singleFrameIndex = J::asInt(J::getItem(&fo, "SingleFrameIndex"), 0);
          // The key is matched in exactly this spelling. Without a text under it
          // innerAnimationName keeps its default.
          const JsonValue* name = J::getItem(&fo, "CurrentAniamtionName");
          if (J::isString(name)) f.innerAnimationName = J::asStringView(name);
          break;
        }
        case Property::Unknown: break;
      }
    }
  }
  return true;
}
