// Feeds arbitrary bytes to the atlas reader and maps every region it accepted.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/RegionAttachment.h"

using namespace engine::skeleton;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto atlas = Atlas::createFromText(std::string_view(reinterpret_cast<const char*>(data), size), "folder", &error);
  if (!atlas) return 0;
  // No texture is loaded here, so the pages get a fixed size before any region is mapped to
  // texture coordinates.
  for (auto& page : atlas->getPages()) atlas->setPageSize(*page, 64, 32);
  for (auto& region : atlas->getRegions()) {
    RegionAttachment attachment(region->name);
    attachment.setRegion(region.get());
    attachment.width = region->originalWidth;
    attachment.height = region->originalHeight;
    // The region and the size are set first because the offsets are worked out from them.
    attachment.updateOffset();
    float uvs[8];
    attachment.computeUVs(uvs);
    // Looks up a name the atlas itself holds; with duplicate names the answer may be another
    // region.
    atlas->findRegion(region->name);
  }
  return 0;
}
