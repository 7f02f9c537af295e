#pragma once
// The neutral description of an older-generation layout file: atlas lists, the node tree
// with each node's "options" already defaulted, and the named key-frame animations. Reading
// it touches no node, texture or reference count, so any thread may do it.
//
// File: {"textures": [...], "texturesPng": [...], "widgetTree": node, "animation": {"actionlist": [...]}}
// Node: {"classname": kind, "options": {...}, "children": [...]}
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "framework/layout/JsonNodeType.h"
#include "framework/layout/LayoutJson.h"

class LayoutDocument1x {
 public:
  struct Node {
    // Given apart, so that a new child starts from the defaults below without being zeroed whole first.
    Node();

    JsonNodeType kind = JsonNodeTypeUnknown;         // the node's "classname"
    JsonNodeType optionsKind = JsonNodeTypeUnknown;  // the options' own "classname"
    std::string name;

    bool flipX = false;
    bool flipY = false;
    bool ignoreSize = true;
    float width = 0;
    float height = 0;

    // The "path" inside each file key; none when the key or its path is missing.
    std::optional<std::string> fileNameData;
    std::optional<std::string> normalData;
    std::optional<std::string> pressedData;
    std::optional<std::string> disabledData;

    // Buttons and labels.
    std::optional<std::string> text;
    std::optional<std::string> fontName;
    float fontSize = 20;
    engine::Color3B textColor = engine::Color3B::WHITE;
    engine::Color3B color = engine::Color3B::WHITE;
    uint8_t opacity = 255;
    float areaWidth = 0;
    float areaHeight = 0;
    int hAlignment = 1;
    int vAlignment = 1;

    // Panels and scroll layers.
    bool clipAble = false;
    int direction = 2;  // 1 vertical, anything else horizontal
    bool editorClipAble = false;

    // Skeletons ("customProperty", a JSON object inside a text).
    bool hasSkeletonFiles = false;  // both "JsonFile" and "AtlasFile" given
    std::string jsonFile;
    std::string atlasFile;
    std::optional<std::string> skin;
    std::optional<std::string> animation;
    bool aniLoop = false;

    // Every node.
    int zOrder = 0;
    engine::Vec2 position;
    float scaleX = 1;
    float scaleY = 1;
    engine::Vec2 anchorPoint{0.5f, 0.5f};
    float rotation = 0;
    int tag = 0;
    bool visible = true;

    std::vector<Node> children;
  };

  struct Frame {
    int frameId = 0;
    engine::Vec2 position;
    float rotation = 0;
    float scaleX = 1;
    float scaleY = 1;
    uint8_t opacity = 255;
    int tweenType = 0;
  };

  struct ActionNode {
    std::string name;  // the registered node it animates
    int actionTag = 0;
    std::vector<Frame> frames;
  };

  struct Animation {
    std::string name;
    bool loop = false;
    float unitTime = 0.1f;  // seconds per frame
    std::vector<ActionNode> nodes;
  };

  std::vector<std::string> textures;
  std::vector<std::string> texturesPng;
  Node root;
  // In file order; entries without "name" or without action nodes are left out.
  std::vector<Animation> animations;

  // Reads a parsed older-format document. False with one log line naming `file` when
  // "widgetTree" is not an object or a list or node has the wrong type.
  bool read(const JsonValue& document, const std::string& file);

  // The text "path" inside the object under `key`; none when either is missing.
  static std::optional<std::string> getJsonOptionsPath(const JsonValue* options, const char* key);

 private:
  bool readNode(const JsonValue& object, Node& out, int depth);
  bool readAnimations(const JsonValue& document);
  bool fail(const std::string& what);

  std::string _file;
};
