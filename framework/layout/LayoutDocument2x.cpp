#include "framework/layout/LayoutDocument2x.h"

#include <cmath>

#include "engine/base/Log.h"
#include "framework/utils/ZKUtils.h"

namespace {

using J = LayoutJson;

// Deeper trees than any editor writes are refused rather than risking the stack.
constexpr int kMaxDepth = 200;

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

engine::Color3B LayoutDocument2x::parseJsonColor(const JsonValue* object) {
  if (!object || !object->IsObject()) return engine::Color3B::WHITE;
  return engine::Color3B(static_cast<uint8_t>(J::getInt(object, "R", 255)),
                         static_cast<uint8_t>(J::getInt(object, "G", 255)),
                         static_cast<uint8_t>(J::getInt(object, "B", 255)));
}

std::string LayoutDocument2x::parseJsonFilePath(const JsonValue* object) { return J::getString(object, "Path", ""); }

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

engine::Vec2 LayoutDocument2x::parseJsonAnchorPoint(const JsonValue* object) {
  return engine::Vec2(J::getFloatRound2(object, "ScaleX", 0), J::getFloatRound2(object, "ScaleY", 0));
}

engine::Size LayoutDocument2x::parseJsonSize(const JsonValue* object) {
  return engine::Size(J::getFloatRound2(object, "X", 0), J::getFloatRound2(object, "Y", 0));
}

int LayoutDocument2x::parseJsonTextHAlignment(const JsonValue* node) {
  if (!J::hasString(node, "HorizontalAlignmentType")) return 0;
  return J::getStringView(node, "HorizontalAlignmentType") == "HT_Center" ? 1 : 2;
}

int LayoutDocument2x::parseJsonTextVAlignment(const JsonValue* node) {
  if (!J::hasString(node, "VerticalAlignmentType")) return 0;
  return J::getStringView(node, "VerticalAlignmentType") == "VT_Center" ? 1 : 2;
}

bool LayoutDocument2x::fail(const char* what) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "ZKLayerJson2x",
              engine::formatString("%s: %s", _file.c_str(), what).c_str());
  return false;
}

bool LayoutDocument2x::read(const JsonValue& document, const std::string& file) {
  _file = file;
  root = Node();
  animation = Animation();
  const JsonValue* layout = object(object(&document, "Content"), "Content");
  if (!layout) return fail("no \"Content\".\"Content\" object");
  const JsonValue* objectData = object(layout, "ObjectData");
  if (!objectData) return fail("no \"ObjectData\" object");
  if (!readNode(*objectData, root, 0)) return false;
  return readAnimation(*layout);
}

bool LayoutDocument2x::readNode(const JsonValue& o, Node& n, int depth) {
  if (depth > kMaxDepth) return fail("nodes nested too deep");
  n.ctype = J::getStringView(&o, "ctype");
  n.kind = jsonNodeTypeOfCtype(n.ctype);
  n.name = J::getStringView(&o, "Name");

  n.tag = J::getInt(&o, "Tag", -1);
  n.anchorPoint = parseJsonAnchorPoint(J::getItem(&o, "AnchorPoint"));
  n.position = parseJsonPosition(J::getItem(&o, "Position"));
  n.scale = parseJsonScale(J::getItem(&o, "Scale"));
  n.rotation = J::getFloatRound2(&o, "Rotation", 0);
  n.rotationSkewX = J::getFloatRound2(&o, "RotationSkewX", 0);
  float skewY = J::getFloatRound2(&o, "RotationSkewY", 0);
  float difference = n.rotationSkewX - skewY;
  n.rotationSkewY = (difference > -0.25f && difference < 0.25f) ? n.rotationSkewX : skewY;
  n.color = parseJsonColor(J::getItem(&o, "CColor"));
  n.visible = J::getBool(&o, "VisibleForFrame", true);
  n.alpha = static_cast<uint8_t>(J::getInt(&o, "Alpha", 255));
  n.actionTag = J::getInt(&o, "ActionTag", 0);
  n.userData = J::getStringView(&o, "UserData");
  n.hasCallBackName = J::hasString(&o, "CallBackName");

  const JsonValue* size = J::getItem(&o, "Size");
  n.hasSize = size != nullptr;
  n.size = parseJsonSize(size);
  n.fileData = parseJsonFilePath(J::getItem(&o, "FileData"));

  switch (n.kind) {
    case JsonNodeTypeLayer:
    case JsonNodeTypeScrollView:
    case JsonNodeTypeListView:
    case JsonNodeTypePageView:
      n.clipAble = J::getBool(&o, "ClipAble", false);
      n.comboBoxIndex = J::getInt(&o, "ComboBoxIndex", 0);
      n.singleColor = parseJsonColor(J::getItem(&o, "SingleColor"));
      n.firstColor = parseJsonColor(J::getItem(&o, "FirstColor"));
      n.endColor = parseJsonColor(J::getItem(&o, "EndColor"));
      n.backColorAlpha = static_cast<uint8_t>(J::getInt(&o, "BackColorAlpha", 255));
      n.colorVector = parseJsonScale(J::getItem(&o, "ColorVector"));
      n.scale9Enable = J::getBool(&o, "Scale9Enable", false);
      n.scale9Insets = engine::Rect(J::getFloat(&o, "Scale9OriginX", 0), J::getFloat(&o, "Scale9OriginY", 0),
                                    J::getFloat(&o, "Scale9Width", 0), J::getFloat(&o, "Scale9Height", 0));
      if (isJsonNodeTypeScroll(n.kind)) {
        const char* key = n.kind == JsonNodeTypeScrollView ? "ScrollDirectionType" : "DirectionType";
        n.horizontal = J::getStringView(&o, key) != "Vertical";
      }
      break;
    case JsonNodeTypeSprite:
    case JsonNodeTypeImageView:
    case JsonNodeTypeButton:
      n.editorOnly = J::getBool(&o, "EditorOnly", false);
      n.layoutOnly = J::getBool(&o, "LayoutOnly", false);
      n.flipX = J::getBool(&o, "FlipX", false);
      n.flipY = J::getBool(&o, "FlipY", false);
      n.blendFunc = parseJsonBlendFunc(J::getItem(&o, "BlendFunc"));
      n.scale9Enable = J::getBool(&o, "Scale9Enable", false);
      n.scale9Insets = engine::Rect(J::getFloat(&o, "Scale9OriginX", 0), J::getFloat(&o, "Scale9OriginY", 0),
                                    J::getFloat(&o, "Scale9Width", 0), J::getFloat(&o, "Scale9Height", 0));
      if (n.kind == JsonNodeTypeButton) {
        n.normalFile = parseJsonFilePath(J::getItem(&o, "NormalFileData"));
        n.pressedFile = parseJsonFilePath(J::getItem(&o, "PressedFileData"));
        n.disabledFile = parseJsonFilePath(J::getItem(&o, "DisabledFileData"));
        n.buttonText = J::getStringView(&o, "ButtonText");
        n.fontResource = parseJsonFilePath(J::getItem(&o, "FontResource"));
        n.textColor = parseJsonColor(J::getItem(&o, "TextColor"));
        n.fontSize = J::getInt(&o, "FontSize", 14);
        n.displayState = J::getBool(&o, "DisplayState", true);
      }
      break;
    case JsonNodeTypeLabel:
      n.isCustomSize = J::getBool(&o, "IsCustomSize", false);
      n.hAlignment = parseJsonTextHAlignment(&o);
      n.vAlignment = parseJsonTextVAlignment(&o);
      n.fontSize = J::getInt(&o, "FontSize", 14);
      n.fontResource = parseJsonFilePath(J::getItem(&o, "FontResource"));
      n.outlineEnabled = J::getBool(&o, "OutlineEnabled", false);
      n.outlineColor = parseJsonColor(J::getItem(&o, "OutlineColor"));
      n.outlineSize = J::getInt(&o, "OutlineSize", 1);
      n.shadowEnabled = J::getBool(&o, "ShadowEnabled", false);
      n.shadowColor = parseJsonColor(J::getItem(&o, "ShadowColor"));
      n.shadowOffset = engine::Vec2(static_cast<float>(J::getInt(&o, "ShadowOffsetX", 2)),
                                    static_cast<float>(J::getInt(&o, "ShadowOffsetY", -2)));
      if (J::hasString(&o, "LabelText")) n.labelText = J::getStringView(&o, "LabelText");
      break;
    case JsonNodeTypeBMFont:
      n.bmFontFile = parseJsonFilePath(J::getItem(&o, "LabelBMFontFile_CNB"));
      if (J::hasString(&o, "LabelText")) n.labelText = J::getStringView(&o, "LabelText");
      break;
    case JsonNodeTypeSkeleton:
      n.editorOnly = J::getBool(&o, "EditorOnly", false);
      n.layoutOnly = J::getBool(&o, "LayoutOnly", false);
      n.jsonFile = parseJsonFilePath(J::getItem(&o, "JsonFile"));
      n.atlasFile = n.jsonFile;
      ZKUtils::replace(n.atlasFile, ".json", ".atlas");
      n.skin = J::getStringView(&o, "Skin");
      n.autoPlay = J::getBool(&o, "AutoPlay", true);
      n.animation = J::getStringView(&o, "Animation");
      n.loop = J::getBool(&o, "Loop", true);
      break;
    case JsonNodeTypeParticle:
      n.blendFunc = parseJsonBlendFunc(J::getItem(&o, "BlendFunc"));
      break;
    default:
      break;
  }

  const JsonValue* children = nullptr;
  if (!list(&o, "Children", children)) return fail(("\"Children\" of \"" + n.name + "\" is not a list").c_str());
  if (children) {
    n.children.reserve(children->Size());
    for (const JsonValue& entry : children->GetArray()) {
      if (!entry.IsObject()) return fail(("a child of \"" + n.name + "\" is not an object").c_str());
      n.children.emplace_back();
      if (!readNode(entry, n.children.back(), depth + 1)) return false;
    }
  }
  return true;
}

bool LayoutDocument2x::readAnimation(const JsonValue& layout) {
  const JsonValue* ranges = nullptr;
  if (!list(&layout, "AnimationList", ranges)) return fail("\"AnimationList\" is not a list");
  if (ranges) {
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
  for (const JsonValue& entry : timelines->GetArray()) {
    if (!entry.IsObject()) return fail("a timeline is not an object");
    Timeline& t = animation.timelines.emplace_back();
    t.actionTag = J::getInt(&entry, "ActionTag", 0);
    t.property = J::getStringView(&entry, "Property");
    const JsonValue* frames = nullptr;
    if (!list(&entry, "Frames", frames)) return fail("\"Frames\" of a timeline is not a list");
    if (!frames) continue;
    const std::string& p = t.property;
    bool known = p == "VisibleForFrame" || p == "Position" || p == "Scale" || p == "RotationSkew" ||
                 p == "CColor" || p == "FrameEvent" || p == "FileData" || p == "Alpha" || p == "AnchorPoint" ||
                 p == "ZOrder" || p == "ActionValue";
    if (!known) continue;
    for (const JsonValue& fo : frames->GetArray()) {
      if (!fo.IsObject()) return fail("a key frame is not an object");
      Frame& f = t.frames.emplace_back();
      f.frameIndex = J::getInt(&fo, "FrameIndex", 0);
      f.tween = J::getBool(&fo, "Tween", true);
      if (const JsonValue* easing = object(&fo, "EasingData")) {
        f.hasEasing = true;
        f.easingType = J::getInt(easing, "Type", 0);
        const JsonValue* points = J::getItem(easing, "Points");
        if (points && points->IsArray()) {
          for (const JsonValue& point : points->GetArray()) {
            f.easingParams.push_back(J::getFloat(&point, "X", 0));
            f.easingParams.push_back(J::getFloat(&point, "Y", 0));
          }
        }
      }
      if (p == "VisibleForFrame") {
        f.visible = J::getBool(&fo, "Value", true);
      } else if (p == "Position" || p == "Scale" || p == "RotationSkew" || p == "AnchorPoint") {
        f.x = J::getFloatRound2(&fo, "X", 0);
        f.y = J::getFloatRound2(&fo, "Y", 0);
      } else if (p == "CColor") {
        f.color = parseJsonColor(J::getItem(&fo, "Color"));
      } else if (p == "FrameEvent") {
        f.eventName = J::getStringView(&fo, "Value");
      } else if (p == "FileData") {
        const JsonValue* texture = J::getItem(&fo, "TextureFile");
        f.textureType = J::getStringView(texture, "Type");
        f.texturePath = J::getStringView(texture, "Path");
        f.texturePlist = J::getStringView(texture, "Plist");
      } else if (p == "Alpha") {
        f.intValue = J::getInt(&fo, "Value", 255);
      } else if (p == "ZOrder") {
        f.intValue = J::getInt(&fo, "Value", 0);
      } else if (p == "ActionValue") {
        std::string_view type = J::getStringView(&fo, "InnerActionType");
        f.innerActionType = type == "LoopAction" ? 0 : type == "NoLoopAction" ? 1 : 2;
        f.singleFrameIndex = J::getInt(&fo, "SingleFrameIndex", 0);
        f.innerAnimationName = J::getString(&fo, "CurrentAniamtionName", "-- ALL --");
      }
    }
  }
  return true;
}
