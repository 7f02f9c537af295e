#include "framework/skeleton/ZKSkeletonData.h"

ZKSkeletonData::ZKSkeletonData(std::unique_ptr<engine::skeleton::SkeletonData> data,
                               std::unique_ptr<engine::skeleton::Atlas> atlas)
    : _data(std::move(data)), _atlas(std::move(atlas)) {}

ZKSkeletonData::~ZKSkeletonData() {
  // The data's attachments point into the atlas's regions: the data goes first.
  _data.reset();
  _atlas.reset();
}
