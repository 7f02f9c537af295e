#pragma once
// The neutral description of a newer-generation layout file: the node tree with every option
// the reader uses, already defaulted and rounded as the format says, and the timeline part.
// Reading it touches no node, texture or reference count, so any thread may do it.
//
// File: {"Content": {"Content": {"ObjectData": node, "Animation": {...}, "AnimationList": [...]}}}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "framework/layout/JsonNodeType.h"
#include "framework/layout/LayoutJson.h"

class LayoutDocument2x {
 public:
  struct Node {
    // Given apart, so that a new child starts from the defaults below without being zeroed whole first.
    Node();

    JsonNodeType kind = JsonNodeTypeUnknown;
    std::string_view ctype;  // a view into the document read, valid while it lives; `kind` is what builds
    std::string name;  // "Name"; empty when missing

    // Every node.
    int tag = -1;
    engine::Vec2 anchorPoint;  // (0, 0)
    engine::Vec2 position;
    engine::Vec2 scale{1, 1};
    float rotation = 0;
    float rotationSkewX = 0;
    float rotationSkewY = 0;  // already folded: equals the x skew when the two differ by < 0.25
    engine::Color3B color = engine::Color3B::WHITE;  // "CColor" (a label's text colour)
    bool visible = true;
    uint8_t alpha = 255;
    int actionTag = 0;
    std::string userData;
    bool hasCallBackName = false;  // "CallBackName" holds a text (even an empty one)

    // Size: layers, image views, custom-size labels.
    bool hasSize = false;
    engine::Size size;

    // Layers and scroll layers.
    bool clipAble = false;
    int comboBoxIndex = 0;
    engine::Color3B singleColor = engine::Color3B::WHITE;
    engine::Color3B firstColor = engine::Color3B::WHITE;
    engine::Color3B endColor = engine::Color3B::WHITE;
    uint8_t backColorAlpha = 255;
    engine::Vec2 colorVector{1, 1};
    bool scale9Enable = false;
    engine::Rect scale9Insets;  // "Scale9OriginX", "Scale9OriginY", "Scale9Width", "Scale9Height"

    // "FileData"'s path: a layer's background, a sprite's image, a particle file, a tile map
    // or a nested layout; empty when none is given.
    std::string fileData;

    // Sprites, image views, buttons and skeletons.
    bool editorOnly = false;
    bool layoutOnly = false;
    bool flipX = false;
    bool flipY = false;
    engine::BlendFunc blendFunc{1, 771};

    // Buttons (and the labels' font size).
    std::string normalFile;
    std::string pressedFile;
    std::string disabledFile;
    std::string buttonText;
    std::string fontResource;
    engine::Color3B textColor = engine::Color3B::WHITE;
    int fontSize = 14;
    bool displayState = true;

    // Text labels.
    bool isCustomSize = false;
    int hAlignment = 0;  // 0 left, 1 centre, 2 right
    int vAlignment = 0;  // 0 top, 1 centre, 2 bottom
    bool outlineEnabled = false;
    engine::Color3B outlineColor = engine::Color3B::WHITE;
    int outlineSize = 1;
    bool shadowEnabled = false;
    engine::Color3B shadowColor = engine::Color3B::WHITE;
    engine::Vec2 shadowOffset{2, -2};
    std::optional<std::string> labelText;

    // Bitmap-font labels.
    std::string bmFontFile;

    // Skeletons: "JsonFile"'s path and the atlas beside it.
    std::string jsonFile;
    std::string atlasFile;
    std::string skin;
    bool autoPlay = true;
    std::string animation;
    bool loop = true;

    // Scroll, list and page views.
    bool horizontal = true;

    std::vector<Node> children;
  };

  struct Frame {
    Frame();  // as Node's

    int frameIndex = 0;
    bool tween = true;
    bool hasEasing = false;
    int easingType = 0;
    std::vector<float> easingParams;  // X0, Y0, X1, Y1 ... of "Points"
    // The value of the timeline's property.
    bool visible = true;           // "VisibleForFrame"
    float x = 0, y = 0;            // "Position", "Scale", "RotationSkew", "AnchorPoint"
    engine::Color3B color = engine::Color3B::WHITE;  // "CColor"
    int intValue = 0;              // "Alpha" (255), "ZOrder" (0)
    std::string eventName;         // "FrameEvent"
    std::string textureType;       // "FileData": "Normal" takes the path, others the plist
    std::string texturePath;
    std::string texturePlist;
    int innerActionType = 2;       // "ActionValue": 0 loop, 1 no loop, 2 single frame
    int singleFrameIndex = 0;
    std::string innerAnimationName = "-- ALL --";
  };

  struct Timeline {
    int actionTag = 0;
    std::string property;
    std::vector<Frame> frames;  // empty for a property no frame kind reads
  };

  struct Range {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
  };

  struct Animation {
    int duration = 0;  // frames; below 1 the layout has no timeline
    float speed = 1;
    std::vector<Timeline> timelines;
    std::vector<Range> ranges;
  };

  Node root;
  Animation animation;

  // Reads a parsed newer-format document. False with one log line naming `file` when the
  // layout is missing ("Content"."Content"."ObjectData") or a list or node has the wrong type.
  bool read(const JsonValue& document, const std::string& file);

  // The value objects of the format; a missing or non-object value gives the default.
  static engine::Color3B parseJsonColor(const JsonValue* object);
  static std::string parseJsonFilePath(const JsonValue* object);
  static engine::BlendFunc parseJsonBlendFunc(const JsonValue* object);
  static engine::Vec2 parseJsonPosition(const JsonValue* object);
  static engine::Vec2 parseJsonScale(const JsonValue* object);
  static engine::Vec2 parseJsonAnchorPoint(const JsonValue* object);
  static engine::Size parseJsonSize(const JsonValue* object);
  static int parseJsonTextHAlignment(const JsonValue* node);
  static int parseJsonTextVAlignment(const JsonValue* node);

 private:
  bool readNode(const JsonValue& object, Node& out, int depth);
  bool readAnimation(const JsonValue& layout);
  bool fail(const char* what);

  std::string _file;
};
