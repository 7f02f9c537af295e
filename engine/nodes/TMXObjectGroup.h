#pragma once
// A named group of map objects. Each object is a ValueMap with "name", "type", "id", "x", "y"
// (y up: measured from the map's bottom edge to the object's bottom), "width", "height",
// "rotation", "visible", for a tile object "gid" (its tile number without flip bits) and "flags"
// (its flip bits as TMXTileFlags, read with asUnsignedInt), "points" or "polylinePoints" (lists
// of {"x", "y"} relative to the object, y up) for shapes, "ellipse" for ellipses, and its own
// properties merged in. Main thread only.
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"

namespace engine {

class TMXObjectGroup : public Ref {
 public:
  // Autoreleased.
  static TMXObjectGroup* create();

  const std::string& getGroupName() const { return _groupName; }
  void setGroupName(const std::string& name) { _groupName = name; }
  // The group's drawing offset in pixels (y up).
  const Vec2& getPositionOffset() const { return _positionOffset; }
  void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
  // Value::Null when absent.
  Value getProperty(const std::string& name) const;
  const ValueMap& getProperties() const { return _properties; }
  ValueMap& getProperties() { return _properties; }
  // The first object of that name; an empty map when none.
  ValueMap getObject(const std::string& name) const;
  const ValueVector& getObjects() const { return _objects; }
  ValueVector& getObjects() { return _objects; }

 private:
  TMXObjectGroup() = default;
  std::string _groupName;
  Vec2 _positionOffset;
  ValueMap _properties;
  ValueVector _objects;
};

}  // namespace engine
