#pragma once
// Route search on the hub's road table: every simple path from one point to another in
// table order (depth first), then the one with the fewest points, then the cheapest.
// Pure functions; main thread only (the road table is a shared static).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class RoadRoute {
 public:
  using Path = std::vector<std::string>;
  // Comma-separated names one may walk to from `node`; false when the node has no row.
  using NeighboursFn = std::function<bool(const std::string& node, std::string* neighbours)>;
  // The layout position of a road point; false when the layout has no such node.
  using PositionFn = std::function<bool(const std::string& node, engine::Vec2* position)>;

  // Keeps a denser table from exploding: at most this many extension steps per search.
  static constexpr std::size_t kMaxSteps = 200000;
  // ... and at most this many complete paths are kept.
  static constexpr std::size_t kMaxPaths = 4096;

  // The compiled road table (RoadPathTemplate).
  static NeighboursFn roadTable();

  // Every simple path from `from` to `to`, in the order the depth-first walk over the
  // rows finds them. The street ends "front_end" and "back_end" are never passed through.
  // Stops with a log line when a bound is reached (the paths found so far are returned).
  static std::vector<Path> findPaths(const std::string& from, const std::string& to, const NeighboursFn& neighbours,
                                     std::size_t maxSteps = kMaxSteps, std::size_t maxPaths = kMaxPaths);

  // Sum over consecutive points of the squared distance, each term cut to an integer; the
  // street crossing ("front_toBack" <-> "back_start") costs 0. -1 when a point has no position.
  static int64_t pathCost(const Path& path, const PositionFn& positions);

  // Fewest points first, then least cost; on a tie the earlier path wins. Paths whose
  // points lack a position are skipped. Empty when there is none.
  static Path choose(const std::vector<Path>& paths, const PositionFn& positions);

  // findPaths + choose.
  static Path find(const std::string& from, const std::string& to, const NeighboursFn& neighbours,
                   const PositionFn& positions);

  // True for the link between the two streets, either way.
  static bool isStreetCrossing(const std::string& a, const std::string& b);
};
