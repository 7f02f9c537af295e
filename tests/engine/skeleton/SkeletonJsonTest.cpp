/*
 * Checks the skeleton reader with exports in a newer and an older layout, then with broken and
 * partly usable text. Two kinds of trouble are kept apart. Faults in the JSON itself, the bones or
 * the slots give null, while an unusable skin, event or animation item is left out and the
 * skeleton still comes back. Both leave their reason in getError(), so a test of a good file
 * checks that this text is empty as well as the data.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/AttachmentTimeline.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine::skeleton;
using skeleton_test::load;

TEST(SkeletonJson, ReadsANewerExportWithSkinsAsAnArray) {
  auto l = load("chain.json");
  ASSERT_TRUE(l.data) << l.error;
  // A non-null result alone would not show that items were skipped; an empty error does.
  EXPECT_EQ(l.error, "");
  const SkeletonData& d = *l.data;
  EXPECT_EQ(d.version, "3.8.99");
  ASSERT_EQ(d.getBones().size(), 4u);
  EXPECT_EQ(d.findBone("lower")->parent, d.findBone("upper"));
  EXPECT_EQ(d.findBone("lower")->scaleX, 2);
  EXPECT_EQ(d.findBone("free")->transformMode, BoneData::TransformMode::OnlyTranslation);
  ASSERT_EQ(d.getSlots().size(), 4u);
  const SlotData* hand = d.findSlot("hand");
  EXPECT_EQ(hand->bone, d.findBone("lower"));
  EXPECT_FLOAT_EQ(hand->color.g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(hand->color.a, 128 / 255.0f);
  EXPECT_EQ(hand->attachmentName, "green");

  ASSERT_EQ(d.getSkins().size(), 2u);
  ASSERT_TRUE(d.getDefaultSkin());
  // Attachments are looked up by slot index and by their name in the skin. The dynamic_cast yields
  // null for another type, so the assertion below checks the type as well as the presence.
  auto* redAlt = dynamic_cast<const RegionAttachment*>(d.getDefaultSkin()->getAttachment(0, "redAlt"));
  ASSERT_TRUE(redAlt);
  // The name in the skin and the atlas region are separate: "redAlt" is drawn with the region
  // "blue".
  EXPECT_EQ(redAlt->getRegion(), l.atlas->findRegion("blue"));
  auto* box = dynamic_cast<const BoundingBoxAttachment*>(d.getDefaultSkin()->getAttachment(2, "clickBox"));
  ASSERT_TRUE(box);
  // The count is in vertices, not in the numbers of the list: four corners are eight coordinates.
  EXPECT_EQ(box->vertexCount, 4);
  EXPECT_FALSE(box->isWeighted());
  auto* mesh = dynamic_cast<const MeshAttachment*>(d.getDefaultSkin()->getAttachment(3, "quad"));
  ASSERT_TRUE(mesh);
  EXPECT_TRUE(mesh->isWeighted());
  EXPECT_EQ(mesh->vertexCount, 4);
  // Six indices are two triangles, enough for the four vertices of the quad.
  EXPECT_EQ(mesh->triangles.size(), 6u);
  EXPECT_EQ(mesh->hullLength, 4);
  EXPECT_EQ(d.findSkin("alt")->getAttachment(0, "red")->getName(), "red");

  const EventData* step = d.findEvent("step");
  ASSERT_TRUE(step);
  EXPECT_EQ(step->intValue, 1);
  EXPECT_EQ(step->stringValue, "none");
  EXPECT_EQ(d.getAnimations().size(), 10u);
  EXPECT_FLOAT_EQ(d.findAnimation("walk")->getDuration(), 1);
  EXPECT_FLOAT_EQ(d.findAnimation("swap")->getDuration(), 0.75f);
  // A duration of zero is valid: the animation is kept and can be found like the others.
  EXPECT_FLOAT_EQ(d.findAnimation("pose")->getDuration(), 0);

  // Event keys carry their own values where given, else the event's.
  const Animation* walk = d.findAnimation("walk");
  const EventTimeline* events = nullptr;
  // Finds the event timeline by its type tag, which is what makes the static_cast correct.
  for (auto& t : walk->getTimelines())
    if (t->getType() == Timeline::Type::Event) events = static_cast<const EventTimeline*>(t.get());
  ASSERT_TRUE(events);
  ASSERT_EQ(events->getEvents().size(), 2u);
  // The first key brings its own 7. The second gives no number and falls back to the event's 1
  // checked above, yet it has its own string, so each value falls back separately.
  EXPECT_EQ(events->getEvents()[0].intValue, 7);
  EXPECT_EQ(events->getEvents()[1].intValue, 1);
  EXPECT_FLOAT_EQ(events->getEvents()[1].floatValue, 0.5f);
  EXPECT_EQ(events->getEvents()[1].stringValue, "right");
}

TEST(SkeletonJson, ReadsAnOlderExportWithSkinsAsAnObject) {
  auto l = load("legacy.json");
  ASSERT_TRUE(l.data) << l.error;
  // The older layout has to be read without a message, just like the newer one.
  EXPECT_EQ(l.error, "");
  const SkeletonData& d = *l.data;
  EXPECT_EQ(d.version, "2.1.27");
  EXPECT_EQ(d.findBone("arm")->transformMode, BoneData::TransformMode::NoRotationOrReflection);
  EXPECT_EQ(d.findBone("hand")->transformMode, BoneData::TransformMode::NoScale);
  EXPECT_EQ(d.findSlot("arm")->blendMode, SlotData::BlendMode::Additive);
  ASSERT_TRUE(d.getDefaultSkin());
  auto* skinned = dynamic_cast<const MeshAttachment*>(d.getDefaultSkin()->getAttachment(0, "skin"));
  ASSERT_TRUE(skinned);
  EXPECT_TRUE(skinned->isWeighted());
  EXPECT_EQ(skinned->vertexCount, 3);
  // Older exports name the region with "name".
  auto* arm = dynamic_cast<const RegionAttachment*>(d.findSkin("other")->getAttachment(1, "arm"));
  ASSERT_TRUE(arm);
  EXPECT_EQ(arm->getRegion(), l.atlas->findRegion("green"));
  auto* hit = dynamic_cast<const BoundingBoxAttachment*>(d.getDefaultSkin()->getAttachment(2, "hit"));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->vertexCount, 3);
  const Animation* swing = d.findAnimation("swing");
  ASSERT_TRUE(swing);
  // rotate, translate, colour, event and draw order; the mesh deform timeline is not read.
  EXPECT_EQ(swing->getTimelines().size(), 5u);
}

TEST(SkeletonJson, BrokenStructureGivesNullWithTheReason) {
  // The cases go from text that is not JSON, through wrong container types, to missing names and
  // references. Text after the closing brace also counts as bad JSON.
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {"", "bad JSON"},
      {"{\"bones\": [", "bad JSON"},
      {"{\"bones\": []} trailing", "bad JSON"},
      {"[1, 2]", "not an object"},
      {"{\"bones\": {}}", "\"bones\" is not an array"},
      {"{\"bones\": [{\"x\": 1}]}", "bone without a name"},
      {"{\"bones\": [{\"name\": \"b\", \"parent\": \"nobody\"}]}", "parent bone not found: nobody"},
      {"{\"bones\": [{\"name\": \"b\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"x\"}]}", "slot bone not found: x"},
      {"{\"bones\": [{\"name\": \"b\"}], \"slots\": [{\"bone\": \"b\"}]}", "slot without a name"},
  };
  for (auto& c : cases) {
    // No atlas is needed, since these cases fail before an attachment is looked up. A new reader
    // for each case keeps an earlier message from satisfying the check.
    SkeletonJson reader(nullptr);
    EXPECT_EQ(reader.readSkeletonData(c.json), nullptr) << c.json;
    EXPECT_NE(reader.getError().find(c.reason), std::string::npos) << c.json << " -> " << reader.getError();
  }
  SkeletonJson reader(nullptr);
  EXPECT_EQ(reader.readSkeletonDataFile(skeleton_test::assetPath("missing.json")), nullptr);
  EXPECT_NE(reader.getError().find("cannot read skeleton file"), std::string::npos);
}

TEST(SkeletonJson, UnusableItemsAreSkippedAndReported) {
  // This opening part is left unclosed on purpose: each body adds the last member and the final
  // brace. It defines one bone, one slot and one event for the bodies to refer to.
  const std::string head =
      "{\"bones\": [{\"name\": \"root\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"root\"}], "
      "\"events\": {\"e\": {}}, ";
  // Several cases hang on small numbers. Six uvs are three vertices, so triangle index 3 is one
  // too high. The mesh with 15 vertex numbers is longer than its uvs and so is read as weighted,
  // each vertex being a bone count, a bone index, x, y and a weight; index 5 fails because there
  // is only bone 0. A bounding box needs pairs, so three numbers are odd. A draw order offset of 5
  // cannot fit a single slot.
  struct Case {
    std::string body;
    const char* reason;
  } cases[] = {
      {"\"skins\": {\"default\": {\"s\": {\"p\": {\"type\": \"clipping\"}}}}}", "unknown attachment type \"clipping\""},
      {"\"skins\": {\"default\": {\"s\": {\"nowhere\": {}}}}}", "region not found in atlas: nowhere"},
      {"\"skins\": {\"default\": {\"ghost\": {\"red\": {}}}}}", "skin slot not found: ghost"},
      {"\"skins\": {\"default\": {\"s\": {\"m\": {\"type\": \"mesh\", \"path\": \"red\", \"uvs\": [0,0,1,0,0,1], "
       "\"vertices\": [0,0,1,0,0,1], \"triangles\": [0,1,3]}}}}}",
       "triangle index out of range"},
      {"\"skins\": {\"default\": {\"s\": {\"m\": {\"type\": \"mesh\", \"path\": \"red\", \"uvs\": [0,0,1,0,0,1], "
       "\"vertices\": [1, 5, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1], \"triangles\": [0,1,2]}}}}}",
       "weighted vertex bone out of range"},
      {"\"skins\": {\"default\": {\"s\": {\"b\": {\"type\": \"boundingbox\", \"vertices\": [0, 0, 1]}}}}}",
       "odd bounding box vertex list"},
      {"\"animations\": {\"a\": {\"bones\": {\"ghost\": {\"rotate\": [{\"angle\": 1}]}}}}}", "animation bone not found: ghost"},
      {"\"animations\": {\"a\": {\"slots\": {\"ghost\": {\"color\": [{\"color\": \"ffffffff\"}]}}}}}",
       "animation slot not found: ghost"},
      {"\"animations\": {\"a\": {\"events\": [{\"name\": \"nope\"}]}}}", "event not found: nope"},
      {"\"animations\": {\"a\": {\"drawOrder\": [{\"offsets\": [{\"slot\": \"s\", \"offset\": 5}]}]}}}",
       "bad draw order key"},
  };
  // A real atlas is used so that "red" resolves and the mesh cases get as far as their vertex and
  // triangle checks.
  auto atlas = Atlas::createFromFile(skeleton_test::assetPath("chain.atlas"));
  ASSERT_TRUE(atlas);
  for (auto& c : cases) {
    SkeletonJson reader(atlas.get());
    auto data = reader.readSkeletonData(head + c.body);
    // The skeleton must be returned even though an item was dropped, and below the slot from the
    // opening part must still be there.
    ASSERT_TRUE(data) << c.body << " -> " << reader.getError();
    EXPECT_NE(reader.getError().find(c.reason), std::string::npos) << c.body << " -> " << reader.getError();
    EXPECT_EQ(data->getSlots().size(), 1u);
  }
}

TEST(SkeletonJson, WrongTypedValuesReadAsDefaultsAndDeepNestingIsHarmless) {
  SkeletonJson reader(nullptr);
  // The 100000 nested brackets sit under a key the reader does not know. Recursing once per level
  // could exhaust the stack, so a value that is merely skipped must not cost that.
  auto data = reader.readSkeletonData(
      "{\"bones\": [{\"name\": \"root\", \"x\": \"far\", \"scaleX\": 1e300, \"rotation\": true}],"
      " \"unknown\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  ASSERT_TRUE(data) << reader.getError();
  const BoneData* root = data->findBone("root");
  // A string, a number too large for a float and a boolean each give the field's default: 0 for
  // position and rotation, 1 for scale. 1e300 therefore does not turn into infinity.
  EXPECT_EQ(root->x, 0);
  EXPECT_EQ(root->scaleX, 1);
  EXPECT_EQ(root->rotation, 0);
}

TEST(SkeletonJson, ScaleAppliesToLengthsAndPositions) {
  auto atlas = Atlas::createFromFile(skeleton_test::assetPath("chain.atlas"));
  SkeletonJson reader(atlas.get());
  // The scale is applied while reading, so it is set before readSkeletonData().
  reader.setScale(0.5f);
  auto data = reader.readSkeletonData(skeleton_test::readAsset("chain.json"));
  ASSERT_TRUE(data);
  // At 0.5 an x of 10 reads as 5 and a length of 20 as 10, while the bone's scaleX is a ratio and
  // stays 2.
  EXPECT_EQ(data->findBone("upper")->x, 5);
  EXPECT_EQ(data->findBone("upper")->length, 10);
  EXPECT_EQ(data->findBone("lower")->scaleX, 2);
  auto* red = static_cast<const RegionAttachment*>(data->getDefaultSkin()->getAttachment(0, "red"));
  // Attachment sizes are lengths too: 16 x 0.5 = 8.
  EXPECT_EQ(red->width, 8);
}
