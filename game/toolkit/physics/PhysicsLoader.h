#pragma once
// PhysicsLoader: reads physics-editor shape files (property lists in the editor's Box2D
// format) into named body definitions, and adds a named body's fixtures to any Box2D body.
// One process-wide instance, made on first use; definitions from several
// files accumulate (a name read again is replaced); scenes call reset() before loading
// their own file.
//
// File format: "metadata" {"format", "ptm_ratio"}, "bodies" {name: {"anchorpoint" "{x,y}",
// "fixtures" [{"filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction",
// "density", "restitution", "isSensor", "userdataCbValue", "fixture_type" "POLYGON" |
// "CIRCLE", "polygons" [[point strings]] | "circle" {"radius", "position"}}]}}; lengths in
// pixels, divided by "ptm_ratio" on reading.
//
// Left to this build, and logged (tag "ZKUtils"): a file without "metadata", "ptm_ratio" > 0
// or "bodies" adds nothing; a body without "anchorpoint" or "fixtures", or a fixture missing
// one of its keys, is skipped; a polygon that Box2D would assert on or turn into a box (fewer
// than 3 or more than 8 points, degenerate) and a circle of radius <= 0 are skipped, the
// fixture's other polygons stay; a name no loaded file defined adds no fixture and has the
// anchor point (0, 0). Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"

class PhysicsLoader {
 public:
  // One fixture of a body definition: Box2D's definition (its shape points at `shape`) and
  // the file's callback value (kept, never applied).
  struct FixtureDef {
    b2FixtureDef fixture;
    std::unique_ptr<b2Shape> shape;
    int callbackData = 0;
  };
  struct BodyDef {
    std::vector<std::unique_ptr<FixtureDef>> fixtures;  // in file order
    engine::Vec2 anchorPoint;
  };

  static PhysicsLoader* getInstance();

  // Reads the file (through the engine's search paths) and adds its bodies; false (logged)
  // when it is no readable shape file.
  bool addShapesWithFile(const std::string& file);
  // Writes the filter values into every fixture definition of the name (they stay for later
  // calls) and makes one fixture per definition on the body, in file order. Returns how
  // many were made. Not inside the world's callbacks (the world is locked: logged, none).
  int addFixturesToBody(b2Body* body, const std::string& name, uint16_t categoryBits, uint16_t maskBits,
                        int16_t groupIndex);
  // The same with the definitions as they stand (the file's values or the last written).
  int addFixturesToBodyWithFilter(b2Body* body, const std::string& name);
  // The body's anchor point as written; (0, 0) for an unknown name (logged).
  engine::Vec2 getAnchorPointForShape(const std::string& name) const;
  // Pixels per metre of the last file read (32 before any).
  float getPtmRatio() const { return ptmRatio; }
  // Drops every definition; the ratio keeps its value.
  void reset();

  // The definition of a name; null when none (borrowed, valid until reset or a reload).
  const BodyDef* getBodyDef(const std::string& name) const;
  // Drops every definition and sets the ratio back to 32 (tests only).
  void resetForTests();

 private:
  PhysicsLoader() = default;
  int makeFixtures(b2Body* body, const std::string& name, const char* operation);

  std::map<std::string, std::unique_ptr<BodyDef>> bodies;
  float ptmRatio = 32;
};
