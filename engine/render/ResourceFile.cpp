/*
 * Both functions forward to the shared FileUtils, but answer an empty name or path with an empty
 * result before asking it.
 */
#include "engine/render/ResourceFile.h"

#include "engine/platform/FileUtils.h"

namespace engine {

std::string resolveResourcePath(const std::string& name) {
  if (name.empty()) return {};
  return FileUtils::getInstance()->fullPathForFilename(name);
}

std::vector<unsigned char> readResourceFile(const std::string& fullPath) {
  if (fullPath.empty()) return {};
  return FileUtils::getInstance()->getDataFromFile(fullPath);
}

}  // namespace engine
