#pragma once
// Reads SkeletonData from the skeleton editor's JSON export (versions 2.1 to 3.8).
// Reentrant and free of global state: one reader per thread, any thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/skeleton/AtlasAttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Atlas;

class SkeletonJson {
 public:
  // `atlas` is borrowed and must outlive the data read; null reads attachments without images.
  explicit SkeletonJson(const Atlas* atlas);

  // Multiplies positions, lengths and sizes (1 by default).
  void setScale(float scale) { _scale = scale; }

  // Owned by the caller. Null when the JSON cannot be read or its bones or slots are broken;
  // items that cannot be used (unknown attachment types, missing regions, keys naming missing
  // bones, slots or events) are skipped. Either way getError() tells what went wrong.
  std::unique_ptr<SkeletonData> readSkeletonData(std::string_view json);
  // The same for a file, read through FileUtils.
  std::unique_ptr<SkeletonData> readSkeletonDataFile(const std::string& path);

  // What went wrong in the last read, empty when nothing did.
  const std::string& getError() const { return _error; }

 private:
  AtlasAttachmentLoader _loader;
  float _scale = 1;
  std::string _error;
};

}  // namespace engine::skeleton
