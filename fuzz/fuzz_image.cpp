// Fuzz target: PNG and JPEG files decoded and uploaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::FrameAtEnd frame;
  engine::RefPtr<engine::Image> image(new engine::Image());
  // A new object starts with one reference and RefPtr adds its own. Dropping the first leaves
  // RefPtr the only owner, so each return frees the image; the texture works likewise.
  image->release();
  if (!image->initWithImageData(data, size)) return 0;
  engine::RefPtr<engine::Texture2D> texture(new engine::Texture2D());
  texture->release();
  texture->initWithImage(image.get());
  return 0;
}
