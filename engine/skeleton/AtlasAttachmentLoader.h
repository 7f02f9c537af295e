#pragma once
// Makes attachments whose images come from an atlas's regions. Reentrant.
#include <memory>
#include <string>

#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine::skeleton {

class Atlas;

class AtlasAttachmentLoader {
 public:
  // `atlas` is borrowed and must outlive the attachments; null makes attachments without images.
  explicit AtlasAttachmentLoader(const Atlas* atlas) : _atlas(atlas) {}

  // Owned by the caller. Null, with `error` set, when the atlas has no region `path`. The
  // caller sets the placement fields and then calls updateOffset().
  std::unique_ptr<RegionAttachment> newRegionAttachment(const std::string& name, const std::string& path,
                                                        std::string* error) const;
  // Owned by the caller. Null, with `error` set, when the atlas has no region `path`.
  std::unique_ptr<MeshAttachment> newMeshAttachment(const std::string& name, const std::string& path,
                                                    std::string* error) const;
  std::unique_ptr<BoundingBoxAttachment> newBoundingBoxAttachment(const std::string& name) const;

 private:
  const Atlas* _atlas;
};

}  // namespace engine::skeleton
