/*
 * Creates attachments and, for the two kinds that show an image, looks up their region in the
 * atlas by `path`, not by `name`. The lookup comes before the attachment is made, so a missing
 * region returns null with nothing half built. Bounding boxes need no region and skip the lookup.
 */
#include "engine/skeleton/AtlasAttachmentLoader.h"

#include "engine/skeleton/Atlas.h"

namespace engine::skeleton {

std::unique_ptr<RegionAttachment> AtlasAttachmentLoader::newRegionAttachment(const std::string& name,
                                                                             const std::string& path,
                                                                             std::string* error) const {
  const AtlasRegion* region = nullptr;
  if (_atlas) {
    region = _atlas->findRegion(path);
    if (!region) {
      if (error) *error = "region not found in atlas: " + path;
      return nullptr;
    }
  }
  auto attachment = std::make_unique<RegionAttachment>(name);
  attachment->path = path;
  // Null here only when the loader has no atlas; with one, a missing region has already returned.
  attachment->setRegion(region);
  return attachment;
}

std::unique_ptr<MeshAttachment> AtlasAttachmentLoader::newMeshAttachment(const std::string& name,
                                                                         const std::string& path,
                                                                         std::string* error) const {
  const AtlasRegion* region = nullptr;
  if (_atlas) {
    region = _atlas->findRegion(path);
    if (!region) {
      if (error) *error = "region not found in atlas: " + path;
      return nullptr;
    }
  }
  auto attachment = std::make_unique<MeshAttachment>(name);
  attachment->path = path;
  // As for regions, null means there is no atlas.
  attachment->setRegion(region);
  return attachment;
}

std::unique_ptr<BoundingBoxAttachment> AtlasAttachmentLoader::newBoundingBoxAttachment(const std::string& name) const {
  return std::make_unique<BoundingBoxAttachment>(name);
}

}  // namespace engine::skeleton
