/*
 * Searches the road table for walking routes and picks one. find lets findPaths collect the
 * candidates by a recursive depth-first walk, then hands them to choose, which prices the shortest
 * ones with pathCost. The table and the positions come in as functions, so the search itself does
 * not touch the layout.
 */
#include "game/hub/RoadRoute.h"

#include <algorithm>
#include <cmath>

#include "config/RoadPathTemplate.h"
#include "engine/base/Log.h"

namespace {

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The last name ends at the text's length, which puts start one past it and ends the loop. Empty
  // pieces are dropped: "a,,b" gives a and b, and an empty text gives no names.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) names.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

// The state of one search. Target and neighbour function are held by reference, so a Search must
// not outlive the findPaths call that made it.
struct Search {
  const std::string& target;
  const RoadRoute::NeighboursFn& neighbours;
  std::size_t maxSteps;
  std::size_t maxPaths;
  std::size_t steps = 0;
  bool stopped = false;
  std::vector<RoadRoute::Path> found;

  void stop() {
    stopped = true;
    engine::log(engine::LogPriority::Warn, "RoadRoute", "route search to %s stopped after %zu steps, %zu paths",
                target.c_str(), steps, found.size());
  }

  void extend(RoadRoute::Path& path) {
    if (stopped) return;
    if (steps >= maxSteps) return stop();
    ++steps;
    const std::string current = path.back();
    // The loop below matches the target before extending it, so a street end can finish a route
    // but not lie inside one. A search that starts at an end finds nothing.
    if (current == "front_end" || current == "back_end") return;
    std::string row;
    if (!neighbours(current, &row)) return;
    for (const std::string& next : splitNames(row)) {
      // A deeper call may have stopped the search. Without this test the level would go on
      // matching the target and could log the stop again.
      if (stopped) return;
      if (next == target) {
        if (found.size() >= maxPaths) return stop();
        RoadRoute::Path complete = path;
        complete.push_back(next);
        found.push_back(std::move(complete));
      } else if (std::find(path.begin(), path.end(), next) == path.end()) {
        // One path vector serves the whole recursion. The name stays on it only while its branch
        // is explored, so another branch may pass through the same point.
        path.push_back(next);
        extend(path);
        path.pop_back();
      }
    }
  }
};

}  // namespace

RoadRoute::NeighboursFn RoadRoute::roadTable() {
  return [](const std::string& node, std::string* neighbours) {
    RoadPathTemplate* row = ConfigDataTemplate<RoadPathTemplate>::Tem(node);
    if (!row) return false;
    *neighbours = row->neighbours;
    return true;
  };
}

std::vector<RoadRoute::Path> RoadRoute::findPaths(const std::string& from, const std::string& to,
                                                  const NeighboursFn& neighbours, std::size_t maxSteps,
                                                  std::size_t maxPaths) {
  Search search{to, neighbours, maxSteps, maxPaths, 0, false, {}};
  Path start{from};
  search.extend(start);
  return std::move(search.found);
}

bool RoadRoute::isStreetCrossing(const std::string& a, const std::string& b) {
  return (a == "front_toBack" && b == "back_start") || (a == "back_start" && b == "front_toBack");
}

int64_t RoadRoute::pathCost(const Path& path, const PositionFn& positions) {
  int64_t cost = 0;
  engine::Vec2 previous;
  for (std::size_t i = 0; i < path.size(); ++i) {
    engine::Vec2 here;
    if (!positions(path[i], &here)) return -1;
    // A crossing adds nothing, but previous still moves on, so the next leg is measured from the
    // new street. Points (0,0), (3,4), (3,10) without a crossing cost 25 + 36 = 61.
    if (i > 0 && !isStreetCrossing(path[i - 1], path[i])) {
      double dx = double(here.x) - previous.x;
      double dy = double(here.y) - previous.y;
      cost += static_cast<int64_t>(dx * dx + dy * dy);
    }
    previous = here;
  }
  return cost;
}

RoadRoute::Path RoadRoute::choose(const std::vector<Path>& paths, const PositionFn& positions) {
  std::size_t fewest = SIZE_MAX;
  for (const Path& path : paths) fewest = std::min(fewest, path.size());
  const Path* best = nullptr;
  int64_t bestCost = INT64_MAX;
  for (const Path& path : paths) {
    // Length beats cost: with sizes 5, 4, 4 and costs 90 and 70 for the last two, the third path
    // wins and the first is not priced at all.
    if (path.size() != fewest) continue;
    int64_t cost = pathCost(path, positions);
    if (cost < 0) {
      engine::log(engine::LogPriority::Warn, "RoadRoute", "route via a point without a layout node skipped");
      continue;
    }
    if (cost < bestCost) {
      bestCost = cost;
      best = &path;
    }
  }
  return best ? *best : Path{};
}

RoadRoute::Path RoadRoute::find(const std::string& from, const std::string& to, const NeighboursFn& neighbours,
                                const PositionFn& positions) {
  return choose(findPaths(from, to, neighbours), positions);
}
