#include "framework/layout/LayoutJson.h"

#include <climits>
#include <cmath>
#include <cstring>

#include <rapidjson/error/en.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

std::vector<char> LayoutJson::readJsonFileData(const std::string& file) {
  auto* files = engine::FileUtils::getInstance();
  std::string full = files->fullPathForFilename(file);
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
  return document.release();
}

void LayoutJson::disposeJson(JsonDocument* document) { delete document; }

bool LayoutJson::isJson1x(const JsonValue& root) { return getItem(&root, "widgetTree") != nullptr; }

const JsonValue* LayoutJson::getItem(const JsonValue* object, const char* key) {
  if (!object || !object->IsObject()) return nullptr;
  auto it = object->FindMember(key);
  return it == object->MemberEnd() ? nullptr : &it->value;
}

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

bool LayoutJson::asBool(const JsonValue* v, bool defaultValue) {
  if (!v) return defaultValue;
  return v->IsTrue();
}

int LayoutJson::asInt(const JsonValue* v, int defaultValue) {
  if (!v || !v->IsNumber()) return defaultValue;
  if (v->IsInt()) return v->GetInt();
  double d = std::trunc(v->GetDouble());
  if (std::isnan(d)) return defaultValue;
  if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(d);
}

float LayoutJson::asFloat(const JsonValue* v, float defaultValue) {
  if (!v || !v->IsNumber()) return defaultValue;
  return static_cast<float>(v->GetDouble());
}

float LayoutJson::roundDown2(float value) {
  // Single precision on purpose: 0.29f x 100 is 29 in float but 28.999... in double.
  float scaled = value * 100.0f;
  if (!std::isfinite(scaled)) return value;
  return std::trunc(scaled) / 100.0f + 0.0f;  // + 0 turns -0 into 0
}

float LayoutJson::asFloatRound2(const JsonValue* v, float defaultValue) {
  if (!v || !v->IsNumber()) return defaultValue;
  return roundDown2(static_cast<float>(v->GetDouble()));
}

std::string_view LayoutJson::asStringView(const JsonValue* v, std::string_view defaultValue) {
  if (!v || !v->IsString()) return defaultValue;
  return std::string_view(v->GetString(), v->GetStringLength());
}

bool LayoutJson::getBool(const JsonValue* object, const char* key, bool defaultValue) {
  return asBool(getItem(object, key), defaultValue);
}

int LayoutJson::getInt(const JsonValue* object, const char* key, int defaultValue) {
  return asInt(getItem(object, key), defaultValue);
}

float LayoutJson::getFloat(const JsonValue* object, const char* key, float defaultValue) {
  return asFloat(getItem(object, key), defaultValue);
}

float LayoutJson::getFloatRound2(const JsonValue* object, const char* key, float defaultValue) {
  return asFloatRound2(getItem(object, key), defaultValue);
}

std::string LayoutJson::getString(const JsonValue* object, const char* key, const std::string& defaultValue) {
  const JsonValue* v = getItem(object, key);
  if (!v || !v->IsString()) return defaultValue;
  return std::string(v->GetString(), v->GetStringLength());
}

std::string_view LayoutJson::getStringView(const JsonValue* object, const char* key, std::string_view defaultValue) {
  return asStringView(getItem(object, key), defaultValue);
}

bool LayoutJson::hasString(const JsonValue* object, const char* key) { return isString(getItem(object, key)); }

// --- Keys and Fields ---

size_t LayoutJson::Keys::hash(const char* name, size_t length) {
  if (length == 0) return 0;
  auto c = [name](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(name[i])); };
  return (length * 131 + c(0) * 31 + c(length - 1) * 7 + c(length / 2)) & (kSlots - 1);
}

LayoutJson::Keys::Keys(std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (count == kMaxKeys) break;  // a programming slip; later keys simply read as missing
    const std::string_view name(key);
    if (indexOf(name.data(), name.size()) >= 0) continue;
    names[count] = name;
    size_t slot = hash(name.data(), name.size());
    while (slots[slot] != 0) slot = (slot + 1) & (kSlots - 1);
    slots[slot] = static_cast<int8_t>(count + 1);
    ++count;
  }
}

int LayoutJson::Keys::indexOf(const char* name, size_t length) const {
  for (size_t slot = hash(name, length);; slot = (slot + 1) & (kSlots - 1)) {
    const int entry = slots[slot];
    if (entry == 0) return -1;
    const std::string_view& key = names[static_cast<size_t>(entry - 1)];
    if (key.size() == length && std::memcmp(key.data(), name, length) == 0) return entry - 1;
  }
}

LayoutJson::Fields::Fields(const Keys& keys, const JsonValue* object) {
  if (!object || !object->IsObject()) return;
  for (auto m = object->MemberBegin(); m != object->MemberEnd(); ++m) {
    if (!m->name.IsString()) continue;
    const int key = keys.indexOf(m->name.GetString(), m->name.GetStringLength());
    if (key >= 0 && values[static_cast<size_t>(key)] == nullptr) values[static_cast<size_t>(key)] = &m->value;
  }
}
