/*
 * Holds one tagged value and converts it when read. _type says which payload counts: numbers and
 * bools share _num, strings use _str, and a container sits behind a heap pointer that is non-null
 * while the tag names it. Copies are deep, moves leave the source null, and the non-const
 * container getters turn the value into that container, discarding what it held.
 */
#include "engine/base/Value.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <sstream>

namespace engine {

const Value Value::Null;

namespace {
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntMap;

// strtod in the C locale whatever the process locale is.
double parseDouble(const std::string& s) {
  static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  return strtod_l(s.c_str(), nullptr, c);
}

// Seventeen significant digits are enough for a double to survive a round trip through text, at
// the price of output such as 0.10000000000000001 for 0.1. The classic locale fixes the point as
// decimal separator and adds no digit grouping.
std::string numberText(double v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out.precision(17);
  out << v;
  return out.str();
}
}  // namespace

Value::Value(int v) : _type(Type::INTEGER) { _num.i = v; }
// Kept as a signed int, so 4294967295 is stored as -1; asUnsignedInt casts it back, but asDouble
// and asString show -1.
Value::Value(unsigned v) : _type(Type::INTEGER) { _num.i = static_cast<int>(v); }
Value::Value(float v) : _type(Type::FLOAT) { _num.f = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _num.d = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _num.b = v; }
Value::Value(const char* v) : _type(Type::STRING), _str(v ? v : "") {}
Value::Value(std::string v) : _type(Type::STRING), _str(std::move(v)) {}
Value::Value(ValueVector v) : _type(Type::VECTOR), _vec(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueMapIntKey v) : _type(Type::INT_KEY_MAP), _intMap(std::make_unique<ValueMapIntKey>(std::move(v))) {}
Value::Value(const Value& o) { copyFrom(o); }
Value::Value(Value&& o) noexcept
    : _type(o._type), _num(o._num), _str(std::move(o._str)), _vec(std::move(o._vec)), _map(std::move(o._map)),
      _intMap(std::move(o._intMap)) {
  // The tag must change along with the pointers: a source still tagged VECTOR with a null _vec
  // would be dereferenced by the non-const getter and by operator==.
  o._type = Type::NONE;
}
Value& Value::operator=(const Value& o) {
  if (this != &o) {
    // Copying first keeps the source alive when it lies inside this value's own container, as in
    // assigning a list's first element to the list, and leaves this value untouched if the copy
    // throws.
    Value copy(o);
    *this = std::move(copy);
  }
  return *this;
}
Value& Value::operator=(Value&& o) noexcept {
  if (this != &o) {
    _type = o._type;
    _num = o._num;
    _str = std::move(o._str);
    _vec = std::move(o._vec);
    _map = std::move(o._map);
    _intMap = std::move(o._intMap);
    o._type = Type::NONE;
  }
  return *this;
}
Value::~Value() = default;

void Value::reset() {
  _type = Type::NONE;
  _str.clear();
  _vec.reset();
  _map.reset();
  _intMap.reset();
}

// Fills a freshly constructed value only: containers the source lacks are not cleared here.
// Copying a container copies its elements through this same path, so nested lists and maps are
// duplicated too.
void Value::copyFrom(const Value& o) {
  _type = o._type;
  _num = o._num;
  _str = o._str;
  if (o._vec) _vec = std::make_unique<ValueVector>(*o._vec);
  if (o._map) _map = std::make_unique<ValueMap>(*o._map);
  if (o._intMap) _intMap = std::make_unique<ValueMapIntKey>(*o._intMap);
}

// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Strings are read as decimal up
// to the first character that doesn't fit: "12abc" gives 12, "true" gives 0.
int Value::asInt() const {
  switch (_type) {
    case Type::INTEGER: return _num.i;
    case Type::FLOAT: return static_cast<int>(_num.f);
    case Type::DOUBLE: return static_cast<int>(_num.d);
    case Type::BOOLEAN: return _num.b ? 1 : 0;
    case Type::STRING: return _str.empty() ? 0 : static_cast<int>(std::strtol(_str.c_str(), nullptr, 10));
    default: return 0;
  }
}

unsigned Value::asUnsignedInt() const { return static_cast<unsigned>(asInt()); }

float Value::asFloat() const { return static_cast<float>(asDouble()); }

double Value::asDouble() const {
  switch (_type) {
    case Type::INTEGER: return _num.i;
    case Type::FLOAT: return _num.f;
    case Type::DOUBLE: return _num.d;
    case Type::BOOLEAN: return _num.b ? 1.0 : 0.0;
    case Type::STRING: return _str.empty() ? 0.0 : parseDouble(_str);
    default: return 0.0;
  }
}

bool Value::asBool() const {
  switch (_type) {
    case Type::INTEGER: return _num.i != 0;
    case Type::FLOAT: return _num.f != 0;
    case Type::DOUBLE: return _num.d != 0;
    case Type::BOOLEAN: return _num.b;
    // The comparison is exact, so "0.0" and "False" both count as true.
    case Type::STRING: return !(_str.empty() || _str == "0" || _str == "false");
    default: return false;
  }
}

std::string Value::asString() const {
  switch (_type) {
    case Type::STRING: return _str;
    case Type::INTEGER: return std::to_string(_num.i);
    // The float is widened first, so 0.1f prints as 0.10000000149011612.
    case Type::FLOAT: return numberText(_num.f);
    case Type::DOUBLE: return numberText(_num.d);
    case Type::BOOLEAN: return _num.b ? "true" : "false";
    default: return {};
  }
}

// The fallback is a shared constant, so the reference is valid even when the type differs.
const ValueVector& Value::asValueVector() const { return _vec ? *_vec : kEmptyVector; }
const ValueMap& Value::asValueMap() const { return _map ? *_map : kEmptyMap; }
const ValueMapIntKey& Value::asIntKeyMap() const { return _intMap ? *_intMap : kEmptyIntMap; }

// Overload choice follows constness, not intent: calling this on a non-const string value merely
// to read it erases the string and leaves an empty list.
ValueVector& Value::asValueVector() {
  if (_type != Type::VECTOR) {
    reset();
    _type = Type::VECTOR;
    _vec = std::make_unique<ValueVector>();
  }
  return *_vec;
}
ValueMap& Value::asValueMap() {
  if (_type != Type::MAP) {
    reset();
    _type = Type::MAP;
    _map = std::make_unique<ValueMap>();
  }
  return *_map;
}
ValueMapIntKey& Value::asIntKeyMap() {
  if (_type != Type::INT_KEY_MAP) {
    reset();
    _type = Type::INT_KEY_MAP;
    _intMap = std::make_unique<ValueMapIntKey>();
  }
  return *_intMap;
}

// No conversion takes place: integer 1 differs from double 1.0 and from "1". The container cases
// dereference without a null test, relying on the tag matching the pointer.
bool Value::operator==(const Value& o) const {
  if (_type != o._type) return false;
  switch (_type) {
    case Type::NONE: return true;
    case Type::INTEGER: return _num.i == o._num.i;
    case Type::FLOAT: return _num.f == o._num.f;
    case Type::DOUBLE: return _num.d == o._num.d;
    case Type::BOOLEAN: return _num.b == o._num.b;
    case Type::STRING: return _str == o._str;
    case Type::VECTOR: return *_vec == *o._vec;
    case Type::MAP: return *_map == *o._map;
    case Type::INT_KEY_MAP: return *_intMap == *o._intMap;
  }
  return false;
}

}  // namespace engine
