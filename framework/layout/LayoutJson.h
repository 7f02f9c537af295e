#pragma once
// Layout files as JSON documents (RapidJSON), and typed reads of an object's keys with the
// default the caller gives. Keys are matched exactly; the first of duplicate keys wins. A key
// holding a value of another type reads as missing. No state: every function may be called
// on any thread (the preloader's workers read layouts with them).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;

class LayoutJson {
 public:
  struct DocumentDeleter {
    void operator()(JsonDocument* document) const { disposeJson(document); }
  };
  using DocumentPtr = std::unique_ptr<JsonDocument, DocumentDeleter>;

  // The whole file as bytes, the name resolved through the search paths; empty when the
  // file does not exist (no log line).
  static std::vector<char> readJsonFileData(const std::string& file);
  // The parsed file, owned by the caller (free it with disposeJson); null with one log line
  // when the file is missing, empty or not valid JSON.
  static JsonDocument* readJsonFromFile(const std::string& file);
  // The same from bytes in memory; `what` names the source in the log line.
  static JsonDocument* readJsonFromData(const char* data, size_t size, const std::string& what);
  static void disposeJson(JsonDocument* document);

  // True when the root is an object with the key "widgetTree" (the older generation).
  static bool isJson1x(const JsonValue& root);

  // The value under `key` of an object; null when `object` is not an object or lacks the key.
  // Inline so that a literal key's length is known where it is compared.
  static const JsonValue* getItem(const JsonValue* object, const char* key) {
    if (!object || !object->IsObject()) return nullptr;
    const size_t length = std::strlen(key);
    for (auto m = object->MemberBegin(), end = object->MemberEnd(); m != end; ++m) {
      if (m->name.GetStringLength() == length && std::memcmp(m->name.GetString(), key, length) == 0) return &m->value;
    }
    return nullptr;
  }
  // The n-th child (from 0) of an array, or the n-th member's value of an object; null when
  // there are fewer or `item` is neither.
  static const JsonValue* getItemAt(const JsonValue* item, int index);
  // Number of entries of an array or members of an object; 0 for anything else.
  static int getSize(const JsonValue* item);
  // True only for the JSON literal true; the default when the key is missing.
  static bool getBool(const JsonValue* object, const char* key, bool defaultValue) {
    return asBool(getItem(object, key), defaultValue);
  }
  // A number cut toward zero (clamped to the int range).
  static int getInt(const JsonValue* object, const char* key, int defaultValue) {
    return asInt(getItem(object, key), defaultValue);
  }
  static float getFloat(const JsonValue* object, const char* key, float defaultValue) {
    return asFloat(getItem(object, key), defaultValue);
  }
  // A number cut toward zero to two decimals in single precision (1.239 -> 1.23, 0.29 -> 0.29).
  static float getFloatRound2(const JsonValue* object, const char* key, float defaultValue) {
    return asFloatRound2(getItem(object, key), defaultValue);
  }
  static float roundDown2(float value) {
    // Single precision on purpose: 0.29f x 100 is 29 in float but 28.999... in double.
    const float scaled = value * 100.0f;
    if (!std::isfinite(scaled)) return value;
    return std::trunc(scaled) / 100.0f + 0.0f;  // + 0 turns -0 into 0
  }
  static std::string getString(const JsonValue* object, const char* key, const std::string& defaultValue);
  // The same as a view into the document (valid while it lives); `defaultValue` when missing.
  static std::string_view getStringView(const JsonValue* object, const char* key, std::string_view defaultValue = {}) {
    return asStringView(getItem(object, key), defaultValue);
  }
  // True when the key holds a text.
  static bool hasString(const JsonValue* object, const char* key) { return isString(getItem(object, key)); }

  // The same reads of a value already looked up (null: the key is missing).
  static bool asBool(const JsonValue* value, bool defaultValue) { return value ? value->IsTrue() : defaultValue; }
  static int asInt(const JsonValue* value, int defaultValue) {
    if (!value || !value->IsNumber()) return defaultValue;
    if (value->IsInt()) return value->GetInt();
    return truncatedInt(value->GetDouble(), defaultValue);
  }
  static float asFloat(const JsonValue* value, float defaultValue) {
    return value && value->IsNumber() ? static_cast<float>(value->GetDouble()) : defaultValue;
  }
  static float asFloatRound2(const JsonValue* value, float defaultValue) {
    return value && value->IsNumber() ? roundDown2(static_cast<float>(value->GetDouble())) : defaultValue;
  }
  static std::string_view asStringView(const JsonValue* value, std::string_view defaultValue = {}) {
    if (!value || !value->IsString()) return defaultValue;
    return std::string_view(value->GetString(), value->GetStringLength());
  }
  static bool isString(const JsonValue* value) { return value && value->IsString(); }
  static const JsonValue* asObject(const JsonValue* value) { return value && value->IsObject() ? value : nullptr; }

  // The keys a reader asks of one kind of object, made once. Asking each key of an object with
  // many members scans them all every time; `Fields` reads the members once instead.
  // A number beyond int's own kind, cut toward zero and clamped; NaN gives the default.
  static int truncatedInt(double value, int defaultValue);

  class Keys {
   public:
    static constexpr size_t kMaxKeys = 64;
    Keys(std::initializer_list<const char*> keys);
    // The key's place in the list, or -1.
    int indexOf(const char* name, size_t length) const {
      uint64_t head, tail;
      words(name, length, head, tail);
      for (size_t slot = hash(head, tail, length);; slot = (slot + 1) & (kSlots - 1)) {
        const int entry = slots[slot];
        if (entry == 0) return -1;
        const Name& key = names[static_cast<size_t>(entry - 1)];
        if (key.head == head && key.tail == tail && key.text.size() == length &&
            (length <= 16 || std::memcmp(key.text.data() + 8, name + 8, length - 16) == 0))
          return entry - 1;
      }
    }
    size_t size() const { return count; }
    // Places a caller's list of keys may use: one for each key given, duplicates included.
    size_t places() const { return declared; }

   private:
    static constexpr size_t kSlots = 256;  // a power of two, well above kMaxKeys
    // A name is compared as two words of its first and last bytes (they overlap when it is short
    // and cover it whole up to 16 bytes): names of one length are equal when their words are.
    static void words(const char* name, size_t length, uint64_t& head, uint64_t& tail) {
      if (length >= 8) {
        head = load<uint64_t>(name);
        tail = load<uint64_t>(name + length - 8);
      } else if (length >= 4) {
        head = load<uint32_t>(name);
        tail = load<uint32_t>(name + length - 4);
      } else if (length > 0) {
        auto c = [name](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(name[i])); };
        head = c(0) | c(length / 2) << 8;
        tail = c(length - 1);
      } else {
        head = tail = 0;
      }
    }
    static size_t hash(uint64_t head, uint64_t tail, size_t length) {
      return static_cast<size_t>(((head ^ (tail << 29) ^ (tail >> 7)) + length) * 0x9E3779B97F4A7C15ull >> 56) &
             (kSlots - 1);
    }
    template <typename Word>
    static uint64_t load(const char* bytes) {
      Word word;
      std::memcpy(&word, bytes, sizeof word);
      return word;
    }
    struct Name {
      std::string_view text;
      uint64_t head = 0, tail = 0;
    };
    std::array<Name, kMaxKeys> names{};
    std::array<int8_t, kSlots> slots{};  // key index + 1; 0 empty
    size_t count = 0;
    size_t declared = 0;
  };

  // One object's members under the keys of a `Keys`: the value of each, the first of duplicate
  // names kept, null when missing (or when `object` is not an object).
  class Fields {
   public:
    Fields(const Keys& keys, const JsonValue* object);
    const JsonValue* operator[](int key) const { return values[static_cast<size_t>(key)]; }

   private:
    // Only the places the keys use are cleared: a node's many keys are read from few members.
    std::array<const JsonValue*, Keys::kMaxKeys> values;
  };
};
