#pragma once
// PreloadInfo: one request to the layout preloader. Made on the main thread, handed to a
// worker through the request queue and back through its resource record; the callback is
// called (and destroyed) on the main thread only.
#include <functional>
#include <string>

struct PreloadJsonResourceInfo;

struct PreloadInfo {
  using Callback = std::function<void(const std::string& file, void* userData)>;

  // A layout file, or a skeleton's JSON file.
  std::string fileName;
  // Empty for a layout request; the skeleton's atlas for a skeleton request.
  std::string atlasFileName;
  // Passed back untouched.
  void* userData = nullptr;
  // May be empty.
  Callback callback;
  // Null for a new request; the record whose skeletons this (second-pass) request loads.
  PreloadJsonResourceInfo* resource = nullptr;
};
