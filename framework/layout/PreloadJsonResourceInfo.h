#pragma once
// PreloadJsonResourceInfo: what one preload request needs loaded: images, skeletons (JSON
// name to the first atlas given for it) and nested layouts. Built by a worker, then owned by
// whichever thread holds it (handed over through the preloader's queues); it owns its request.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "framework/layout/PreloadInfo.h"

namespace engine {
class Image;
}

struct PreloadJsonResourceInfo {
  std::unique_ptr<PreloadInfo> request;
  std::set<std::string> images;
  std::map<std::string, std::string> skeletons;
  std::set<std::string> layouts;
  bool skeletonsLoaded = false;
  // Pictures the workers decoded (null: decoding failed), each holding one reference, all
  // under one premultiply setting; the rest are decoded by the texture cache.
  std::map<std::string, engine::Image*> decoded;
  bool decodedPremultiplyPNG = true;

  PreloadJsonResourceInfo() = default;
  PreloadJsonResourceInfo(const PreloadJsonResourceInfo&) = delete;
  PreloadJsonResourceInfo& operator=(const PreloadJsonResourceInfo&) = delete;
  ~PreloadJsonResourceInfo();

  // Any thread. Adds the image when the file exists (names are kept once).
  void addImage(const std::string& file);
  // The first atlas named for a skeleton is kept.
  void addSkeleton(const std::string& json, const std::string& atlas) { skeletons.emplace(json, atlas); }
};
