#pragma once
// A variant of the types property lists and layouts carry: int, float, double,
// bool, string, list and map. Conversions read across types the way the game's
// data expects (an empty string reads as int 0, "true" as bool true).
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

class Value {
 public:
  enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

  Value() = default;
  Value(int v);
  Value(unsigned v);
  Value(float v);
  Value(double v);
  Value(bool v);
  Value(const char* v);
  Value(std::string v);
  Value(ValueVector v);
  Value(ValueMap v);
  Value(ValueMapIntKey v);
  Value(const Value& o);
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o);
  Value& operator=(Value&& o) noexcept;
  ~Value();

  Type getType() const { return _type; }
  bool isNull() const { return _type == Type::NONE; }

  int asInt() const;
  unsigned asUnsignedInt() const;
  float asFloat() const;
  double asDouble() const;
  bool asBool() const;
  std::string asString() const;

  // Borrowed containers; an empty one is returned when the type differs.
  const ValueVector& asValueVector() const;
  const ValueMap& asValueMap() const;
  const ValueMapIntKey& asIntKeyMap() const;
  ValueVector& asValueVector();
  ValueMap& asValueMap();
  ValueMapIntKey& asIntKeyMap();

  bool operator==(const Value& o) const;
  bool operator!=(const Value& o) const { return !(*this == o); }

  static const Value Null;

 private:
  void reset();
  void copyFrom(const Value& o);

  Type _type = Type::NONE;
  union {
    int i;
    float f;
    double d;
    bool b;
  } _num{};
  std::string _str;
  std::unique_ptr<ValueVector> _vec;
  std::unique_ptr<ValueMap> _map;
  std::unique_ptr<ValueMapIntKey> _intMap;
};

}  // namespace engine
