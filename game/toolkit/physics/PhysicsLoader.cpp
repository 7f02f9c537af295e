/*
 * Reads physics shape files into ready fixture definitions, stored by body name, and stamps them
 * onto Box2D bodies. addShapesWithFile() checks each entry, converts its pixels to metres and
 * stores the result; the two addFixtures methods look a name up and share makeFixtures(). A file
 * has to be loaded before its names can be used. The definitions own their shapes, and reset() or
 * loading the same name again frees them.
 */
#include "game/toolkit/physics/PhysicsLoader.h"

#include <charconv>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "game/toolkit/physics/Box2dShapeCheck.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

void logLine(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

const Value* find(const ValueMap& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

// Checks the type and not the content: any string that is not empty passes, and the conversion is
// left to asInt or asFloat.
bool isNumber(const Value* v) {
  if (!v) return false;
  switch (v->getType()) {
    case Value::Type::INTEGER:
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
    case Value::Type::BOOLEAN:
      return true;
    case Value::Type::STRING:
      return !v->asString().empty();
    default:
      return false;
  }
}

// "{x,y}" (spaces allowed) in the C locale.
bool parsePoint(const std::string& text, float* x, float* y) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '{' && c != '}') s += c;
  // "{ 12.5, -3 }" has become "12.5,-3" here, split at index 4 into 12.5 and -3.
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  const char* begin = s.data();
  const char* mid = begin + comma;
  const char* end = begin + s.size();
  auto first = std::from_chars(begin, mid, *x);
  auto second = std::from_chars(mid + 1, end, *y);
  // Both halves have to be used up to their last character, so "{1,2,3}" and "{,5}" fail. After a
  // failure *x may already have been written, so callers must not use the values.
  return first.ec == std::errc() && first.ptr == mid && second.ec == std::errc() && second.ptr == end;
}

}  // namespace

PhysicsLoader* PhysicsLoader::getInstance() {
  static PhysicsLoader* instance = new PhysicsLoader();  // never destroyed
  return instance;
}

bool PhysicsLoader::addShapesWithFile(const std::string& file) {
  const char* op = "PhysicsLoader::addShapesWithFile";
  // The Value pointers taken below point into this map, so it has to stay alive until the method
  // returns.
  const ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(file);
  const Value* metadata = find(root, "metadata");
  const Value* bodiesValue = find(root, "bodies");
  if (!metadata || metadata->getType() != Value::Type::MAP || !bodiesValue ||
      bodiesValue->getType() != Value::Type::MAP) {
    logLine(op, file + " is no shape file (\"metadata\" or \"bodies\" missing)");
    return false;
  }
  const Value* ratioValue = find(metadata->asValueMap(), "ptm_ratio");
  const float ratio = isNumber(ratioValue) ? ratioValue->asFloat() : 0;
  // Written as a negation so that a NaN is refused too; every length below is divided by this
  // ratio.
  if (!(ratio > 0)) {
    logLine(op, file + ": \"ptm_ratio\" missing or not above 0");
    return false;
  }
  // The member holds the ratio of the last file accepted. Shapes loaded earlier keep their size,
  // as their points were divided at load time.
  ptmRatio = ratio;

  for (const auto& [name, bodyValue] : bodiesValue->asValueMap()) {
    const ValueMap& bodyMap = bodyValue.asValueMap();
    const Value* anchor = find(bodyMap, "anchorpoint");
    const Value* fixtures = find(bodyMap, "fixtures");
    auto body = std::make_unique<BodyDef>();
    // The anchor point is stored as written in the file, not divided by the ratio. A body skipped
    // here leaves an earlier definition of the same name in place.
    if (!anchor || !parsePoint(anchor->asString(), &body->anchorPoint.x, &body->anchorPoint.y) || !fixtures ||
        fixtures->getType() != Value::Type::VECTOR) {
      logLine(op, file + ": body " + name + " skipped (\"anchorpoint\" or \"fixtures\" missing)");
      continue;
    }
    int fixtureIndex = 0;
    for (const Value& fixtureValue : fixtures->asValueVector()) {
      // The index also counts skipped fixtures, so the log names the position in the file.
      const std::string where = file + ": body " + name + " fixture " + std::to_string(fixtureIndex++);
      const ValueMap& f = fixtureValue.asValueMap();
      const char* numberKeys[] = {"filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction",
                                  "density",             "restitution",     "isSensor"};
      // The seven number keys are needed for circles and polygons alike. "userdataCbValue" only
      // has to be present; when it is no number, callbackData becomes 0.
      bool complete = find(f, "fixture_type") && find(f, "userdataCbValue");
      for (const char* key : numberKeys) complete = complete && isNumber(find(f, key));
      if (!complete) {
        logLine(op, where + " skipped (a key is missing)");
        continue;
      }
      b2FixtureDef base;
      // The casts keep the low 16 bits: 65535 stays 0xFFFF, and -1 becomes 65535 in the category
      // or mask but stays -1 as a group.
      base.filter.categoryBits = static_cast<uint16_t>(find(f, "filter_categoryBits")->asInt());
      base.filter.maskBits = static_cast<uint16_t>(find(f, "filter_maskBits")->asInt());
      base.filter.groupIndex = static_cast<int16_t>(find(f, "filter_groupIndex")->asInt());
      base.friction = find(f, "friction")->asFloat();
      base.density = find(f, "density")->asFloat();
      base.restitution = find(f, "restitution")->asFloat();
      base.isSensor = find(f, "isSensor")->asBool();
      const Value* cb = find(f, "userdataCbValue");
      const int callbackData = isNumber(cb) ? cb->asInt() : 0;
      const std::string type = find(f, "fixture_type")->asString();

      // Each call copies the shared values into a definition of its own, so a fixture with three
      // usable polygons adds three. The raw fixture.shape pointer stays valid when def moves into
      // the list, because the shape itself stays where it is on the heap.
      auto add = [&](std::unique_ptr<b2Shape> shape) {
        auto def = std::make_unique<FixtureDef>();
        def->fixture = base;
        def->shape = std::move(shape);
        def->fixture.shape = def->shape.get();
        def->callbackData = callbackData;
        body->fixtures.push_back(std::move(def));
      };
      if (type == "POLYGON") {
        const Value* polygons = find(f, "polygons");
        if (!polygons || polygons->getType() != Value::Type::VECTOR) {
          logLine(op, where + " skipped (\"polygons\" missing)");
          continue;
        }
        int polygonIndex = 0;
        for (const Value& polygon : polygons->asValueVector()) {
          const std::string which = where + " polygon " + std::to_string(polygonIndex++);
          std::vector<b2Vec2> points;
          bool parsed = polygon.getType() == Value::Type::VECTOR;
          for (const Value& p : polygon.asValueVector()) {
            float x = 0, y = 0;
            // One bad point marks the whole polygon as bad; the points still collected after it
            // are not used.
            parsed = parsed && parsePoint(p.asString(), &x, &y);
            // With ratio 32, "{64,32}" becomes (2, 1) in metres, the unit polygonProblem()
            // expects.
            points.emplace_back(x / ratio, y / ratio);
          }
          const std::string problem =
              parsed ? box2d_check::polygonProblem(points.data(), static_cast<int>(points.size())) : "a bad point";
          if (!problem.empty()) {
            logLine(op, which + " skipped (" + problem + ")");
            // Only this polygon is dropped; the fixture's others are still added.
            continue;
          }
          auto shape = std::make_unique<b2PolygonShape>();
          shape->Set(points.data(), static_cast<int32>(points.size()));
          add(std::move(shape));
        }
      } else if (type == "CIRCLE") {
        const Value* circle = find(f, "circle");
        const ValueMap empty;
        // The empty map lets a missing "circle" fail the same test as a missing radius or
        // position.
        const ValueMap& c = circle ? circle->asValueMap() : empty;
        const Value* radius = find(c, "radius");
        const Value* position = find(c, "position");
        float x = 0, y = 0;
        if (!isNumber(radius) || !position || !parsePoint(position->asString(), &x, &y) || !(radius->asFloat() > 0)) {
          logLine(op, where + " skipped (no circle, or a radius not above 0)");
          continue;
        }
        auto shape = std::make_unique<b2CircleShape>();
        // With ratio 32, a radius of 16 becomes 0.5 m.
        shape->m_radius = radius->asFloat() / ratio;
        shape->m_p.Set(x / ratio, y / ratio);
        add(std::move(shape));
      }
      // Any other fixture type adds no fixture.
    }
    // Replaces and frees an earlier definition of that name, so pointers from getBodyDef() to it
    // end here. A body whose fixtures were all skipped is stored too, with an empty list.
    bodies[name] = std::move(body);
  }
  // True means the file was readable with a valid ratio; single bodies or fixtures may still have
  // been skipped and logged.
  return true;
}

// Returns how many fixtures Box2D made, so 0 covers a null body, an unknown name, a locked world
// and a shape without fixtures. The first three are logged under the caller's operation name.
int PhysicsLoader::makeFixtures(b2Body* body, const std::string& name, const char* operation) {
  auto it = bodies.find(name);
  if (!body || it == bodies.end()) {
    logLine(operation, body ? "no shape named " + name : "no body");
    return 0;
  }
  // Box2D makes no fixtures while its world is stepping, so this is refused before the first one.
  if (body->GetWorld()->IsLocked()) {
    logLine(operation, "the world is locked (inside its callbacks)");
    return 0;
  }
  int made = 0;
  for (const auto& def : it->second->fixtures)
    if (body->CreateFixture(&def->fixture)) ++made;
  return made;
}

int PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name, uint16_t categoryBits, uint16_t maskBits,
                                     int16_t groupIndex) {
  auto it = bodies.find(name);
  // The filter is written into the stored definitions, even if makeFixtures() then refuses the
  // body. Later addFixturesToBodyWithFilter() calls for this name use it as well, until the shape
  // is loaded again.
  if (it != bodies.end())
    for (const auto& def : it->second->fixtures) {
      def->fixture.filter.categoryBits = categoryBits;
      def->fixture.filter.maskBits = maskBits;
      def->fixture.filter.groupIndex = groupIndex;
    }
  return makeFixtures(body, name, "PhysicsLoader::addFixturesToBody");
}

// Uses whatever filter the definitions hold now: the file's, or the one from the last
// addFixturesToBody() for this name.
int PhysicsLoader::addFixturesToBodyWithFilter(b2Body* body, const std::string& name) {
  return makeFixtures(body, name, "PhysicsLoader::addFixturesToBodyWithFilter");
}

engine::Vec2 PhysicsLoader::getAnchorPointForShape(const std::string& name) const {
  auto it = bodies.find(name);
  if (it == bodies.end()) {
    logLine("PhysicsLoader::getAnchorPointForShape", "no shape named " + name);
    // An unknown name is logged and gives a default Vec2.
    return engine::Vec2();
  }
  return it->second->anchorPoint;
}

// Bodies already built keep their fixtures. ptmRatio keeps the last file's value, unlike in
// resetForTests().
void PhysicsLoader::reset() { bodies.clear(); }

// An unknown name gives null without a log line. The loader keeps ownership, so the pointer lasts
// until a reset or until the name is loaded again.
const PhysicsLoader::BodyDef* PhysicsLoader::getBodyDef(const std::string& name) const {
  auto it = bodies.find(name);
  return it == bodies.end() ? nullptr : it->second.get();
}

void PhysicsLoader::resetForTests() {
  bodies.clear();
  ptmRatio = 32;
}
