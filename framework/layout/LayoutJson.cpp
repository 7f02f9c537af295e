/*
 * Turns layout files into RapidJSON documents and reads typed values from them with fallbacks. The
 * file route resolves the name, loads the bytes and passes them to the in-memory parser, whose
 * document then belongs to the caller. For objects asked for many keys, a hash table of the key
 * names is built once, and a single pass over an object's members fills one value place per known
 * key.
 */
#include "framework/layout/LayoutJson.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <rapidjson/error/en.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

std::vector<char> LayoutJson::readJsonFileData(const std::string& file) {
  auto* files = engine::FileUtils::getInstance();
  std::string full = files->fullPathForFilename(file);
  // An unresolved name and an existing file of zero bytes both end as an empty vector, so the
  // caller cannot tell them apart.
  if (full.empty()) return {};
  auto bytes = files->getDataFromFile(full);
  return std::vector<char>(bytes.begin(), bytes.end());
}

JsonDocument* LayoutJson::readJsonFromFile(const std::string& file) {
  std::vector<char> data = readJsonFileData(file);
  if (data.empty()) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "readJsonFromFile",
                ("missing or empty layout file " + file).c_str());
    return nullptr;
  }
  return readJsonFromData(data.data(), data.size(), file);
}

JsonDocument* LayoutJson::readJsonFromData(const char* data, size_t size, const std::string& what) {
  auto document = std::make_unique<JsonDocument>();
  // Iterative parsing keeps deep layouts off the worker threads' small stacks.
  document->Parse<rapidjson::kParseIterativeFlag>(data, size);
  if (document->HasParseError()) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "readJsonFromFile",
                engine::formatString("%s is not valid JSON at offset %zu: %s", what.c_str(),
                                     document->GetErrorOffset(), rapidjson::GetParseError_En(document->GetParseError()))
                    .c_str());
    return nullptr;
  }
  // Ownership leaves the unique_ptr only here; the error return above frees the document by
  // itself.
  return document.release();
}

void LayoutJson::disposeJson(JsonDocument* document) { delete document; }

bool LayoutJson::isJson1x(const JsonValue& root) { return getItem(&root, "widgetTree") != nullptr; }

const JsonValue* LayoutJson::getItemAt(const JsonValue* item, int index) {
  if (!item || index < 0) return nullptr;
  if (item->IsArray()) {
    return static_cast<rapidjson::SizeType>(index) < item->Size() ? &(*item)[index] : nullptr;
  }
  if (item->IsObject()) {
    return static_cast<rapidjson::SizeType>(index) < item->MemberCount() ? &(item->MemberBegin() + index)->value
                                                                         : nullptr;
  }
  return nullptr;
}

int LayoutJson::getSize(const JsonValue* item) {
  if (!item) return 0;
  if (item->IsArray()) return static_cast<int>(item->Size());
  if (item->IsObject()) return static_cast<int>(item->MemberCount());
  return 0;
}

int LayoutJson::truncatedInt(double value, int defaultValue) {
  const double d = std::trunc(value);
  // NaN has to be caught first, since it fails both range tests below and would reach the cast.
  // Clamping comes before the cast because converting an out-of-range double to int is undefined:
  // 3e9 gives INT_MAX, -2.7 gives -2.
  if (std::isnan(d)) return defaultValue;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

std::string LayoutJson::getString(const JsonValue* object, const char* key, const std::string& defaultValue) {
  const JsonValue* v = getItem(object, key);
  if (!v || !v->IsString()) return defaultValue;
  return std::string(v->GetString(), v->GetStringLength());
}

// --- Keys and Fields ---

LayoutJson::Keys::Keys(std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (declared == kMaxKeys) break;  // a programming slip; later keys simply read as missing
    ++declared;
    const std::string_view name(key);
    if (indexOf(name.data(), name.size()) >= 0) continue;
    Name& entry = names[count];
    entry.text = name;
    words(name.data(), name.size(), entry.head, entry.tail);
    // Linear probing from the hashed slot. At most 64 of the 256 slots fill up, so this loop and
    // the one in indexOf reach an empty slot and end.
    size_t slot = hash(entry.head, entry.tail, name.size());
    while (slots[slot] != 0) slot = (slot + 1) & (kSlots - 1);
    slots[slot] = static_cast<int8_t>(count + 1);
    ++count;
  }
}

LayoutJson::Fields::Fields(const Keys& keys, const JsonValue* object) {
  // Done before the object check, so a missing or non-object value still reads as null under the
  // declared keys.
  std::fill_n(values.begin(), keys.places(), nullptr);
  if (!object || !object->IsObject()) return;
  for (auto m = object->MemberBegin(); m != object->MemberEnd(); ++m) {
    if (!m->name.IsString()) continue;
    const int key = keys.indexOf(m->name.GetString(), m->name.GetStringLength());
    // A member holding JSON null still stores a non-null pointer, so it counts as found and blocks
    // a later duplicate.
    if (key >= 0 && values[static_cast<size_t>(key)] == nullptr) values[static_cast<size_t>(key)] = &m->value;
  }
}
