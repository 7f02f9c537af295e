/*
 * Builds a SkeletonData from a JSON export. readSkeletonData() parses the text, then a Reading
 * fills the data in a fixed order, bones, slots, skins, events, animations, because later stages
 * look up names in what earlier ones stored. Trouble in the structure of bones or slots fails the
 * load; trouble elsewhere drops the affected part or leaves a default, and reading goes on.
 * Messages of both kinds gather in one list that is joined into the error text at the end, so a
 * non-null result can still come with an error text.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/platform/FileUtils.h"

#include "engine/skeleton/AttachmentTimeline.h"
#include "engine/skeleton/BoneVectorTimeline.h"
#include "engine/skeleton/ColorTimeline.h"
#include "engine/skeleton/DrawOrderTimeline.h"
#include "engine/skeleton/EventTimeline.h"
#include "engine/skeleton/RotateTimeline.h"

namespace engine::skeleton {
namespace {

using Json = rapidjson::Value;

// Limits the joined error text: of 20 errors the first 16 are spelled out and the rest become ";
// and 4 more".
constexpr int kMaxReportedErrors = 16;

// Null for a non-object as well as for a missing key. The getters below rely on this: they can be
// handed any JSON value and fall back to their defaults, while FindMember itself may only be
// called on an object.
const Json* member(const Json& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(key);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

// Numbers that are missing, of another type or not representable as a finite float read as `def`.
float getFloat(const Json& object, const char* key, float def) {
  const Json* v = member(object, key);
  if (!v || !v->IsNumber()) return def;
  double d = v->GetDouble();
  // The limit lies a little under the largest float, about 3.4e38, so the narrowing cast stays in
  // range. A value of 1e39 gives def.
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return def;
  return static_cast<float>(d);
}

// Fractions are cut toward zero, so 2.9 reads as 2 and -2.9 as -2. Values beyond the int range
// clamp to its ends, because casting such a double to int is undefined.
int toInt(const Json& v, int def) {
  if (v.IsInt()) return v.GetInt();
  if (!v.IsNumber()) return def;
  double d = v.GetDouble();
  if (!std::isfinite(d)) return def;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

int getInt(const Json& object, const char* key, int def) {
  const Json* v = member(object, key);
  return v ? toInt(*v, def) : def;
}

bool getBool(const Json& object, const char* key, bool def) {
  const Json* v = member(object, key);
  return v && v->IsBool() ? v->GetBool() : def;
}

// A value of another type gives def, just as a missing one does. Building from pointer and length
// keeps a string whole even if it contains a zero character.
std::string getString(const Json& object, const char* key, const std::string& def = std::string()) {
  const Json* v = member(object, key);
  return v && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : def;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "RRGGBBAA" or "RRGGBB"; false for anything else.
bool parseColor(const std::string& hex, Color4F& out) {
  if (hex.size() != 8 && hex.size() != 6) return false;
  // Alpha stays 1 when only six digits are given. "FF800080" gives 1, 0.502, 0, 0.502, as hex 80
  // is 128 and 128 / 255 is about 0.502. `out` is written only after every digit has parsed, so a
  // failure leaves it as it was.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = hexDigit(hex[i * 2]), lo = hexDigit(hex[i * 2 + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color4F(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// A single element that is not a number, or is too large for a float, rejects the whole array.
// `out` may then hold the numbers before it, so callers must not use it after false.
bool readNumbers(const Json& array, std::vector<float>& out) {
  if (!array.IsArray()) return false;
  out.clear();
  out.reserve(array.Size());
  for (auto& v : array.GetArray()) {
    if (!v.IsNumber()) return false;
    double d = v.GetDouble();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
    out.push_back(static_cast<float>(d));
  }
  return true;
}

// The working state of one load. It borrows the loader and the data, so both must outlive it. The
// read methods append to `data` and record trouble in `errors`; only readBones() and readSlots()
// return a result that decides whether the load goes on.
struct Reading {
  const AtlasAttachmentLoader& loader;
  float scale;
  std::vector<std::string> errors;
  SkeletonData& data;

  void error(std::string message) { errors.push_back(std::move(message)); }

  // A missing colour is no error and leaves `out` at whatever the caller put there. A malformed
  // one leaves it too, but is recorded. The callers here ignore the result, so a bad colour never
  // drops the slot, attachment or key it belongs to.
  bool readColor(const Json& object, const char* key, Color4F& out, const std::string& where) {
    const Json* v = member(object, key);
    if (!v) return true;
    if (!v->IsString() || !parseColor(v->GetString(), out)) {
      error("bad colour in " + where);
      return false;
    }
    return true;
  }

  // ---- bones and slots -------------------------------------------------------------------

  bool readBones(const Json& root) {
    const Json* bones = member(root, "bones");
    if (!bones) return true;
    if (!bones->IsArray()) {
      error("\"bones\" is not an array");
      return false;
    }
    for (auto& b : bones->GetArray()) {
      std::string name = getString(b, "name");
      if (!b.IsObject() || name.empty()) {
        error("bone without a name");
        return false;
      }
      auto bone = std::make_unique<BoneData>();
      // Taken before the push, so it equals the bone's position in data.bones. Weighted vertices
      // and bone timelines refer to bones by that position.
      bone->index = static_cast<int>(data.bones.size());
      bone->name = name;
      std::string parentName = getString(b, "parent");
      if (!parentName.empty()) {
        // Only bones already stored can be found, which forces parents to come first in the file
        // and makes cycles impossible. A bone is stored at the end of its own pass, so it cannot
        // be its own parent either.
        bone->parent = data.findBone(parentName);
        if (!bone->parent) {
          error("parent bone not found: " + parentName + " (of " + name + ")");
          return false;
        }
      }
      // Distances follow the load scale; angles, scale factors and shears do not.
      bone->length = getFloat(b, "length", 0) * scale;
      bone->x = getFloat(b, "x", 0) * scale;
      bone->y = getFloat(b, "y", 0) * scale;
      bone->rotation = getFloat(b, "rotation", 0);
      bone->scaleX = getFloat(b, "scaleX", 1);
      bone->scaleY = getFloat(b, "scaleY", 1);
      bone->shearX = getFloat(b, "shearX", 0);
      bone->shearY = getFloat(b, "shearY", 0);
      using Mode = BoneData::TransformMode;
      // The two older switches count only when "transform" is absent or empty. An unrecognised
      // mode leaves the field at its BoneData default, without an error.
      std::string mode = getString(b, "transform");
      if (mode == "onlyTranslation") bone->transformMode = Mode::OnlyTranslation;
      else if (mode == "noRotationOrReflection") bone->transformMode = Mode::NoRotationOrReflection;
      else if (mode == "noScale") bone->transformMode = Mode::NoScale;
      else if (mode == "noScaleOrReflection") bone->transformMode = Mode::NoScaleOrReflection;
      else if (mode.empty()) {
        // Older exports: two switches.
        bool rotation = getBool(b, "inheritRotation", true), scaleToo = getBool(b, "inheritScale", true);
        if (!rotation && !scaleToo) bone->transformMode = Mode::OnlyTranslation;
        else if (!rotation) bone->transformMode = Mode::NoRotationOrReflection;
        else if (!scaleToo) bone->transformMode = Mode::NoScale;
      }
      data.bones.push_back(std::move(bone));
    }
    return true;
  }

  bool readSlots(const Json& root) {
    const Json* slots = member(root, "slots");
    if (!slots) return true;
    if (!slots->IsArray()) {
      error("\"slots\" is not an array");
      return false;
    }
    for (auto& s : slots->GetArray()) {
      std::string name = getString(s, "name");
      if (!s.IsObject() || name.empty()) {
        error("slot without a name");
        return false;
      }
      std::string boneName = getString(s, "bone");
      auto slot = std::make_unique<SlotData>();
      slot->index = static_cast<int>(data.slots.size());
      slot->name = name;
      // Unlike a bone's parent, a slot's bone is required. readBones() refuses nameless bones, so
      // a slot without "bone" finds none and fails the load.
      slot->bone = data.findBone(boneName);
      if (!slot->bone) {
        error("slot bone not found: " + boneName + " (of " + name + ")");
        return false;
      }
      readColor(s, "color", slot->color, "slot " + name);
      slot->attachmentName = getString(s, "attachment");
      std::string blend = getString(s, "blend");
      // The separate "additive" flag wins over whatever "blend" says. An unrecognised blend keeps
      // the SlotData default.
      if (blend == "additive" || getBool(s, "additive", false)) slot->blendMode = SlotData::BlendMode::Additive;
      else if (blend == "multiply") slot->blendMode = SlotData::BlendMode::Multiply;
      else if (blend == "screen") slot->blendMode = SlotData::BlendMode::Screen;
      data.slots.push_back(std::move(slot));
    }
    return true;
  }

  // ---- skins and attachments -------------------------------------------------------------

  // Weighted vertices: per vertex a bone count, then bone index, x, y, weight per bone.
  bool readWeighted(const std::vector<float>& raw, int expectedVertices, VertexAttachment& out, const std::string& where) {
    // The flat input is split in two: `bones` gets each vertex's bone count followed by its bone
    // indices, `vertices` gets x, y, weight for each of those bones. At scale 1, the input 2, 0,
    // 10, 5, 0.75, 1, -4, 5, 0.25 is one vertex on bones 0 and 1: `bones` becomes 2, 0, 1 and
    // `vertices` 10, 5, 0.75, -4, 5, 0.25.
    out.bones.clear();
    out.vertices.clear();
    int boneCount = static_cast<int>(data.bones.size());
    size_t i = 0;
    int vertices = 0;
    while (i < raw.size()) {
      float countValue = raw[i++];
      // Counts arrive as floats, so they must prove whole and in range before the cast. The size
      // test makes sure that four numbers per bone remain, which keeps the reads up to raw[i + 3]
      // in bounds: a count of 2 read at the start needs 9 numbers in total.
      if (!(countValue >= 0 && countValue <= 1000) || std::floor(countValue) != countValue ||
          i + static_cast<size_t>(countValue) * 4 > raw.size()) {
        error("bad weighted vertices in " + where);
        return false;
      }
      int n = static_cast<int>(countValue);
      out.bones.push_back(n);
      for (int k = 0; k < n; ++k) {
        float boneValue = raw[i];
        // data.bones is complete by now, so its size is the true upper limit for an index.
        if (!(boneValue >= 0 && boneValue < static_cast<float>(boneCount)) || std::floor(boneValue) != boneValue) {
          error("weighted vertex bone out of range in " + where);
          return false;
        }
        int bone = static_cast<int>(boneValue);
        out.bones.push_back(bone);
        // The position follows the load scale; the weight is a proportion and must stay as it is.
        out.vertices.push_back(raw[i + 1] * scale);
        out.vertices.push_back(raw[i + 2] * scale);
        out.vertices.push_back(raw[i + 3]);
        i += 4;
      }
      ++vertices;
    }
    // The expected number comes from the uvs for a mesh and from "vertexCount" for a bounding box.
    // vertexCount in `out` is set only once the tally agrees.
    if (expectedVertices >= 0 && vertices != expectedVertices) {
      error("weighted vertex count does not match in " + where);
      return false;
    }
    out.vertexCount = vertices;
    return true;
  }

  std::unique_ptr<Attachment> readAttachment(const Json& a, const std::string& name, const std::string& skinName,
                                             const std::string& slotName) {
    // Names the attachment in every message below. Each failure records an error and returns null,
    // and the caller then skips just this attachment.
    std::string where = "attachment " + name + " of slot " + slotName + " in skin " + skinName;
    if (!a.IsObject()) {
      error("not an object: " + where);
      return nullptr;
    }
    // An attachment without a "type" is a region.
    std::string type = getString(a, "type", "region");
    // The region's name: "path" in newer exports, "name" in older ones, else the key.
    std::string path = getString(a, "path", getString(a, "name", name));
    std::string why;

    if (type == "region") {
      auto region = loader.newRegionAttachment(name, path, &why);
      if (!region) {
        error(why + " (" + where + ")");
        return nullptr;
      }
      region->x = getFloat(a, "x", 0) * scale;
      region->y = getFloat(a, "y", 0) * scale;
      region->scaleX = getFloat(a, "scaleX", 1);
      region->scaleY = getFloat(a, "scaleY", 1);
      region->rotation = getFloat(a, "rotation", 0);
      // The default size is scaled like a given one: at scale 0.5 a region without a width gets
      // 16.
      region->width = getFloat(a, "width", 32) * scale;
      region->height = getFloat(a, "height", 32) * scale;
      readColor(a, "color", region->color, where);
      // Comes after position, scale, rotation and size have their final values; a field of these
      // set later would need another call.
      region->updateOffset();
      return region;
    }

    if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
      auto mesh = loader.newMeshAttachment(name, path, &why);
      if (!mesh) {
        error(why + " (" + where + ")");
        return nullptr;
      }
      std::vector<float> uvs, vertices, triangles;
      const Json* uvsJson = member(a, "uvs");
      const Json* verticesJson = member(a, "vertices");
      const Json* trianglesJson = member(a, "triangles");
      // The null checks must stand first, since the readNumbers calls dereference the pointers.
      // The cap on uvs allows 65536 vertices at most, so the highest index is 65535 and fits the
      // uint16_t used for triangles.
      if (!uvsJson || !verticesJson || !trianglesJson || !readNumbers(*uvsJson, uvs) ||
          !readNumbers(*verticesJson, vertices) || !readNumbers(*trianglesJson, triangles) || uvs.size() % 2 != 0 ||
          uvs.size() > 2 * 65536) {
        error("bad mesh arrays in " + where);
        return nullptr;
      }
      int vertexCount = static_cast<int>(uvs.size() / 2);
      // The type "mesh" covers both layouts, and the array length tells them apart. With 4
      // vertices there are 8 uvs: 8 vertex numbers are plain x, y pairs, while 20 are weighted,
      // one bone each, as 4 * (1 + 4) = 20. The other two type names always take the weighted
      // path.
      if (type == "mesh" && vertices.size() == uvs.size()) {
        mesh->vertexCount = vertexCount;
        mesh->vertices.reserve(vertices.size());
        for (float v : vertices) mesh->vertices.push_back(v * scale);
      } else if (!readWeighted(vertices, vertexCount, *mesh, where)) {
        return nullptr;
      }
      if (triangles.size() % 3 != 0) {
        error("triangle list not a multiple of 3 in " + where);
        return nullptr;
      }
      mesh->triangles.reserve(triangles.size());
      // The indices were read as floats, which hold whole numbers of this size exactly. Fractions
      // and indices past the last vertex reject the mesh, so no stored triangle points outside the
      // vertices.
      for (float t : triangles) {
        if (!(t >= 0 && t < static_cast<float>(vertexCount)) || std::floor(t) != t) {
          error("triangle index out of range in " + where);
          return nullptr;
        }
        mesh->triangles.push_back(static_cast<uint16_t>(t));
      }
      mesh->regionUVs = std::move(uvs);
      // Clamped so that the hull never claims more vertices than the mesh has. 0 stands for no
      // hull given.
      mesh->hullLength = std::clamp(getInt(a, "hull", 0), 0, vertexCount);
      mesh->width = getFloat(a, "width", 0) * scale;
      mesh->height = getFloat(a, "height", 0) * scale;
      readColor(a, "color", mesh->color, where);
      return mesh;
    }

    if (type == "boundingbox") {
      auto box = loader.newBoundingBoxAttachment(name);
      std::vector<float> vertices;
      const Json* verticesJson = member(a, "vertices");
      if (!verticesJson || !readNumbers(*verticesJson, vertices)) {
        error("bad bounding box vertices in " + where);
        return nullptr;
      }
      int declared = getInt(a, "vertexCount", -1);
      // Without a declared count the list is taken as plain pairs. With one, the length decides:
      // for "vertexCount" 4, 8 numbers are plain and any other length is read as weighted.
      if (declared < 0 || static_cast<size_t>(declared) * 2 == vertices.size()) {
        // Can only fail when no count was declared, since the other half of the condition above
        // implies an even length.
        if (vertices.size() % 2 != 0) {
          error("odd bounding box vertex list in " + where);
          return nullptr;
        }
        box->vertexCount = static_cast<int>(vertices.size() / 2);
        for (float v : vertices) box->vertices.push_back(v * scale);
      } else if (!readWeighted(vertices, declared, *box, where)) {
        return nullptr;
      }
      return box;
    }

    error("unknown attachment type \"" + type + "\" (" + where + ")");
    return nullptr;
  }

  // {slot name: {attachment name: attachment}}
  void readSkinAttachments(Skin& skin, const Json& slots) {
    if (!slots.IsObject()) {
      error("attachments of skin " + skin.getName() + " are not an object");
      return;
    }
    for (auto& slotEntry : slots.GetObject()) {
      std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
      // Attachments are filed under the slot's index, so the slot list must be complete before
      // skins are read. An unknown slot loses its attachments, but the other slots of the skin
      // still load.
      int slotIndex = data.findSlotIndex(slotName);
      if (slotIndex < 0) {
        error("skin slot not found: " + slotName + " (in skin " + skin.getName() + ")");
        continue;
      }
      if (!slotEntry.value.IsObject()) continue;
      for (auto& attachmentEntry : slotEntry.value.GetObject()) {
        std::string name(attachmentEntry.name.GetString(), attachmentEntry.name.GetStringLength());
        auto attachment = readAttachment(attachmentEntry.value, name, skin.getName(), slotName);
        // The key used in the skin is the JSON entry's own name, not the "path" or "name" inside
        // it, which only select the region.
        if (attachment) skin.addAttachment(slotIndex, name, std::move(attachment));
      }
    }
  }

  void readSkins(const Json& root) {
    const Json* skins = member(root, "skins");
    if (!skins) return;
    auto addSkin = [&](std::string name, const Json& attachments) {
      auto skin = std::make_unique<Skin>(std::move(name));
      readSkinAttachments(*skin, attachments);
      // The first skin named "default" wins. The pointer is to the Skin object itself, so it stays
      // valid when the unique_ptr moves into the list and when the list grows.
      if (skin->getName() == "default" && !data.defaultSkin) data.defaultSkin = skin.get();
      data.skins.push_back(std::move(skin));
    };
    // Two layouts are accepted: an object that maps skin names to attachments, or an array of
    // objects with "name" and "attachments".
    if (skins->IsObject()) {
      for (auto& entry : skins->GetObject())
        addSkin(std::string(entry.name.GetString(), entry.name.GetStringLength()), entry.value);
    } else if (skins->IsArray()) {
      for (auto& entry : skins->GetArray()) {
        std::string name = getString(entry, "name");
        if (name.empty()) {
          error("skin without a name");
          continue;
        }
        const Json* attachments = member(entry, "attachments");
        // Stands in for absent attachments, so that the skin is still added, empty, and can be
        // found by name.
        static const Json kEmpty(rapidjson::kObjectType);
        addSkin(name, attachments ? *attachments : kEmpty);
      }
    } else {
      error("\"skins\" is neither an object nor an array");
    }
  }

  void readEvents(const Json& root) {
    const Json* events = member(root, "events");
    if (!events) return;
    if (!events->IsObject()) {
      error("\"events\" is not an object");
      return;
    }
    for (auto& entry : events->GetObject()) {
      auto event = std::make_unique<EventData>();
      event->name = std::string(entry.name.GetString(), entry.name.GetStringLength());
      // These values are defaults for the event's keys: readEventTimeline() falls back on them for
      // whatever a key omits.
      event->intValue = getInt(entry.value, "int", 0);
      event->floatValue = getFloat(entry.value, "float", 0);
      event->stringValue = getString(entry.value, "string");
      data.events.push_back(std::move(event));
    }
  }

  // ---- animations ------------------------------------------------------------------------

  struct CurveSpec {
    // Linear is the starting kind, so a key without a "curve" interpolates linearly.
    enum class Kind { Linear, Stepped, Bezier } kind = Kind::Linear;
    // The two control points as cx1, cy1, cx2, cy2; read only for Bezier.
    float c[4] = {0, 0, 1, 1};
  };

  // "curve": "stepped" | "linear" | [cx1, cy1, cx2, cy2] | cx1 with "c2", "c3", "c4".
  CurveSpec readCurve(const Json& key) {
    CurveSpec spec;
    const Json* curve = member(key, "curve");
    if (!curve) return spec;
    if (curve->IsString()) {
      // Any other word, not just "linear", leaves the curve linear without an error.
      if (std::string(curve->GetString()) == "stepped") spec.kind = CurveSpec::Kind::Stepped;
    } else if (curve->IsArray()) {
      std::vector<float> values;
      // An array that is too short or holds something other than numbers also falls back to
      // linear. Numbers after the fourth are ignored.
      if (readNumbers(*curve, values) && values.size() >= 4) {
        spec.kind = CurveSpec::Kind::Bezier;
        std::copy(values.begin(), values.begin() + 4, spec.c);
      }
    } else if (curve->IsNumber()) {
      spec.kind = CurveSpec::Kind::Bezier;
      // The control values not given have defaults of their own: "curve" 0.25 with only "c3" 0.75
      // gives 0.25, 0, 0.75, 1.
      spec.c[0] = getFloat(key, "curve", 0);
      spec.c[1] = getFloat(key, "c2", 0);
      spec.c[2] = getFloat(key, "c3", 1);
      spec.c[3] = getFloat(key, "c4", 1);
    }
    return spec;
  }

  // `key` is the index in sorted order, the same one passed to the timeline's setKey, not the
  // position in the file.
  static void setCurve(KeyframeCurves& curves, int key, const CurveSpec& spec) {
    switch (spec.kind) {
      case CurveSpec::Kind::Linear: curves.setLinear(key); break;
      case CurveSpec::Kind::Stepped: curves.setStepped(key); break;
      case CurveSpec::Kind::Bezier: curves.setBezier(key, spec.c[0], spec.c[1], spec.c[2], spec.c[3]); break;
    }
  }

  // The keys of one timeline, objects only, in time order (stable for equal times).
  static std::vector<const Json*> sortedKeys(const Json& keys) {
    // The pointers lead into the parsed document and are valid only as long as it lives. Anything
    // but an array gives an empty list, for which the callers create no timeline.
    std::vector<const Json*> out;
    if (!keys.IsArray()) return out;
    for (auto& k : keys.GetArray())
      if (k.IsObject()) out.push_back(&k);
    // A missing time counts as 0. getFloat() never returns NaN, which would break the ordering
    // that the sort requires.
    std::stable_sort(out.begin(), out.end(),
                     [](const Json* a, const Json* b) { return getFloat(*a, "time", 0) < getFloat(*b, "time", 0); });
    return out;
  }

  void readBoneTimelines(const Json& bones, const std::string& animation,
                         std::vector<std::unique_ptr<Timeline>>& out) {
    if (!bones.IsObject()) return;
    for (auto& boneEntry : bones.GetObject()) {
      std::string boneName(boneEntry.name.GetString(), boneEntry.name.GetStringLength());
      int boneIndex = data.findBoneIndex(boneName);
      // An unknown bone costs only its own timelines; the rest of the animation still loads.
      if (boneIndex < 0) {
        error("animation bone not found: " + boneName + " (in " + animation + ")");
        continue;
      }
      if (!boneEntry.value.IsObject()) continue;
      for (auto& timelineEntry : boneEntry.value.GetObject()) {
        std::string kind(timelineEntry.name.GetString(), timelineEntry.name.GetStringLength());
        auto keys = sortedKeys(timelineEntry.value);
        if (keys.empty()) continue;
        int n = static_cast<int>(keys.size());
        if (kind == "rotate") {
          auto t = std::make_unique<RotateTimeline>(boneIndex, n);
          for (int i = 0; i < n; ++i) {
            const Json& k = *keys[static_cast<size_t>(i)];
            // The angle may come under either name; "angle" wins when both are present.
            float angle = member(k, "angle") ? getFloat(k, "angle", 0) : getFloat(k, "value", 0);
            t->setKey(i, getFloat(k, "time", 0), angle);
            setCurve(t->getCurves(), i, readCurve(k));
          }
          out.push_back(std::move(t));
        } else if (kind == "translate" || kind == "scale" || kind == "shear") {
          Timeline::Type type = kind == "translate" ? Timeline::Type::Translate
                                : kind == "scale"   ? Timeline::Type::Scale
                                                    : Timeline::Type::Shear;
          // An axis left out of a key means no change, which is 1 for scale and 0 for translate
          // and shear. Only translation is a distance and follows the load scale: x = 20 at scale
          // 0.5 is stored as 10.
          float def = type == Timeline::Type::Scale ? 1 : 0;
          float factor = type == Timeline::Type::Translate ? scale : 1;
          auto t = std::make_unique<BoneVectorTimeline>(type, boneIndex, n);
          for (int i = 0; i < n; ++i) {
            const Json& k = *keys[static_cast<size_t>(i)];
            t->setKey(i, getFloat(k, "time", 0), getFloat(k, "x", def) * factor, getFloat(k, "y", def) * factor);
            setCurve(t->getCurves(), i, readCurve(k));
          }
          out.push_back(std::move(t));
        }
        // Other bone timelines (flips of old exports) are not used.
      }
    }
  }

  void readSlotTimelines(const Json& slots, const std::string& animation,
                         std::vector<std::unique_ptr<Timeline>>& out) {
    if (!slots.IsObject()) return;
    for (auto& slotEntry : slots.GetObject()) {
      std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
      int slotIndex = data.findSlotIndex(slotName);
      if (slotIndex < 0) {
        error("animation slot not found: " + slotName + " (in " + animation + ")");
        continue;
      }
      if (!slotEntry.value.IsObject()) continue;
      for (auto& timelineEntry : slotEntry.value.GetObject()) {
        std::string kind(timelineEntry.name.GetString(), timelineEntry.name.GetStringLength());
        auto keys = sortedKeys(timelineEntry.value);
        if (keys.empty()) continue;
        int n = static_cast<int>(keys.size());
        if (kind == "attachment") {
          auto t = std::make_unique<AttachmentTimeline>(slotIndex, n);
          for (int i = 0; i < n; ++i) {
            const Json& k = *keys[static_cast<size_t>(i)];
            // No curve is read here, as there is nothing to blend between two names. A key whose
            // name is missing or null stores an empty one.
            t->setKey(i, getFloat(k, "time", 0), getString(k, "name"));
          }
          out.push_back(std::move(t));
        } else if (kind == "color") {
          auto t = std::make_unique<ColorTimeline>(slotIndex, n);
          for (int i = 0; i < n; ++i) {
            const Json& k = *keys[static_cast<size_t>(i)];
            // White is what remains when the colour is missing or malformed. The key is set either
            // way, so no index of the timeline is left unfilled.
            Color4F color = Color4F::WHITE;
            readColor(k, "color", color, "colour key of slot " + slotName + " in " + animation);
            t->setKey(i, getFloat(k, "time", 0), color);
            setCurve(t->getCurves(), i, readCurve(k));
          }
          out.push_back(std::move(t));
        }
      }
    }
  }

  void readEventTimeline(const Json& keys, const std::string& animation, std::vector<std::unique_ptr<Timeline>>& out) {
    // Gathered in a list first, because keys with unknown events drop out and the final number is
    // known only after the loop. The list stays in time order, as it is filled from the sorted
    // keys.
    std::vector<Event> events;
    for (const Json* k : sortedKeys(keys)) {
      std::string name = getString(*k, "name");
      const EventData* eventData = data.findEvent(name);
      if (!eventData) {
        error("event not found: " + name + " (in " + animation + ")");
        continue;
      }
      Event e;
      e.data = eventData;
      e.time = getFloat(*k, "time", 0);
      // What the key does not give comes from the event's definition, so readEvents() must have
      // run before any animation is read.
      e.intValue = getInt(*k, "int", eventData->intValue);
      e.floatValue = getFloat(*k, "float", eventData->floatValue);
      e.stringValue = getString(*k, "string", eventData->stringValue);
      events.push_back(std::move(e));
    }
    // When every key was dropped, no timeline is made.
    if (!events.empty()) out.push_back(std::make_unique<EventTimeline>(std::move(events)));
  }

  // Each key lists slots moved from their setup place by an offset; the rest keep their order.
  void readDrawOrderTimeline(const Json& keys, const std::string& animation,
                             std::vector<std::unique_ptr<Timeline>>& out) {
    auto sorted = sortedKeys(keys);
    if (sorted.empty()) return;
    int slotCount = static_cast<int>(data.slots.size());
    std::vector<std::pair<float, std::vector<int>>> orders;
    for (const Json* k : sorted) {
      float time = getFloat(*k, "time", 0);
      const Json* offsets = member(*k, "offsets");
      if (!offsets || !offsets->IsArray() || offsets->Empty()) {
        // A key that moves no slot is stored as an empty list instead of a spelled-out order.
        orders.push_back({time, {}});
        continue;
      }
      // order[place] is the slot drawn at that place, -1 while free. With slots 0 to 3 and slot 2
      // moved by -2, slots 0 and 1 go to `unchanged`, slot 2 takes place 0, and slot 3 joins
      // `unchanged`. The free places then fill from the back with 3, 1, 0, which gives 2, 0, 1, 3.
      std::vector<int> order(static_cast<size_t>(slotCount), -1);
      std::vector<int> unchanged;
      // The next setup slot not yet dealt with. It only grows, so a slot listed twice in one key
      // is refused as well.
      int original = 0;
      bool ok = true;
      for (auto& o : offsets->GetArray()) {
        int slotIndex = data.findSlotIndex(getString(o, "slot"));
        int offset = getInt(o, "offset", 0);
        if (slotIndex < original) {  // missing, or listed out of setup order
          ok = false;
          break;
        }
        while (original != slotIndex) unchanged.push_back(original++);
        long target = static_cast<long>(original) + offset;
        // The place must exist and still be free; two moved slots cannot share one.
        if (target < 0 || target >= slotCount || order[static_cast<size_t>(target)] != -1) {
          ok = false;
          break;
        }
        order[static_cast<size_t>(target)] = original++;
      }
      if (!ok) {
        // Only this key is dropped; the other keys of the timeline remain.
        error("bad draw order key in " + animation);
        continue;
      }
      while (original < slotCount) unchanged.push_back(original++);
      // Each slot is either placed or in `unchanged`, so there are exactly as many free places as
      // slots left and back() never meets an empty list. Going backwards on both sides keeps their
      // relative order.
      for (int i = slotCount - 1; i >= 0; --i)
        if (order[static_cast<size_t>(i)] == -1) {
          order[static_cast<size_t>(i)] = unchanged.back();
          unchanged.pop_back();
        }
      orders.push_back({time, std::move(order)});
    }
    if (orders.empty()) return;
    // Sized by the keys that survived, not by those in the file, so a dropped key leaves no gap.
    auto t = std::make_unique<DrawOrderTimeline>(static_cast<int>(orders.size()));
    for (size_t i = 0; i < orders.size(); ++i) t->setKey(static_cast<int>(i), orders[i].first, std::move(orders[i].second));
    out.push_back(std::move(t));
  }

  void readAnimations(const Json& root) {
    const Json* animations = member(root, "animations");
    if (!animations) return;
    if (!animations->IsObject()) {
      error("\"animations\" is not an object");
      return;
    }
    for (auto& entry : animations->GetObject()) {
      std::string name(entry.name.GetString(), entry.name.GetStringLength());
      const Json& a = entry.value;
      std::vector<std::unique_ptr<Timeline>> timelines;
      if (const Json* bones = member(a, "bones")) readBoneTimelines(*bones, name, timelines);
      if (const Json* slots = member(a, "slots")) readSlotTimelines(*slots, name, timelines);
      if (const Json* events = member(a, "events")) readEventTimeline(*events, name, timelines);
      const Json* drawOrder = member(a, "drawOrder");
      // The lower-case spelling is tried only when the other is absent.
      if (!drawOrder) drawOrder = member(a, "draworder");
      if (drawOrder) readDrawOrderTimeline(*drawOrder, name, timelines);
      // An animation lasts as long as its longest timeline: ends at 1.2 and 1.5 give 1.5. Without
      // usable timelines it lasts 0 but is still added, so it can be found by name.
      float duration = 0;
      for (auto& t : timelines) duration = std::max(duration, t->getDuration());
      data.animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
    }
  }
};

}  // namespace

SkeletonJson::SkeletonJson(const Atlas* atlas) : _loader(atlas) {}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonData(std::string_view json) {
  _error.clear();
  // Skips a UTF-8 byte order mark, which is not part of the JSON text. The offset in a parse error
  // then counts from after the mark.
  if (json.size() >= 3 && json.substr(0, 3) == "\xEF\xBB\xBF") json.remove_prefix(3);
  rapidjson::Document document;
  // Iterative parsing: deeply nested input cannot exhaust the stack.
  document.Parse<rapidjson::kParseIterativeFlag>(json.data(), json.size());
  if (document.HasParseError()) {
    _error = std::string("bad JSON at offset ") + std::to_string(document.GetErrorOffset()) + ": " +
             rapidjson::GetParseError_En(document.GetParseError());
    return nullptr;
  }
  if (!document.IsObject()) {
    _error = "not a skeleton: the JSON root is not an object";
    return nullptr;
  }

  // Owned here while the Reading fills it through a reference, so returning null below also frees
  // a half-filled result.
  auto data = std::make_unique<SkeletonData>();
  Reading reading{_loader, _scale, {}, *data};
  if (const Json* skeleton = member(document, "skeleton")) {
    data->version = getString(*skeleton, "spine");
    data->hash = getString(*skeleton, "hash");
    data->width = getFloat(*skeleton, "width", 0);
    data->height = getFloat(*skeleton, "height", 0);
  }
  // Stops at the first failure: slots are not read without complete bones, and nothing that
  // depends on either is read without both.
  bool ok = reading.readBones(document) && reading.readSlots(document);
  if (ok) {
    reading.readSkins(document);
    reading.readEvents(document);
    reading.readAnimations(document);
  }

  // Runs for failed and successful loads alike, so that parts dropped on the way are reported too.
  for (size_t i = 0; i < reading.errors.size() && i < static_cast<size_t>(kMaxReportedErrors); ++i) {
    if (i) _error += "; ";
    _error += reading.errors[i];
  }
  if (reading.errors.size() > static_cast<size_t>(kMaxReportedErrors))
    _error += "; and " + std::to_string(reading.errors.size() - kMaxReportedErrors) + " more";
  if (!ok) return nullptr;
  return data;
}

std::unique_ptr<SkeletonData> SkeletonJson::readSkeletonDataFile(const std::string& path) {
  FileUtils* files = FileUtils::getInstance();
  if (path.empty() || !files->isFileExist(path)) {
    // Replaces any text from an earlier load, since readSkeletonData(), which clears it, is not
    // reached on this path.
    _error = "cannot read skeleton file " + path;
    return nullptr;
  }
  // The temporary string lives until the call returns. That is long enough, because the data keeps
  // its own copies of all names and values.
  return readSkeletonData(files->getStringFromFile(path));
}

}  // namespace engine::skeleton
