// Bezier path files: reading the editor's property lists and sampling their curves.
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/BezierTo.h"
#include "engine/actions/Place.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "framework/utils/ZKUtils.h"

using engine::BezierConfig;
using engine::Vec2;

namespace {

void logBezier(const char* operation, const std::string& message) {
  engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
}

// Single precision with the cubes through pow, as the paths were laid out with.
Vec2 bezierAt(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t) {
  // t runs from 0 at p0 to 1 at p3, and the four weights sum to 1; at t 0.5 they are 0.125, 0.375,
  // 0.375 and 0.125.
  const float u = 1.0f - t;
  const float a = std::pow(u, 3.0f), b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = std::pow(t, 3.0f);
  return Vec2(a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y);
}

// "{x,y}|{x,y}|{x,y}": anchor, in-handle, out-handle. Missing parts leave their point at 0.
BezierConfig parseNode(const std::string& text) {
  BezierConfig node;
  const size_t first = text.find('|');
  const size_t second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
  const std::string anchor = text.substr(0, first);
  // For "{1,2}|{3,4}|{5,6}" first is 5 and second is 11, so 5 characters from position 6 give
  // "{3,4}". Without a second bar the length is huge and substr stops at the end of the text.
  const std::string in = first == std::string::npos ? "" : text.substr(first + 1, second - first - 1);
  const std::string out = second == std::string::npos ? "" : text.substr(second + 1);
  ZKUtils::parsePositionString(anchor, node.endPosition.x, node.endPosition.y);
  ZKUtils::parsePositionString(in, node.controlPoint_1.x, node.controlPoint_1.y);
  ZKUtils::parsePositionString(out, node.controlPoint_2.x, node.controlPoint_2.y);
  return node;
}

// One file's contents: each curve is a list of indexes into nodes, so curves can share a node.
struct PathFile {
  std::vector<BezierConfig> nodes;
  std::vector<std::vector<int>> curves;
};

// True for an empty array too, so a file with no curves is read without an error.
bool isStringArray(const engine::Value& v) {
  if (v.getType() != engine::Value::Type::VECTOR) return false;
  for (const auto& entry : v.asValueVector())
    if (entry.getType() != engine::Value::Type::STRING) return false;
  return true;
}

// False with a log line when the file lacks either array.
bool readPathFile(const char* operation, const std::string& file, PathFile& path) {
  const engine::ValueMap root = engine::FileUtils::getInstance()->getValueMapFromFile(file);
  auto points = root.find("points");
  auto curves = root.find("curves");
  if (points == root.end() || curves == root.end() || !isStringArray(points->second) ||
      !isStringArray(curves->second)) {
    logBezier(operation, "no \"points\" and \"curves\" string arrays in " + file);
    return false;
  }
  for (const auto& entry : points->second.asValueVector()) path.nodes.push_back(parseNode(entry.asString()));
  for (const auto& entry : curves->second.asValueVector()) {
    std::vector<int> indexes;
    ZKUtils::parseIntString(entry.asString(), indexes);
    path.curves.push_back(std::move(indexes));
  }
  return true;
}

// A curve that names a node outside "points" is dropped (its place kept empty).
bool curveInRange(const char* operation, const std::string& file, const PathFile& path, size_t curve) {
  // The indexes come straight from the file, so callers run this before using them on nodes; one
  // bad index rejects the whole curve.
  for (int index : path.curves[curve])
    if (index < 0 || index >= static_cast<int>(path.nodes.size())) {
      logBezier(operation, "curve " + std::to_string(curve) + " of " + file + " names node " +
                               std::to_string(index) + " of " + std::to_string(path.nodes.size()));
      return false;
    }
  return true;
}

}  // namespace

std::vector<ZKUtils::BezierCurve> ZKUtils::preReadBezierPlist(const std::string& file) {
  std::vector<BezierCurve> curves;
  PathFile path;
  if (!readPathFile("preReadBezierPlist", file, path)) return curves;
  // Sized up front so that result i belongs to curve i of the file even when a curve before it is
  // dropped.
  curves.resize(path.curves.size());
  for (size_t i = 0; i < path.curves.size(); ++i) {
    if (!curveInRange("preReadBezierPlist", file, path, i)) continue;
    for (int index : path.curves[i]) curves[i].push_back(path.nodes[static_cast<size_t>(index)]);
  }
  return curves;
}

std::vector<std::vector<Vec2>> ZKUtils::readBezierPonitsFromPlist(const std::string& file, int spacing, int steps) {
  std::vector<std::vector<Vec2>> lists;
  for (const BezierCurve& curve : preReadBezierPlist(file)) {
    std::vector<Vec2> points;
    for (size_t j = 1; j < curve.size(); ++j) {
      const BezierConfig& a = curve[j - 1];
      const BezierConfig& b = curve[j];
      // A piece leaves a by its out-handle and reaches b by its in-handle.
      getPointVector(points, a.endPosition, a.controlPoint_2, b.controlPoint_1, b.endPosition, spacing, steps);
    }
    // getPointVector stops short of each piece's end, which is the next piece's start, so only the
    // last anchor has to be added. A curve with one node gives an empty list.
    if (curve.size() > 1) points.push_back(curve.back().endPosition);
    lists.push_back(std::move(points));
  }
  return lists;
}

std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> ZKUtils::readBezierActionPlist(
    const std::string& file, float duration, bool closed) {
  std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> lists;
  PathFile path;
  if (!readPathFile("readBezierActionPlist", file, path)) return lists;
  lists.resize(path.curves.size());
  for (size_t i = 0; i < path.curves.size(); ++i) {
    const std::vector<int>& indexes = path.curves[i];
    // An empty curve has no node(0) to place, so its action list stays empty.
    if (indexes.empty() || !curveInRange("readBezierActionPlist", file, path, i)) continue;
    auto& actions = lists[i];
    auto node = [&](size_t k) -> const BezierConfig& { return path.nodes[static_cast<size_t>(indexes[k])]; };
    // Each move lasts the full duration: 4 nodes at 0.5 seconds give 3 moves and 1.5 seconds, and
    // closing the path adds another 0.5.
    auto moveBetween = [&](const BezierConfig& from, const BezierConfig& to) {
      BezierConfig move;
      move.endPosition = to.endPosition;
      move.controlPoint_1 = from.controlPoint_2;
      move.controlPoint_2 = to.controlPoint_1;
      actions.emplace_back(engine::BezierTo::create(duration, move));
    };
    actions.emplace_back(engine::Place::create(node(0).endPosition));
    for (size_t k = 1; k < indexes.size(); ++k) moveBetween(node(k - 1), node(k));
    // A curve that already names its first node last is closed as it stands; a further move would
    // start and end on the same anchor.
    if (closed && indexes.size() > 1 && indexes.back() != indexes.front()) moveBetween(node(indexes.size() - 1), node(0));
  }
  return lists;
}

void ZKUtils::getPointVector(std::vector<Vec2>& out, const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3,
                             int spacing, int steps) {
  // Values below 1 would divide by zero or give a negative count.
  if (spacing < 1) spacing = 1;
  if (steps < 2) steps = 2;
  // The polyline stops at (steps - 1) / steps: the last piece is left out of the estimate.
  const float dt = 1.0f / static_cast<float>(steps);
  // First pass: sums the chords between samples to estimate the length that sets the number of
  // points.
  float t = 0, length = 0;
  Vec2 previous = p0;
  for (int i = 0; i < steps; ++i) {
    Vec2 point = bezierAt(p0, c1, c2, p3, t);
    length += previous.distance(point);
    previous = point;
    t += dt;
  }
  // Truncated: a length of 95 with spacing 10 gives 9 points, at t 0, 1/9 and so on up to 8/9.
  // They are even in t, not in distance, so their gaps vary along the curve.
  const int count = static_cast<int>(length / static_cast<float>(spacing));
  // A piece shorter than the spacing adds nothing, though readBezierPonitsFromPlist still appends
  // the curve's last anchor.
  if (count <= 0) return;
  const float dt2 = 1.0f / static_cast<float>(count);
  t = 0;
  for (int i = 0; i < count; ++i) {
    out.push_back(bezierAt(p0, c1, c2, p3, t));
    t += dt2;
  }
}
