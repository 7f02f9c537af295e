// The neutral descriptions of both layout generations: defaults, rounding, kinds and the
// refusal of malformed files.
#include <gtest/gtest.h>

#include <string>

#include "framework/layout/LayoutDocument1x.h"
#include "framework/layout/LayoutDocument2x.h"
#include "framework/layout/LayoutJson.h"
#include "tests/support/LogCapture.h"

namespace {

// Feeds inline JSON texts to LayoutJson and to the two document readers and checks the plain
// values that come out, with no nodes built. The 2x tests wrap a list of children with layout2x,
// parse and read it in read2x, and then look at the children in the order of the text. The 1x test
// and the malformed cases call parse and read themselves, because they need the whole root or
// expect the read to fail. Looked-up items are pointers into the parsed document, so each test
// keeps its DocumentPtr alive while it compares them.
LayoutJson::DocumentPtr parse(const std::string& text) {
  return LayoutJson::DocumentPtr(LayoutJson::readJsonFromData(text.data(), text.size(), "inline"));
}

// A newer-format layout whose root holds `children` (a JSON array text) and `layoutExtra`.
std::string layout2x(const std::string& children, const std::string& layoutExtra = "") {
  // layoutExtra lands in front of "ObjectData", so a non-empty one must end with its own comma.
  // The four closing braces end ObjectData, the inner Content, the outer Content and the root.
  return R"({"Content":{"Content":{)" + layoutExtra + R"("ObjectData":{"ctype":"GameLayerObjectData","Children":)" +
         children + "}}}}";
}

// Reports failures with EXPECT, since ASSERT returns without a value and so cannot stand in a
// function that returns a document. After a failed read the test goes on with whatever `out`
// holds, which is why some callers assert the child count before they index.
LayoutDocument2x read2x(const std::string& text) {
  auto doc = parse(text);
  EXPECT_TRUE(doc);
  LayoutDocument2x out;
  // The `doc &&` keeps a text that failed to parse from being dereferenced; the failure is still
  // reported.
  EXPECT_TRUE(doc && out.read(*doc, "inline.json"));
  return out;
}

// Rounding cuts off after the second decimal and never moves away from zero: 1.239 gives 1.23 and
// -1.239 gives -1.23, not -1.24.
TEST(LayoutJson, RoundsTowardZeroToTwoDecimalsInSinglePrecision) {
  struct Case {
    float in, out;
  } cases[] = {
      {0.29f, 0.29f},  // 0.29f x 100 is exactly 29 in float (28.99... in double)
      {1.239f, 1.23f}, {100.129f, 100.12f}, {-0.005f, 0.0f}, {-1.239f, -1.23f}, {5.0f, 5.0f},
  };
  // The comparison is exact on purpose. A product taken in double would cut 28.99... to 28 and
  // give 0.28 for the first case, which a tolerance could let through.
  for (const Case& c : cases) EXPECT_EQ(LayoutJson::roundDown2(c.in), c.out) << c.in;
  // -0.005 is cut to zero, and EXPECT_EQ takes -0.0 and 0.0 as equal, so the loop above cannot see
  // a negative zero. The sign bit can.
  EXPECT_FALSE(std::signbit(LayoutJson::roundDown2(-0.005f)));
}

TEST(LayoutJson, TypedReadsTakeTheDefaultForMissingOrOtherTypes) {
  auto doc = parse(R"({"t":true,"f":false,"one":1,"s":"x","d":7.9,"neg":-7.9,"big":1e20,"dup":1,"dup":2})");
  ASSERT_TRUE(doc);
  EXPECT_TRUE(LayoutJson::getBool(doc.get(), "t", false));
  EXPECT_FALSE(LayoutJson::getBool(doc.get(), "f", true));
  // The default passed here is true, so the false result shows that getBool keeps its default for
  // a missing key but reads a present value of another type as false. getInt differs: for the text
  // "x" it returns the default 5.
  EXPECT_FALSE(LayoutJson::getBool(doc.get(), "one", true));  // only the literal true is true
  EXPECT_FALSE(LayoutJson::getBool(doc.get(), "s", true));
  EXPECT_TRUE(LayoutJson::getBool(doc.get(), "missing", true));
  // Fractions are cut toward zero, so 7.9 gives 7 and -7.9 gives -7 rather than -8.
  EXPECT_EQ(LayoutJson::getInt(doc.get(), "d", 0), 7);
  EXPECT_EQ(LayoutJson::getInt(doc.get(), "neg", 0), -7);
  // 1e20 does not fit an int, and the read is held at the largest value instead of wrapping.
  EXPECT_EQ(LayoutJson::getInt(doc.get(), "big", 0), INT32_MAX);
  EXPECT_EQ(LayoutJson::getInt(doc.get(), "s", 5), 5);
  EXPECT_EQ(LayoutJson::getInt(doc.get(), "dup", 0), 1);  // the first of duplicate keys
  EXPECT_EQ(LayoutJson::getString(doc.get(), "one", "def"), "def");
  // Positions count from zero in the order of the text: "t", "f", then "one" at 2.
  EXPECT_EQ(LayoutJson::getItemAt(doc.get(), 2), LayoutJson::getItem(doc.get(), "one"));
  // Both "dup" members count, which makes nine members at 0 to 8, so 9 is the first position past
  // the end.
  EXPECT_EQ(LayoutJson::getItemAt(doc.get(), 9), nullptr);
  EXPECT_EQ(LayoutJson::getItemAt(doc.get(), -1), nullptr);
}

// One pass over an object's members gives what the keyed reads give: the first of duplicate
// names, null for missing keys and names only a byte or a length away, nothing for a non-object.
TEST(LayoutJson, FieldsMatchTheKeyedReads) {
  // The names are picked to be easy to confuse: ScaleX and ScaleY differ in the last byte, "ab"
  // and "ba" hold the same bytes in another order, and the empty name has no bytes to compare.
  const LayoutJson::Keys keys{"X", "Y", "ScaleX", "ScaleY", "dup", "", "ab", "ba", "abc", "X"};
  EXPECT_EQ(keys.size(), 9u);  // the second "X" is the same key
  // "Scale", "ScaleXY", "x" and "abcd" are near misses of keys that the document does not hold, so
  // X, ScaleX, ScaleY, "ab" and "abc" must stay null.
  auto doc = parse(R"({"Y":2,"dup":1,"dup":2,"":5,"ba":"b","Scale":9,"ScaleXY":9,"x":9,"abcd":9})");
  ASSERT_TRUE(doc);
  const LayoutJson::Fields fields(keys, doc.get());
  for (const char* key : {"X", "Y", "ScaleX", "ScaleY", "dup", "", "ab", "ba", "abc"}) {
    const int index = keys.indexOf(key, std::char_traits<char>::length(key));
    // Stops the test before a -1 could be used as an index into the fields.
    ASSERT_GE(index, 0) << key;
    // Compares item pointers, not values, so "dup" must be the very item that getItem finds first,
    // and a missing key must be null on both sides.
    EXPECT_EQ(fields[index], LayoutJson::getItem(doc.get(), key)) << key;
  }
  EXPECT_EQ(LayoutJson::asInt(fields[keys.indexOf("dup", 3)], 0), 1);
  EXPECT_EQ(keys.indexOf("Scale", 5), -1);
  // An array's elements have no names, so a key that is known to `keys` still finds nothing here.
  auto list = parse("[1,2]");
  const LayoutJson::Fields none(keys, list.get());
  EXPECT_EQ(none[keys.indexOf("Y", 1)], nullptr);
}

// Names are compared in words of their first and last bytes, so a name that differs from a
// key in any single byte, at every length up to and past two words, must not match it.
TEST(LayoutJson, FieldsTellNamesApartByEveryByte) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  // Besides the very short names, the lengths sit just below, at and just above 8, 16 and 24,
  // where a comparison by words changes how many words it needs. The longest, 25, still fits the
  // 26 letters.
  for (size_t length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 25u}) {
    const std::string key = alphabet.substr(0, length);
    const LayoutJson::Keys keys{key.c_str()};
    for (size_t at = 0; at < length; ++at) {
      std::string other = key;
      // The alphabet is lower case, so a capital Z differs from whichever letter it replaces.
      other[at] = 'Z';
      // The altered name comes first because the first match wins: a false match would give 1, the
      // right one gives 2.
      auto doc = parse("{\"" + other + "\":1,\"" + key + "\":2}");
      ASSERT_TRUE(doc);
      EXPECT_EQ(keys.indexOf(other.data(), other.size()), -1) << other;
      const LayoutJson::Fields fields(keys, doc.get());
      EXPECT_EQ(LayoutJson::asInt(fields[0], 0), 2) << other;
    }
  }
}

// A "widgetTree" member at the root decides the generation, even next to the "Content" that newer
// files have. An array as root has no members and so is not the older generation.
TEST(LayoutJson, RootWithWidgetTreeIsTheOlderGeneration) {
  EXPECT_TRUE(LayoutJson::isJson1x(*parse(R"({"Content":{},"widgetTree":{}})")));
  EXPECT_FALSE(LayoutJson::isJson1x(*parse(R"({"Content":{}})")));
  EXPECT_FALSE(LayoutJson::isJson1x(*parse(R"([1,2])")));
}

// Names must match in full and in case, as "spriteobjectdata" shows. GameLayerObjectData has no
// kind of its own, yet it is the ctype layout2x gives the root, so an unknown kind there does not
// make a file unreadable.
TEST(LayoutDocument2x, KindsOfEveryCtype) {
  struct Case {
    const char* ctype;
    JsonNodeType kind;
  } cases[] = {
      {"PanelObjectData", JsonNodeTypeLayer},        {"LayerObjectData", JsonNodeTypeLayer},
      {"SingleNodeObjectData", JsonNodeTypeLayer},   {"SpriteObjectData", JsonNodeTypeSprite},
      {"TQSpriteObjectData", JsonNodeTypeSprite},    {"ButtonObjectData", JsonNodeTypeButton},
      {"TextObjectData", JsonNodeTypeLabel},         {"TQSpineObjectData", JsonNodeTypeSkeleton},
      {"TextBMFontObjectData", JsonNodeTypeBMFont},  {"ScrollViewObjectData", JsonNodeTypeScrollView},
      {"ListViewObjectData", JsonNodeTypeListView},  {"PageViewObjectData", JsonNodeTypePageView},
      {"ImageViewObjectData", JsonNodeTypeImageView}, {"ParticleObjectData", JsonNodeTypeParticle},
      {"ProjectNodeObjectData", JsonNodeTypeLayerJson}, {"GameMapObjectData", JsonNodeTypeTMXTiledMap},
      {"GameLayerObjectData", JsonNodeTypeUnknown},  {"spriteobjectdata", JsonNodeTypeUnknown},
      {"", JsonNodeTypeUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonNodeTypeOfCtype(c.ctype), c.kind) << c.ctype;
}

// The older names have their own table. "ImageView" is a sprite here, while the newer
// "ImageViewObjectData" has a kind of its own and is unknown to this one.
TEST(LayoutDocument1x, KindsOfEveryClassName) {
  struct Case {
    const char* name;
    JsonNodeType kind;
  } cases[] = {
      {"Panel", JsonNodeTypeLayer},     {"ImageView", JsonNodeTypeSprite},       {"Button", JsonNodeTypeButton},
      {"Label", JsonNodeTypeLabel},     {"TQSpineView", JsonNodeTypeSkeleton},   {"LabelBMFont", JsonNodeTypeBMFont},
      {"ScrollView", JsonNodeTypeScrollView}, {"ListView", JsonNodeTypeListView}, {"PageView", JsonNodeTypePageView},
      {"ImageViewObjectData", JsonNodeTypeUnknown}, {"Widget", JsonNodeTypeUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonNodeTypeOfClassName(c.name), c.kind) << c.name;
}

// A node with nothing but its ctype must come out visible, opaque, white and unscaled. The anchor
// (0, 0) and tag -1 differ from the older generation, whose defaults are (0.5, 0.5) and 0.
TEST(LayoutDocument2x, DefaultsOfAnEmptyNode) {
  LayoutDocument2x d = read2x(layout2x(R"([{"ctype":"SpriteObjectData"}])"));
  ASSERT_EQ(d.root.children.size(), 1u);
  const auto& n = d.root.children[0];
  EXPECT_EQ(n.kind, JsonNodeTypeSprite);
  EXPECT_EQ(n.name, "");
  EXPECT_EQ(n.tag, -1);
  EXPECT_EQ(n.anchorPoint, engine::Vec2(0, 0));
  EXPECT_EQ(n.position, engine::Vec2(0, 0));
  EXPECT_EQ(n.scale, engine::Vec2(1, 1));
  EXPECT_EQ(n.color, engine::Color3B::WHITE);
  EXPECT_TRUE(n.visible);
  EXPECT_EQ(n.alpha, 255);
  EXPECT_EQ(n.actionTag, 0);
  // The has... flags keep a missing member apart from one that is present but zero or empty.
  EXPECT_FALSE(n.hasSize);
  EXPECT_FALSE(n.hasCallBackName);
  EXPECT_EQ(n.blendFunc.src, 1u);
  EXPECT_EQ(n.blendFunc.dst, 771u);
  EXPECT_EQ(n.fileData, "");
}

// Each value object is given only in part, to show that every missing member falls back by itself
// and does not reset its neighbours.
TEST(LayoutDocument2x, ValueObjectsRoundAndDefault) {
  LayoutDocument2x d = read2x(layout2x(R"([
    {"ctype":"SpriteObjectData","Position":{"X":100.129,"Y":0.29},"AnchorPoint":{},"Scale":{"ScaleX":0.5},
     "Size":{"X":10.555},"CColor":{"R":256,"G":10},"Alpha":300,"Tag":7,"ActionTag":5,"CallBackName":"",
     "FileData":{"Type":"Normal","Path":""},"BlendFunc":{"Src":770}}])"));
  const auto& n = d.root.children[0];
  EXPECT_FLOAT_EQ(n.position.x, 100.12f);
  EXPECT_EQ(n.position.y, 0.29f);
  // An empty object gives the same anchor as a missing one.
  EXPECT_EQ(n.anchorPoint, engine::Vec2(0, 0));
  // The missing ScaleY becomes 1, not 0, so half a scale does not flatten the node.
  EXPECT_EQ(n.scale, engine::Vec2(0.5f, 1));
  // One member is enough for the size to count as given: X is cut from 10.555 to 10.55 and the
  // missing Y gives height 0.
  EXPECT_TRUE(n.hasSize);
  EXPECT_FLOAT_EQ(n.size.width, 10.55f);
  EXPECT_EQ(n.size.height, 0);
  // 256 is 0x100, whose low byte is 0; 10 fits as it is, and the missing B stays at 255.
  EXPECT_EQ(n.color, engine::Color3B(0, 10, 255));  // low 8 bits
  // 300 wraps to 44 and is not held at 255.
  EXPECT_EQ(n.alpha, 300 & 0xff);
  EXPECT_EQ(n.tag, 7);
  EXPECT_EQ(n.actionTag, 5);
  EXPECT_TRUE(n.hasCallBackName);  // an empty text still counts
  EXPECT_EQ(n.fileData, "");       // an empty path gives no file
  EXPECT_EQ(n.blendFunc.src, 770u);
  EXPECT_EQ(n.blendFunc.dst, 771u);
}

// Y takes the value of X when the two are less than 0.25 apart: 10.2 and 9.76 become 10, while
// 10.25 and 9.75, exactly at the limit, stay. A lone "Rotation" leaves both skews at 0.
TEST(LayoutDocument2x, SkewsOverrideRotationAndFoldWhenClose) {
  struct Case {
    const char* skews;
    float x, y;
  } cases[] = {
      {R"("RotationSkewX":10,"RotationSkewY":10.2)", 10, 10},
      {R"("RotationSkewX":10,"RotationSkewY":10.25)", 10, 10.25f},
      {R"("RotationSkewX":10,"RotationSkewY":9.76)", 10, 10},
      {R"("RotationSkewX":10,"RotationSkewY":9.75)", 10, 9.75f},
      {R"("Rotation":45)", 0, 0},
  };
  for (const Case& c : cases) {
    LayoutDocument2x d = read2x(layout2x(std::string(R"([{"ctype":"SpriteObjectData",)") + c.skews + "}]"));
    const auto& n = d.root.children[0];
    // Exact comparison works at the limit because 10.25 and 9.75 have exact float values, and a
    // folded Y is X itself.
    EXPECT_EQ(n.rotationSkewX, c.x) << c.skews;
    EXPECT_EQ(n.rotationSkewY, c.y) << c.skews;
  }
}

// The checks go by position in this list, c[0] to c[9], so a new child belongs at the end.
TEST(LayoutDocument2x, LabelAlignmentsAndDirections) {
  LayoutDocument2x d = read2x(layout2x(R"([
    {"ctype":"TextObjectData"},
    {"ctype":"TextObjectData","HorizontalAlignmentType":"HT_Center","VerticalAlignmentType":"VT_Center","LabelText":""},
    {"ctype":"TextObjectData","HorizontalAlignmentType":"HT_Right","VerticalAlignmentType":"VT_Bottom"},
    {"ctype":"ListViewObjectData","DirectionType":"Vertical"},
    {"ctype":"ListViewObjectData","DirectionType":"Horizontal"},
    {"ctype":"ListViewObjectData","DirectionType":""},
    {"ctype":"ListViewObjectData"},
    {"ctype":"ScrollViewObjectData","ScrollDirectionType":"Vertical","DirectionType":"Horizontal"},
    {"ctype":"PageViewObjectData","ScrollDirectionType":"Vertical"},
    {"ctype":"TQSpineObjectData","JsonFile":{"Path":"a/b.json.json"}}])"));
  const auto& c = d.root.children;
  // Alignments are numbers: 0 when missing, 1 for center, 2 for right or bottom.
  EXPECT_EQ(c[0].hAlignment, 0);
  EXPECT_EQ(c[0].vAlignment, 0);
  EXPECT_EQ(c[0].fontSize, 14);
  // A missing text and an empty one stay apart: the first child has no value, the second holds "".
  EXPECT_FALSE(c[0].labelText.has_value());
  EXPECT_EQ(c[1].hAlignment, 1);
  EXPECT_EQ(c[1].vAlignment, 1);
  EXPECT_EQ(c[1].labelText, std::optional<std::string>(""));
  EXPECT_EQ(c[2].hAlignment, 2);
  EXPECT_EQ(c[2].vAlignment, 2);
  // "Vertical" turns `horizontal` off; an empty or missing direction counts as horizontal.
  EXPECT_FALSE(c[3].horizontal);
  EXPECT_TRUE(c[4].horizontal);
  EXPECT_TRUE(c[5].horizontal);
  EXPECT_TRUE(c[6].horizontal);
  EXPECT_FALSE(c[7].horizontal);  // a scroll view reads its own key
  EXPECT_TRUE(c[8].horizontal);   // a page view reads "DirectionType"
  // The atlas name comes from the skeleton's path by turning ".json" into ".atlas" once, so
  // "a/b.json.json" keeps its second ending.
  EXPECT_EQ(c[9].atlasFile, "a/b.atlas.json");  // the first ".json" only
  EXPECT_TRUE(c[9].autoPlay);
  EXPECT_TRUE(c[9].loop);
}

// The animation sits beside ObjectData inside the inner Content, so it goes in through layoutExtra
// and the node list stays empty. Both texts end with the comma that layout2x needs.
TEST(LayoutDocument2x, AnimationPart) {
  LayoutDocument2x d = read2x(layout2x("[]", R"(
    "Animation":{"Duration":60,"Speed":2.0,"Timelines":[
      {"ActionTag":5,"Property":"Position","Frames":[{"FrameIndex":10,"X":1.239,"Y":2,"Tween":false},
                                                     {"FrameIndex":20,"EasingData":{"Type":-1,"Points":[{"X":0.1,"Y":0.2},{"X":0.3}]}}]},
      {"ActionTag":5,"Property":"Alpha","Frames":[{}]},
      {"ActionTag":5,"Property":"Unheard","Frames":[{"FrameIndex":3}]},
      {"ActionTag":6,"Property":"ActionValue","Frames":[{"InnerActionType":"LoopAction"},{"InnerActionType":"Other","CurrentAniamtionName":"idle"}]}]},
    "AnimationList":[{"Name":"open","StartIndex":10,"EndIndex":40},{}],)"));
  const auto& a = d.animation;
  EXPECT_EQ(a.duration, 60);
  EXPECT_EQ(a.speed, 2.0f);
  ASSERT_EQ(a.timelines.size(), 4u);
  const auto& pos = a.timelines[0].frames;
  ASSERT_EQ(pos.size(), 2u);
  EXPECT_EQ(pos[0].frameIndex, 10);
  EXPECT_FALSE(pos[0].tween);
  EXPECT_FLOAT_EQ(pos[0].x, 1.23f);
  // Easing counts only when the frame has EasingData. Tweening is the other way round: it is on
  // unless the frame says false.
  EXPECT_FALSE(pos[0].hasEasing);
  EXPECT_TRUE(pos[1].tween);
  EXPECT_TRUE(pos[1].hasEasing);
  EXPECT_EQ(pos[1].easingType, -1);
  // The points are laid out flat as X, Y, X, Y; the second point has no Y and gets 0, so the count
  // stays even.
  EXPECT_EQ(pos[1].easingParams, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
  // An Alpha frame without a value means fully opaque, not hidden.
  EXPECT_EQ(a.timelines[1].frames[0].intValue, 255);
  EXPECT_TRUE(a.timelines[2].frames.empty());  // the timeline stays, without frames
  // "LoopAction" gives 0 and the unknown "Other" gives 2. The animation name is read from
  // "CurrentAniamtionName", spelled just so, and a missing one becomes "-- ALL --".
  EXPECT_EQ(a.timelines[3].frames[0].innerActionType, 0);
  EXPECT_EQ(a.timelines[3].frames[0].innerAnimationName, "-- ALL --");
  EXPECT_EQ(a.timelines[3].frames[1].innerActionType, 2);
  EXPECT_EQ(a.timelines[3].frames[1].innerAnimationName, "idle");
  // A range without a name is kept here, whereas the older format drops nameless animations.
  ASSERT_EQ(a.ranges.size(), 2u);
  EXPECT_EQ(a.ranges[0].name, "open");
  EXPECT_EQ(a.ranges[0].startIndex, 10);
  EXPECT_EQ(a.ranges[0].endIndex, 40);
  EXPECT_EQ(a.ranges[1].name, "");
}

TEST(LayoutDocument1x, DefaultsAndCustomProperty) {
  // customProperty is a text that itself holds JSON, hence the escaped quotes, which the raw
  // string passes on unchanged for a second parse.
  auto doc = parse(R"({"widgetTree":{"classname":"Panel","options":{"classname":"Panel","name":"root"},
    "children":[{"classname":"ImageView","options":{"classname":"ImageView","name":"pic","fileNameData":{"path":"a.png"}}},
                {"classname":"TQSpineView","options":{"classname":"TQSpineView","name":"sk",
                 "customProperty":"{\"JsonFile\":\"s.json\",\"AtlasFile\":\"s.atlas\",\"Animation\":\"idle\"}"}},
                {"classname":"TQSpineView","options":{"classname":"TQSpineView","customProperty":"{\"JsonFile\":\"s.json\"}"}}]},
    "animation":{"actionlist":[{"name":"a","actionnodelist":[{"name":"pic","actionframelist":[{"frameid":10}]}]},
                               {"actionnodelist":[{"name":"pic"}]},{"name":"empty","actionnodelist":[]}]}})");
  ASSERT_TRUE(doc);
  LayoutDocument1x d;
  ASSERT_TRUE(d.read(*doc, "inline.json"));
  EXPECT_EQ(d.root.name, "root");
  ASSERT_EQ(d.root.children.size(), 3u);
  const auto& pic = d.root.children[0];
  EXPECT_EQ(pic.kind, JsonNodeTypeSprite);
  // The path is taken out of its object into an optional, so a picture that was not given, like
  // normalData, has no value rather than an empty name.
  EXPECT_EQ(pic.fileNameData, std::optional<std::string>("a.png"));
  EXPECT_FALSE(pic.normalData.has_value());
  EXPECT_EQ(pic.anchorPoint, engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(pic.tag, 0);
  EXPECT_TRUE(pic.ignoreSize);
  // An image carries label and list fields too, since one node type serves every kind; they just
  // hold their defaults.
  EXPECT_EQ(pic.fontSize, 20);
  EXPECT_EQ(pic.hAlignment, 1);
  EXPECT_EQ(pic.vAlignment, 1);
  EXPECT_EQ(pic.direction, 2);
  const auto& sk = d.root.children[1];
  EXPECT_TRUE(sk.hasSkeletonFiles);
  EXPECT_EQ(sk.atlasFile, "s.atlas");
  EXPECT_EQ(sk.animation, std::optional<std::string>("idle"));
  EXPECT_FALSE(sk.aniLoop);
  // This skeleton names only a JsonFile, which does not count as having its files.
  EXPECT_FALSE(d.root.children[2].hasSkeletonFiles);
  ASSERT_EQ(d.animations.size(), 1u);  // nameless and node-less animations are left out
  // The one kept is "a", which gives no unit time and gets 0.1. Its frame has only an id, and
  // takes scale 1 and opacity 255 so that the key neither shrinks nor hides the node.
  EXPECT_EQ(d.animations[0].unitTime, 0.1f);
  EXPECT_EQ(d.animations[0].nodes[0].frames[0].frameId, 10);
  EXPECT_EQ(d.animations[0].nodes[0].frames[0].scaleX, 1.0f);
  EXPECT_EQ(d.animations[0].nodes[0].frames[0].opacity, 255);
}

// The texts are valid JSON with a wrong shape at some depth. `newer` picks the reader, and the log
// must name both the file and the part that was refused.
TEST(LayoutDocument, MalformedFilesAreRefusedWithOneLogLine) {
  struct Case {
    const char* text;
    bool newer;
    const char* logFragment;
  } cases[] = {
      {R"({"Content":{}})", true, "Content"},
      {R"({"Content":{"Content":{"ObjectData":[]}}})", true, "ObjectData"},
      {R"({"Content":{"Content":{"ObjectData":{"Children":{}}}}})", true, "Children"},
      {R"({"Content":{"Content":{"ObjectData":{"Children":[1]}}}})", true, "not an object"},
      {R"({"Content":{"Content":{"ObjectData":{},"Animation":{"Timelines":{}}}}})", true, "Timelines"},
      {R"({"Content":{"Content":{"ObjectData":{},"Animation":[]}}})", true, "Animation"},
      {R"({"widgetTree":[]})", false, "widgetTree"},
      {R"({"widgetTree":{"children":"x"}})", false, "children"},
      {R"({"widgetTree":{"options":5}})", false, "options"},
      {R"({"widgetTree":{},"textures":[1]})", false, "textures"},
      {R"({"widgetTree":{},"animation":{"actionlist":[{"name":"a","actionnodelist":[{"actionframelist":7}]}]}})", false,
       "actionframelist"},
  };
  for (const Case& c : cases) {
    auto doc = parse(c.text);
    ASSERT_TRUE(doc) << c.text;
    // Capturing starts after the parse, so only the reader's own lines are counted.
    testing_support::LogCapture log;
    bool ok = c.newer ? LayoutDocument2x().read(*doc, "bad.json") : LayoutDocument1x().read(*doc, "bad.json");
    EXPECT_FALSE(ok) << c.text;
    // One line means that a fault deep in the tree is not reported again by each level above it.
    // ASSERT is needed because the message below reads lines()[0].
    ASSERT_EQ(log.lines().size(), 1u) << c.text;
    EXPECT_TRUE(log.contains("bad.json")) << c.text;
    EXPECT_TRUE(log.contains(c.logFragment)) << c.text << " -> " << log.lines()[0].message;
  }
}

TEST(LayoutJson, BadJsonGivesNullAndOneLogLine) {
  testing_support::LogCapture log;
  EXPECT_EQ(parse(R"({"Content": )"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("not valid JSON"));
  // Without this the line from the bad text would count toward the missing file as well.
  log.clear();
  EXPECT_EQ(LayoutJson::readJsonFromFile("layout/none-such.json"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
