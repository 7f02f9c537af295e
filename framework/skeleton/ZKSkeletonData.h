#pragma once
// ZKSkeletonData: one loaded skeleton (the runtime's data and its atlas), shared by every
// skeleton node made from it. Reference-counted: created with one reference, which belongs
// to ZKSkeletonDataCache; every node made from it holds one more. The last release deletes
// the data, then the atlas its attachments point into. Counts change on the main thread only.
#include <memory>

#include "engine/base/Ref.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"

class ZKSkeletonData : public engine::Ref {
 public:
  // Any thread (nothing shared is touched). Takes both over; the count starts at 1.
  ZKSkeletonData(std::unique_ptr<engine::skeleton::SkeletonData> data,
                 std::unique_ptr<engine::skeleton::Atlas> atlas);
  ~ZKSkeletonData() override;

  // Borrowed; alive as long as this object.
  engine::skeleton::SkeletonData* getSkeletonData() const { return _data.get(); }
  engine::skeleton::Atlas* getAtlas() const { return _atlas.get(); }

 private:
  std::unique_ptr<engine::skeleton::SkeletonData> _data;
  std::unique_ptr<engine::skeleton::Atlas> _atlas;
};
