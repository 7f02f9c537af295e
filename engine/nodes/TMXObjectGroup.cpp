/*
 * Looks up a group's properties and objects by name, handing back copies, so edits to a result do
 * not reach the group.
 */
#include "engine/nodes/TMXObjectGroup.h"

namespace engine {

TMXObjectGroup* TMXObjectGroup::create() {
  auto* g = new TMXObjectGroup();
  g->autorelease();
  return g;
}

Value TMXObjectGroup::getProperty(const std::string& name) const {
  auto it = _properties.find(name);
  return it == _properties.end() ? Value() : it->second;
}

ValueMap TMXObjectGroup::getObject(const std::string& name) const {
  for (const Value& v : _objects) {
    const ValueMap& m = v.asValueMap();
    // An object without a "name" entry is skipped.
    auto it = m.find("name");
    if (it != m.end() && it->second.asString() == name) return m;
  }
  return ValueMap();
}

}  // namespace engine
