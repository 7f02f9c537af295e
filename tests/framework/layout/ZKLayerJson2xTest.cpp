// Building newer-format layouts: kinds, options, z-order, registry order, nested layouts, the
// root rule and malformed files.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "framework/layout/LayoutNodeHooks.h"
#include "framework/layout/ZKActionTimeline.h"
#include "framework/layout/ZKLayerJson1x.h"
#include "framework/layout/ZKLayerJson2x.h"
#include "tests/framework/layout/LayoutFixture.h"
#include "tests/support/LogCapture.h"

namespace layout_tests {
namespace {

using engine::Node;
using engine::Vec2;

// Adds nothing to LayoutFixture; the derived class gives these tests a suite name of their own,
// while load() and scene() come from the base.
class ZKLayerJson2xTest : public LayoutFixture {};

// Pre-order means a node is registered before its children, and its whole subtree before its next
// sibling. Here "B" sits at index 2, its child "dup" at 3, and the second "dup", a sibling of
// "panel", at 4. Code that looks entries up by index relies on this order.
TEST_F(ZKLayerJson2xTest, RegistryIsDepthFirstPreOrderOfCreatedNodes) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  EXPECT_NE(dynamic_cast<ZKLayerJson2x*>(layout), nullptr);
  std::vector<std::string> names;
  // The key comes back as a C string that is null past the end, so the loop has to stop at
  // getSubNodeCount() before a std::string is built from it.
  for (int i = 0; i < layout->getSubNodeCount(); ++i) names.push_back(layout->getSubKeyByIndex(i));
  // Unknown kinds ("X" and "underX") and dropped entries ("editorOnly") are not registered;
  // the nested layout's parts stay in its own registry.
  EXPECT_EQ(names, (std::vector<std::string>{"panel", "A", "B", "dup", "dup", "clickable", "gradient", "layoutOnly",
                                             "underLayoutOnly", "nested"}));
  // Two entries share this name and a look-up by name gives the first. B's child wins because B's
  // subtree is walked before the top-level "dup" is reached.
  EXPECT_EQ(layout->getSubNode("dup"), layout->getSubNode("B")->getChildren().at(0));
  EXPECT_EQ(layout->getSubNode("underX"), nullptr);
  EXPECT_EQ(layout->getSubNode("editorOnly"), nullptr);
  EXPECT_EQ(layout->getSubNode("inner"), nullptr);
  EXPECT_EQ(layout->getSubNode("panel")->getName(), "panel");
  EXPECT_EQ(layout->getJsonFileName(), "layout/v2_basic.json");
}

// Numbering starts again under each parent: the first created child gets 10, the next 20. That is
// why "A" inside its parent and "panel" directly under the layout both hold 10.
TEST_F(ZKLayerJson2xTest, CreatedChildrenTakeZOrderTenApart) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  // A, X (unknown), B: A gets 10 and B 20.
  EXPECT_EQ(layout->getSubNode("A")->getLocalZOrder(), 10);
  // 20 and not 30: the unknown entry between A and B creates no node and so uses up no step.
  EXPECT_EQ(layout->getSubNode("B")->getLocalZOrder(), 20);
  struct Case {
    const char* name;
    int z;
  } cases[] = {{"panel", 10}, {"clickable", 30}, {"gradient", 40}, {"layoutOnly", 50}, {"nested", 60}};
  for (const Case& c : cases) EXPECT_EQ(layout->getSubNode(c.name)->getLocalZOrder(), c.z) << c.name;
  // 20 is the top-level "dup", found by index only.
  EXPECT_EQ(layout->getSubNodeByIndex(4)->getLocalZOrder(), 20);
}

// Reads the options back from finished nodes, in three groups: "panel" with nearly everything set,
// the backgrounds of "panel" and "gradient", and "A" as the counterpart without them.
TEST_F(ZKLayerJson2xTest, GeneralAndLayerOptions) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  ZKLayer* panel = layout->getSubLayer("panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->getTag(), 12);
  EXPECT_EQ(panel->getAnimationActionTag(), 5);
  EXPECT_EQ(panel->getContentSize(), engine::Size(400.45f, 300));
  EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_FALSE(panel->isIgnoreAnchorPointForPosition());  // a layer with an anchor positions by it
  EXPECT_FLOAT_EQ(panel->getPositionX(), 100.12f);
  EXPECT_EQ(panel->getPositionY(), 0.29f);
  EXPECT_EQ(panel->getScaleX(), 2.0f);
  EXPECT_EQ(panel->getScaleY(), 1.0f);
  // Equal skews on both axes amount to a plain rotation, here of 10 degrees.
  EXPECT_EQ(panel->getRotationSkewX(), 10.0f);
  EXPECT_EQ(panel->getRotationSkewY(), 10.0f);
  EXPECT_EQ(panel->getColor(), engine::Color3B(10, 20, 30));
  EXPECT_EQ(panel->getOpacity(), 128);
  EXPECT_EQ(panel->getUserString(), "hello");
  EXPECT_TRUE(panel->isClipAreaEnabled());
  // The clip area is in the panel's own coordinates: it starts at (0, 0) and spans the content
  // size, wherever the panel stands and whatever its scale.
  EXPECT_EQ(panel->getClipArea(), engine::Rect(0, 0, 400.45f, 300));
  EXPECT_TRUE(panel->isCascadeOpacityEnabled());
  EXPECT_TRUE(panel->isCascadeColorEnabled());
  // Saved right after being added: the scenes restore parts from this snapshot.
  EXPECT_EQ(panel->getSavedPosition(), panel->getPosition());
  EXPECT_EQ(panel->getSavedScaleX(), 2.0f);

  // A background hangs under the protected node and is found by its tag. It is neither a regular
  // child nor a registry entry, so getSubNode() and the child list do not show it.
  auto* colour = dynamic_cast<engine::LayerColor*>(panel->getProtectedNode()->getChildByTag(ZKLayerJson::kBackgroundTag));
  ASSERT_TRUE(colour);
  EXPECT_EQ(colour->getColor(), engine::Color3B(200, 0, 0));
  EXPECT_EQ(colour->getOpacity(), 100);
  EXPECT_EQ(colour->getContentSize(), engine::Size(400.45f, 300));
  // The background is centred in the panel: half of 400.45 by 300 is (200.225, 150). The position
  // refers to its anchor point because, as checked next, the anchor is not ignored.
  EXPECT_EQ(colour->getPosition(), Vec2(400.45f / 2, 150));
  EXPECT_FALSE(colour->isIgnoreAnchorPointForPosition());

  // Both background kinds use the same tag, so a caller tells them apart by type, as the casts do
  // here.
  auto* gradient = dynamic_cast<engine::LayerGradient*>(
      layout->getSubLayer("gradient")->getProtectedNode()->getChildByTag(ZKLayerJson::kBackgroundTag));
  ASSERT_TRUE(gradient);
  EXPECT_EQ(gradient->getStartColor(), engine::Color3B(0, 255, 255));
  EXPECT_EQ(gradient->getEndColor(), engine::Color3B(255, 0, 255));
  EXPECT_EQ(gradient->getVector(), Vec2(0, 1));
  EXPECT_EQ(gradient->getContentSize(), engine::Size(10, 20));

  // With its anchor at (0, 0), A goes on ignoring the anchor when positioned; the (0.5, 0.5) of
  // "panel" is what switched that off there.
  ZKLayer* a = layout->getSubLayer("A");
  EXPECT_EQ(a->getTag(), -1);
  EXPECT_EQ(a->getAnchorPoint(), Vec2(0, 0));
  EXPECT_TRUE(a->isIgnoreAnchorPointForPosition());
  EXPECT_FALSE(a->isClipAreaEnabled());
  EXPECT_FALSE(a->hasProtectedNode());
  EXPECT_FALSE(layout->getSubNode("B")->isVisible());
}

// The clickable node swallows touches and takes a touch rectangle of 80 by 40 from its own origin.
// "A" is checked as well, to show that being clickable is not simply the default for layers.
TEST_F(ZKLayerJson2xTest, CallBackNameMakesAFrameworkNodeClickable) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  ZKBase* base = layout->getSubBase("clickable");
  ASSERT_TRUE(base);
  EXPECT_TRUE(base->isClickAble());
  EXPECT_TRUE(base->isTouchSwallowsTouches());
  EXPECT_EQ(base->getCustomizeTouchRect(), engine::Rect(0, 0, 80, 40));
  EXPECT_FALSE(layout->getSubBase("A")->isClickAble());
}

// A layout-only entry becomes a bare Node with no ZKBase part, so the typed getters answer null
// although the name is registered. Its children are still built and hang under it.
TEST_F(ZKLayerJson2xTest, LayoutOnlyMakesAPlainNodeCarryingTheActionTagAsUserData) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  Node* plain = layout->getSubNode("layoutOnly");
  ASSERT_TRUE(plain);
  EXPECT_EQ(layout->getSubBase("layoutOnly"), nullptr);
  EXPECT_EQ(layout->getSubLayer("layoutOnly"), nullptr);
  // The user data pointer is the number 9 itself, not the address of anything. It must not be
  // dereferenced, and storing other user data on such a node would lose its action tag.
  EXPECT_EQ(reinterpret_cast<intptr_t>(plain->getUserData()), 9);
  EXPECT_EQ(ZKActionTimeline::actionTagOfNode(plain), 9);
  EXPECT_EQ(layout->getSubNode("underLayoutOnly")->getParent(), plain);
}

// Position and action tag come from the outer entry and are applied to the nested layout as a
// whole, while its parts are reached through its own getters.
TEST_F(ZKLayerJson2xTest, NestedLayoutKeepsItsOwnRegistryAndTakesTheOuterOptions) {
  auto* layout = load("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  ZKLayerJson* nested = layout->getSubLayerJson("nested");
  ASSERT_TRUE(nested);
  EXPECT_EQ(layout->getSubLayer("nested"), nested);  // a nested layout is a layer
  EXPECT_EQ(layout->getSubLayerJson("panel"), nullptr);
  EXPECT_EQ(nested->getJsonFileName(), "layout/v2_nested.json");
  EXPECT_EQ(nested->getPosition(), Vec2(5, 6));
  EXPECT_EQ(nested->getAnimationActionTag(), 7);
  EXPECT_EQ(nested->getSubNodeCount(), 2);
  // The outer layout has two entries called "dup" too. Which node a name means depends on the
  // registry asked, so equal names in different files do not clash.
  EXPECT_EQ(nested->getSubNode("dup")->getTag(), 99);
  EXPECT_EQ(nested->getSubNode("inner")->getPosition(), Vec2(1, 2));
  EXPECT_NE(nested->getActionTimeline(), nullptr);
  // No "Animation" in the outer file: no timeline, and every play yields null.
  EXPECT_EQ(layout->getActionTimeline(), nullptr);
  // Callers may start an animation without first checking for a timeline: the play calls answer
  // null and the duration is 0.
  EXPECT_EQ(layout->playAllAnimation(true, true), nullptr);
  EXPECT_EQ(layout->playAnimation("open", true, false), nullptr);
  EXPECT_EQ(layout->playAnimationOnly("open", true, false), nullptr);
  EXPECT_EQ(layout->playAnimationRelative(nested, "open", true, false), nullptr);
  EXPECT_EQ(layout->getAnimationDuration(nullptr), 0.0f);
}

// The root entry describes the layout object that already exists, so no node is created for it.
// Its children are attached straight to the layout, with no extra node between them.
TEST_F(ZKLayerJson2xTest, TheRootIsTheLayoutItselfWhateverItsCtype) {
  // The root names a sprite that is editor-only and layout-only and carries a position: none of
  // it may drop, replace or move the layout.
  auto* layout = load("layout/v2_root_options.json");
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->getTag(), -1);
  EXPECT_EQ(layout->getPosition(), Vec2(0, 0));
  EXPECT_EQ(layout->getName(), "");
  EXPECT_EQ(layout->getSubNodeCount(), 1);
  ASSERT_TRUE(layout->getSubNode("child"));
  EXPECT_EQ(layout->getSubNode("child")->getParent(), layout);
  // The basic fixture's root has a tag: the layout keeps its own.
  auto* basic = load("layout/v2_basic.json");
  EXPECT_EQ(basic->getTag(), -1);
  // The layout is not an entry in its own registry, so asking for its key gives null.
  EXPECT_EQ(basic->getSubKeyByNode(basic), nullptr);
}

// Screens centre a layout by its anchor: the root's size is the area it was drawn for, and a
// root without one keeps the window's.
TEST_F(ZKLayerJson2xTest, TheLayoutTakesItsRootsSize) {
  auto* sized = load("layout/v2_root_size.json");
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->getContentSize(), engine::Size(400.45f, 300));
  auto* unsized = load("layout/v2_root_options.json");
  ASSERT_TRUE(unsized);
  // Compared with the live window size, so the check holds whatever window the tests run with.
  EXPECT_EQ(unsized->getContentSize(), engine::Director::getInstance()->getWinSize());
}

TEST_F(ZKLayerJson2xTest, SelfNamingLayoutsDoNotLoadForever) {
  testing_support::LogCapture log;
  // A root of the nested kind is not loaded again.
  auto* root = load("layout/v2_root_nested_self.json");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->getSubNodeCount(), 1);
  // A layout nesting itself stops at a fixed depth.
  auto* loop = load("layout/v2_nested_loop.json");
  ASSERT_TRUE(loop);
  int depth = 0;
  // Follows "self" inwards until a layout has no such entry. The outermost layout is counted too,
  // so the result is the number of layouts in the chain.
  for (ZKLayerJson* at = loop; at; at = at->getSubLayerJson("self")) ++depth;
  // The bounds are loose on purpose of the check: real nesting must work and the chain must end,
  // but the exact limit can change without touching this test.
  EXPECT_GT(depth, 2);
  EXPECT_LT(depth, 40);
  EXPECT_EQ(log.count("nested too deep"), 1u);
}

TEST_F(ZKLayerJson2xTest, MalformedFilesGiveNullAndOneLogLine) {
  struct Case {
    const char* file;
    const char* fragment;
  } cases[] = {
      {"layout/bad_json.json", "not valid JSON"},
      {"layout/v2_no_objectdata.json", "ObjectData"},
      {"layout/v2_children_object.json", "Children"},
      {"layout/v2_root_array.json", "Content"},
      {"layout/v1_children_text.json", "children"},
      {"layout/none-such.json", "none-such.json"},
  };
  // ZKLayerJson::create() picks the format by itself, so files of both generations share one
  // table. For each one the result must be null, with nothing left behind in the scene.
  for (const Case& c : cases) {
    size_t before = scene()->getChildrenCount();
    // Declared inside the loop so that each file starts with an empty log; a shared capture would
    // add up the lines of earlier cases.
    testing_support::LogCapture log;
    EXPECT_EQ(ZKLayerJson::create(c.file), nullptr) << c.file;
    // Has to be an ASSERT: the next checks read lines()[0], which does not exist when nothing was
    // logged.
    ASSERT_EQ(log.lines().size(), 1u) << c.file;
    EXPECT_TRUE(log.contains(c.fragment)) << c.file << ": " << log.lines()[0].message;
    EXPECT_EQ(log.lines()[0].tag, "ZKUtils");
    EXPECT_EQ(scene()->getChildrenCount(), before);
  }
  testing_support::LogCapture log;
  // Calling create() on a concrete class fixes the generation instead of choosing it from the
  // file. Each of the two calls fails with one log line, which makes the two counted below.
  EXPECT_EQ(ZKLayerJson2x::create("layout/v2_no_objectdata.json"), nullptr);
  EXPECT_EQ(ZKLayerJson1x::create("layout/v2_basic.json"), nullptr);  // read as the older generation
  EXPECT_EQ(log.lines().size(), 2u);
}

// A second init must clear both the registry and the children. If the old registry stayed, its 10
// entries and the 2 new ones would give 12. The timeline changes as well: the first file has none,
// the second brings one.
TEST_F(ZKLayerJson2xTest, InitFromJsonAgainRebuildsFromScratch) {
  auto* layout = load<ZKLayerJson2x>("layout/v2_basic.json");
  ASSERT_TRUE(layout);
  ASSERT_TRUE(layout->initFromJsonFile("layout/v2_nested.json"));
  EXPECT_EQ(layout->getSubNodeCount(), 2);
  EXPECT_EQ(layout->getChildrenCount(), 2u);
  EXPECT_EQ(layout->getSubNode("panel"), nullptr);
  EXPECT_EQ(layout->getJsonFileName(), "layout/v2_nested.json");
  EXPECT_NE(layout->getActionTimeline(), nullptr);
}

// A stand-in for the skeleton node's module: records what the reader asks of it.
struct FakeSkeletons {
  // Calls are kept as text in the order they arrive, so one comparison checks names, arguments and
  // sequence together.
  std::vector<std::string> calls;
  // Copied by the member initialiser, which runs before the constructor body replaces any hook, so
  // this holds the hooks as they were.
  LayoutNodeHooks saved = LayoutNodeHooks::get();
  FakeSkeletons() {
    // Has to be a reference: changing a copy would leave the installed hooks as they were.
    auto& s = LayoutNodeHooks::get().skeleton;
    s.create = [this](const std::string& json, const std::string& atlas) -> Node* {
      calls.push_back("create " + json + " " + atlas);
      // A path containing "missing" plays the part of a skeleton that cannot be loaded. The
      // attempt is recorded before null is returned.
      if (json.find("missing") != std::string::npos) return nullptr;
      return Node::create();
    };
    s.setSkin = [this](Node*, const std::string& skin) { calls.push_back("skin " + skin); };
    s.playAnimation = [this](Node*, const std::string& name, bool loop) {
      calls.push_back("play " + name + (loop ? " loop" : " once"));
    };
    s.setTouchAbleSize = [this](Node*, const engine::Size& size) {
      // Sizes are cut to whole numbers: 80.5 by 40 is recorded as "touch 80x40".
      calls.push_back("touch " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
    };
  }
  // The hooks capture this object, so they must be gone before it is. Restoring them here also
  // covers a test that leaves early through a failed ASSERT.
  ~FakeSkeletons() { LayoutNodeHooks::get() = saved; }
};

TEST_F(ZKLayerJson2xTest, SkeletonEntriesGoThroughTheInstalledHooks) {
  const std::string text = R"({"Content":{"Content":{"ObjectData":{"Children":[
    {"ctype":"TQSpineObjectData","Name":"a","JsonFile":{"Path":"sk/a.json"},"Skin":"red","Animation":"walk"},
    {"ctype":"TQSpineObjectData","Name":"b","JsonFile":{"Path":"sk/b.json"},"Animation":"run","Loop":false},
    {"ctype":"TQSpineObjectData","Name":"c","JsonFile":{"Path":"sk/c.json"},"Animation":"x","AutoPlay":false},
    {"ctype":"TQSpineObjectData","Name":"gone","JsonFile":{"Path":"sk/missing.json"}},
    {"ctype":"TQSpineObjectData","Name":"editor","EditorOnly":true},
    {"ctype":"TQSpineObjectData","Name":"plain","LayoutOnly":true}]}}}})";
  LayoutJson::DocumentPtr doc(LayoutJson::readJsonFromData(text.data(), text.size(), "inline"));
  // Must be in place before initFromJson(), since the hooks are called while the layout is being
  // built.
  FakeSkeletons fake;
  ZKLayerJson2x* layout = ZKLayerJson2x::createEmpty();
  ASSERT_TRUE(layout->initFromJson(*doc, "inline.json"));
  // The atlas path is the JSON path with its ending swapped: sk/a.json gives sk/a.atlas. Skin
  // comes before animation; "a" loops without asking for it, "b" turns looping off, and "c" is
  // created but not played. The editor-only and layout-only entries never reach the create hook.
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"create sk/a.json sk/a.atlas", "skin red", "play walk loop",
                                                  "create sk/b.json sk/b.atlas", "play run once",
                                                  "create sk/c.json sk/c.atlas", "create sk/missing.json sk/missing.atlas"}));
  EXPECT_TRUE(layout->getSubNode("a"));
  // A create hook that returns null costs just that entry: init still succeeds and the name is not
  // registered.
  EXPECT_EQ(layout->getSubNode("gone"), nullptr);
  EXPECT_EQ(layout->getSubNode("editor"), nullptr);
  EXPECT_TRUE(layout->getSubNode("plain"));
  EXPECT_TRUE(layout->getSubNode("a")->isCascadeOpacityEnabled());
}

TEST_F(ZKLayerJson2xTest, KindsWithoutTheirModuleAreSkippedWithALogLine) {
  LayoutNodeHooks saved = LayoutNodeHooks::get();
  // Default hooks stand for a program in which no module has registered itself.
  LayoutNodeHooks::get() = LayoutNodeHooks();
  const std::string text = R"({"Content":{"Content":{"ObjectData":{"Children":[
    {"ctype":"TQSpineObjectData","Name":"s","JsonFile":{"Path":"a.json"}},
    {"ctype":"PanelObjectData","Name":"kept"}]}}}})";
  LayoutJson::DocumentPtr doc(LayoutJson::readJsonFromData(text.data(), text.size(), "inline"));
  testing_support::LogCapture log;
  ZKLayerJson2x* layout = ZKLayerJson2x::createEmpty();
  ASSERT_TRUE(layout->initFromJson(*doc, "inline.json"));
  LayoutNodeHooks::get() = saved;
  // The one line belongs to the skeleton entry; the panel after it needs no hook and is still
  // built, so a skipped kind does not end the walk.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(layout->getSubNodeCount(), 1);
  EXPECT_TRUE(layout->getSubNode("kept"));
}

}  // namespace
}  // namespace layout_tests
