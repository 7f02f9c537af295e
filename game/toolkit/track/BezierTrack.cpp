/*
 * Turns editor curves into one connected chain of track points and derives directions, Box2D edges
 * and rail meshes from it. addPiece shifts a curve onto the end of the chain, samples its runs
 * with getPointVector and fills the point, angle and curve lists together, so their indices stay
 * in step. makeRail and addEdges read those lists without changing them, so the pieces must be
 * laid first, in track order.
 */
#include "game/toolkit/track/BezierTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "framework/nodes/MeshSprite.h"

using engine::Vec2;

namespace {

void logLine(const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "BezierTrack", message.c_str());
}

Vec2 cubic(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float t) {
  const float u = 1 - t;
  return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

constexpr float kDegrees = 57.29577951308232f;

}  // namespace

// Measures the length in a coarse walk, then samples finely and thins out. With step 1 and parts
// 100, a straight 200 px run with evenly spaced handles measures 198, so n is 198 and the points
// at about 62.6, 125.3 and 187.9 px are kept.
void BezierTrack::getPointVector(std::vector<Vec2>& out, const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3,
                                 float step, int parts) {
  step = std::max(step, 1.0f);
  parts = std::max(parts, 2);
  float length = 0;
  Vec2 previous = p0;
  for (int i = 1; i < parts; ++i) {
    const Vec2 p = cubic(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(parts));
    length += previous.distance(p);
    previous = p;
  }
  // A length below one step gives n = 0, so the loop and its division by n are not entered.
  const int n = static_cast<int>(length / step);
  Vec2 last = p0;
  for (int i = 0; i < n; ++i) {
    const Vec2 p = cubic(p0, p1, p2, p3, static_cast<float>(i) / static_cast<float>(n));
    if (p.distance(last) >= kMinSpacing) {
      out.push_back(p);
      last = p;
    }
  }
}

float BezierTrack::getAngle(const Vec2& a, const Vec2& b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  // Straight down gives 270, while a heading just beside it comes out of atan2 near -89 or -91.
  // Differences therefore need wrap180: 270 - (-89) = 359 becomes -1.
  if (dx == 0) return dy >= 0 ? 90.0f : 270.0f;
  if (dy == 0 && dx < 0) return 180.0f;
  return std::atan2(dy, dx) * kDegrees;
}

float BezierTrack::wrap180(float d) {
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

std::vector<Vec2> BezierTrack::railVertices(float w, float h, float d1, float d2) {
  std::vector<Vec2> v(4);
  v[0] = Vec2(0, h);
  v[1] = Vec2(w, h);
  // Row 1 leans: its ends move along the strip by the half-turn's sine and down by its cosine.
  const float t0 = d2 / 2 / kDegrees, t1 = d1 / 2 / kDegrees;
  // For a 60 degree turn the half angle is 30, so this corner moves by 0.5 * 0.866 * h = 0.433h
  // and sits at h - 0.75h = 0.25h.
  v[2] = Vec2(-std::sin(t0) * std::cos(t0) * h, h - std::cos(t0) * std::cos(t0) * h);
  v[3] = Vec2(w + std::sin(t1) * std::cos(t1) * h, h - std::cos(t1) * std::cos(t1) * h);
  return v;
}

MeshSprite* BezierTrack::makeRail(size_t g, engine::Texture2D* texture, const Vec2& at) const {
  MeshSprite* rail = MeshSprite::create(2, 2, texture);
  if (!rail) return nullptr;
  const float a = angles[g];
  const float a0 = g == 0 ? 0 : angles[g - 1];
  const float a1 = g + 1 < angles.size() ? angles[g + 1] : a;
  const engine::Size size = rail->getContentSize();
  const std::vector<Vec2> corners = railVertices(size.width, size.height, wrap180(a - a0), wrap180(a1 - a));
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 2; ++col) {
      rail->setTexCoord(r, col, Vec2(static_cast<float>(col), static_cast<float>(r)));
      rail->setVertice(r, col, corners[static_cast<size_t>(col + 2 * r)]);
    }
  rail->setPosition(at);
  rail->setAnchorPoint(Vec2(0, 1));
  // At direction 0 the strip is turned half round and runs back from the point, which is why its
  // left end leans by the outgoing turn and its right end by the incoming one.
  rail->setRotation(180 - a);
  rail->setScaleY(-1);
  return rail;
}

bool BezierTrack::addPieceFile(int piece, const std::string& file) {
  const std::vector<ZKUtils::BezierCurve> read = ZKUtils::preReadBezierPlist(file);
  if (read.empty()) {
    logLine("piece " + std::to_string(piece) + " (" + file + ") has no curves");
    return false;
  }
  addPiece(piece, read);
  return true;
}

void BezierTrack::addPiece(int piece, const std::vector<ZKUtils::BezierCurve>& read) {
  for (size_t c = 0; c < read.size(); ++c) {
    const ZKUtils::BezierCurve& curve = read[c];
    const std::string where = "curve " + std::to_string(c) + " of piece " + std::to_string(piece);
    if (curve.size() < 2) {
      logLine(where + " has fewer than two points and is left out");
      continue;
    }
    const Vec2 e0 = curve[0].endPosition;
    // One offset moves the whole curve: if the track ends at (500, 100) and the first anchor is
    // (20, 30), everything shifts by (480, 70).
    const Vec2 offset = points.empty() ? start - e0 : Vec2(points.back().x, points.back().y) - e0;
    std::vector<Vec2> sampled;
    Vec2 from = e0 + offset;
    for (size_t k = 1; k < curve.size(); ++k) {
      std::vector<Vec2> run;
      getPointVector(run, from, curve[k - 1].controlPoint_2 + offset, curve[k].controlPoint_1 + offset,
                     curve[k].endPosition + offset, 1, 100);
      if (run.empty()) {
        // Too short to sample: the next run starts where this one would have.
        logLine(where + ": run " + std::to_string(k) + " gives no point and is skipped");
        continue;
      }
      sampled.insert(sampled.end(), run.begin(), run.end());
      // Continuing from the last kept sample, not from the anchor, keeps neighbouring points
      // kMinSpacing apart across runs.
      from = run.back();
    }
    if (sampled.empty()) {
      logLine(where + " gives no point and is left out");
      continue;
    }
    std::vector<RoadPointProperty> list;
    // Recorded before the points go in and not reached for a dropped curve, so curveStarts and
    // curves share their indices.
    curveStarts.push_back(points.size());
    for (const Vec2& p : sampled) {
      const RoadPointProperty point{p.x, p.y, piece};
      angles.push_back(points.empty() ? 0.0f
                                      : getAngle(Vec2(points.back().x, points.back().y), Vec2(point.x, point.y)));
      points.push_back(point);
      list.push_back(point);
    }
    curves.push_back(std::move(list));
  }
}

b2Vec2 BezierTrack::addEdges(b2Body* road, float ptm, float friction, int firstGroup) const {
  if (!road || points.empty()) return b2Vec2(0, 0);
  b2Vec2 last(0, points.front().y / ptm);
  for (size_t c = 0; c < curves.size(); ++c) {
    for (const RoadPointProperty& p : curves[c]) {
      const b2Vec2 next(p.x / ptm, p.y / ptm);
      b2EdgeShape edge;
      edge.SetTwoSided(last, next);
      b2FixtureDef def;
      def.shape = &edge;
      def.density = 0;
      def.friction = friction;
      def.userData.pointer = static_cast<uintptr_t>(p.piece);
      def.filter.categoryBits = 9;
      def.filter.maskBits = 0xFFFF;
      def.filter.groupIndex = static_cast<int16_t>(static_cast<int>(c) + firstGroup);
      // The opening edge has no length when the first point lies at x = 0, so such an edge is
      // skipped. CreateFixture clones the shape, so the local one may go out of scope.
      if ((next - last).LengthSquared() > b2_linearSlop * b2_linearSlop) road->CreateFixture(&def);
      last = next;
    }
  }
  return last;
}
