// Picture decoding: a 1363 x 768 PNG with alpha (opaque regions, soft edges and clear holes)
// and a JPEG of the same size, decoded by the engine's Image and by the codec alone on the
// same bytes, each into freshly allocated memory as any decode must. "engine_vs_codec" is the codec's time over the
// engine's, both measured in the same iterations (1 would mean the engine adds nothing).
#include <benchmark/benchmark.h>

#include <png.h>
#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

using namespace engine;

namespace {

// Times two decoders on identical bytes within one loop. encoded() paints a synthetic picture, has
// the engine's Image save it in the wanted format and reads the file back. BM_DecodeRatio keeps
// those bytes and in each iteration decodes them through Image, then through codecPNG or
// codecJPEG, and the clock readings between the two add up to the counters.
constexpr int kWidth = 1363, kHeight = 768;

std::vector<unsigned char> encoded(bool png) {
  std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<unsigned char>(x * 255 / kWidth);
      p[1] = static_cast<unsigned char>(y * 255 / kHeight);
      p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
      int dx = x - kWidth / 2, dy = y - kHeight / 2;
      // Squared distance from the centre, so no square root is needed. The fade runs from 62500 to
      // 160000, a span of 97500: at d = 100000 the alpha is 255 - 37500 * 255 / 97500 = 157.
      int d = dx * dx + dy * dy;
      // Opaque in the middle, fading out, clear at the corners.
      p[3] = d < 250 * 250 ? 255 : d > 400 * 400 ? 0 : static_cast<unsigned char>(255 - (d - 62500) * 255 / 97500);
    }
  // The release gives up the reference that came with new, leaving the RefPtr as the only owner.
  RefPtr<Image> image(new Image());
  image->release();
  image->initWithRawData(pixels.data(), pixels.size(), kWidth, kHeight, 8);
  // mkdtemp writes the folder's name over the Xs, so this has to be a writable array.
  char pattern[] = "/tmp/bench_decode_XXXXXX";
  std::string path = std::string(mkdtemp(pattern)) + (png ? "/p.png" : "/p.jpg");
  image->saveToFile(path, !png);
  std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
  std::remove(path.c_str());
  return bytes;
}

// Read position for libpng's callback. It points at the vector without owning it, so the vector
// has to outlive the read.
struct Source {
  const std::vector<unsigned char>* bytes;
  size_t offset;
};

void codecPNG(const std::vector<unsigned char>& bytes, unsigned char* out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Source src{&bytes, 0};
  png_set_read_fn(png, &src, [](png_structp p, png_bytep data, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    std::copy(s->bytes->data() + s->offset, s->bytes->data() + s->offset + n, data);
    s->offset += n;
  });
  png_read_info(png, info);
  // Needed before the row size is asked for. No transforms are requested, so rows keep the stored
  // format: 8-bit RGBA takes 1363 * 4 = 5452 bytes each.
  png_read_update_info(png, info);
  size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(png_get_image_height(png, info));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = out + y * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

void codecJPEG(const std::vector<unsigned char>& bytes, unsigned char* out) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  // The error manager goes in first because creating the decompressor can already report through
  // it.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Set between reading the header, which fills in default output settings, and the start, which
  // puts them to use.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 3;
  // jpeg_read_scanlines advances output_scanline, which both places the next row and ends the
  // loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out + rowBytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

template <bool Png>
void BM_DecodeRatio(benchmark::State& state) {
  // Encoded once per format, on the first call; the library may call this function several times
  // while it settles the iteration count.
  static const std::vector<unsigned char> bytes = encoded(Png);
  using Clock = std::chrono::steady_clock;
  double engineSeconds = 0, codecSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    RefPtr<Image> image(new Image());
    image->release();
    if (!image->initWithImageData(bytes.data(), bytes.size())) {
      state.SkipWithError("decode failed");
      return;
    }
    auto t1 = Clock::now();
    // Allocated inside the codec's interval. Four bytes a pixel fit RGBA and are more than the
    // JPEG's three need.
    std::unique_ptr<unsigned char[]> out(new unsigned char[static_cast<size_t>(kWidth) * kHeight * 4]);
    if (Png)
      codecPNG(bytes, out.get());
    else
      codecJPEG(bytes, out.get());
    benchmark::DoNotOptimize(out.get());
    auto t2 = Clock::now();
    // The picture and the buffer are freed after t2, at the end of the iteration, so neither sum
    // includes that.
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    codecSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // With 10 ms in the engine and 8 ms in the codec this gives 0.8.
  state.counters["engine_vs_codec"] = codecSeconds / engineSeconds;
  state.counters["engine_ms"] = engineSeconds * 1000 / static_cast<double>(state.iterations());
  state.counters["codec_ms"] = codecSeconds * 1000 / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_DecodeRatio<true>)->Name("DecodeRatio/png")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodeRatio<false>)->Name("DecodeRatio/jpeg")->Unit(benchmark::kMillisecond)->MinTime(1.0);
