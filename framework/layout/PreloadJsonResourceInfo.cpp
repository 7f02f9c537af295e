#include "framework/layout/PreloadJsonResourceInfo.h"

#include "engine/platform/FileUtils.h"

void PreloadJsonResourceInfo::addImage(const std::string& file) {
  if (engine::FileUtils::getInstance()->isFileExist(file)) images.insert(file);
}
