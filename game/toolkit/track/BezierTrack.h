#pragma once
// BezierTrack: a ride's track laid from Bezier path pieces (the path editor's property lists:
// "points" of "{x,y}|{x,y}|{x,y}" anchor, first and second handle, "curves" of point indices).
// Each curve of each piece, in order, is moved so that it starts where the track so far ends
// (the very first at a given start), sampled into points at least 62.5 px apart, and kept as one
// list: the track's groups are its curves, counted from 1 unless the ride says otherwise. The track then gives the direction of
// every point, a chain of Box2D edges on a road body (one group index per curve) and the bent
// corners of the rail strip drawn at a point. No scene state: the rides that lay tracks share it.
//
// Angles are in degrees throughout. A run of a curve that yields no sample is skipped (logged),
// so the next run starts where the last one ended; a curve with no samples at all is dropped
// (logged) and does not count as a group. Main thread only.
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/Types.h"
#include "framework/utils/ZKUtils.h"

class MeshSprite;
namespace engine {
class Texture2D;
}

class BezierTrack {
 public:
  // One sampled track point: pixels in the track's layer and the piece it comes from.
  struct RoadPointProperty {
    float x = 0;
    float y = 0;
    int piece = 0;
  };
  // The least distance between two kept samples.
  static constexpr float kMinSpacing = 62.5f;

  // Appends the points at t = i / n (i < n, n = trunc(L / step), L the length of the polyline
  // through `parts` equal steps of t, the end excluded) that lie at least kMinSpacing from the
  // last one kept (at first p0); p0 itself never. step is raised to 1 and parts to 2.
  static void getPointVector(std::vector<engine::Vec2>& out, const engine::Vec2& p0, const engine::Vec2& p1,
                             const engine::Vec2& p2, const engine::Vec2& p3, float step, int parts);
  // The direction from a to b in degrees: atan2 elsewhere, 90 straight up, 270 straight down,
  // 180 straight left.
  static float getAngle(const engine::Vec2& a, const engine::Vec2& b);
  // The four corners of a w x h rail strip whose far ends lean by half the turns d1 (into the
  // point) and d2 (out of it), in degrees: index column + 2 * row.
  static std::vector<engine::Vec2> railVertices(float w, float h, float d1, float d2);
  // d brought into [-180, 180].
  static float wrap180(float d);

  explicit BezierTrack(const engine::Vec2& start) : start(start) {}

  // Lays the curves of one piece; false (logged) when the file has none.
  bool addPieceFile(int piece, const std::string& file);
  // Lays curves given as node lists (the editor's nodes: endPosition anchor, controlPoint_1
  // first handle, controlPoint_2 second handle).
  void addPiece(int piece, const std::vector<ZKUtils::BezierCurve>& curves);

  const std::vector<std::vector<RoadPointProperty>>& getCurves() const { return curves; }
  // Every point of every curve, in order.
  const std::vector<RoadPointProperty>& getPoints() const { return points; }
  // The direction of each point (from the one before; 0 for the first).
  const std::vector<float>& getAngles() const { return angles; }
  // The index in getPoints of a curve's first point.
  size_t firstIndexOfCurve(size_t curve) const { return curveStarts[curve]; }
  // The rail strip of point `g` of getPoints, drawn at `at`: a 2 x 2 mesh of `texture` whose
  // ends lean by the turns into and out of the point (railVertices), anchored at its top-left,
  // turned to 180 minus the point's direction and flipped upright. Autoreleased; null when the
  // mesh cannot be made.
  MeshSprite* makeRail(size_t g, engine::Texture2D* texture, const engine::Vec2& at) const;

  // Adds the edges to a static body, in metres (pixels / ptm): one from (0, first point's y) to
  // the first point, then from each point to the next, curve by curve, each with density 0,
  // `friction`, the piece number as user data and category 9, mask 0xFFFF and the curve's group
  // (its index plus `firstGroup`). Returns the last vertex in metres ((0, 0) for an empty track).
  b2Vec2 addEdges(b2Body* road, float ptm, float friction, int firstGroup = 1) const;

 private:
  engine::Vec2 start;
  std::vector<std::vector<RoadPointProperty>> curves;
  std::vector<RoadPointProperty> points;
  std::vector<float> angles;
  std::vector<size_t> curveStarts;
};
