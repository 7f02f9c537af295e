/*
 * Keeps only images that exist and, on destruction, drops the reference held by each successfully
 * decoded picture.
 */
#include "framework/layout/PreloadJsonResourceInfo.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

void PreloadJsonResourceInfo::addImage(const std::string& file) {
  if (engine::FileUtils::getInstance()->isFileExist(file)) images.insert(file);
}

PreloadJsonResourceInfo::~PreloadJsonResourceInfo() {
  for (auto& [path, image] : decoded)
    if (image) image->release();
}
