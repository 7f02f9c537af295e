/*
 * Decodes PNG or JPEG bytes, or copies raw pixels, into one tightly packed buffer, and encodes
 * that buffer back to a file. The loaders share a path: the bytes are recognised by signature, the
 * matching decoder fills _data and then the size and flags, and a failed decode empties the object
 * again. Both libraries report errors by jumping back to a setjmp in the function that called
 * them, which frees the library's objects, logs and returns false. Objects with destructors are
 * therefore created before that setjmp.
 */
#include "engine/render/Image.h"

#include <png.h>
#include <jpeglib.h>
#include <fcntl.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/ResourceFile.h"

namespace engine {
namespace {
// Atomic because it may be set on one thread while another starts a load. Each load reads it once
// and passes the value down.
std::atomic<bool> gPremultiplyPNG{true};
// Longest side accepted from any source. At 16384 x 16384 RGBA the buffer takes 2^30 bytes, so the
// size products stay well inside size_t.
constexpr int kMaxSide = 16384;

bool isPNG(const unsigned char* d, size_t n) { return n >= 8 && png_sig_cmp(d, 0, 8) == 0; }
bool isJPEG(const unsigned char* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

std::string lowerExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: "shots.v2/photo" has no extension, while
  // "shots.v2/Photo.PNG" gives ".png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// --- libpng glue ---
struct PngReadSource {
  const unsigned char* data;
  size_t length;
  size_t offset;
};
// Keeps the error text outside libpng's own structures, since those are destroyed before the
// message is logged.
struct PngError {
  char message[256];
};
void pngReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<PngReadSource*>(png_get_io_ptr(png));
  // png_error does not return, so the copy below runs only when `count` bytes are left. Truncated
  // files end up here.
  if (src->offset + count > src->length) png_error(png, "unexpected end of data");
  std::memcpy(out, src->data + src->offset, count);
  src->offset += count;
}
// libpng requires that an error handler never returns. The text is cut to fit the buffer, then
// control goes to the setjmp of decodePNG or savePNG.
void pngOnError(png_structp png, png_const_charp message) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->message, sizeof err->message, "%s", message ? message : "unknown error");
  png_longjmp(png, 1);
}
void pngOnWarning(png_structp, png_const_charp) {}

// --- libjpeg glue ---
struct JpegError {
  // Must stay the first member: libjpeg only knows the jpeg_error_mgr pointer, and jpegOnError
  // casts it back to the whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};
// Replaces libjpeg's default error_exit, which would end the process. The message is formatted
// before the jump because the handler then destroys cinfo.
void jpegOnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  longjmp(err->jump, 1);
}
void jpegOnMessage(j_common_ptr) {}

// (c * a + 127) / 255 without the division: the same value for every c and a.
inline unsigned char scaleByAlpha(unsigned c, unsigned a) {
  // For c = 200, a = 128: t = 25728, t >> 8 = 100, and 25828 >> 8 = 100, which is 200 * 128 / 255
  // = 100.39 rounded.
  unsigned t = c * a + 128;
  return static_cast<unsigned char>((t + (t >> 8)) >> 8);
}

// Each colour channel of RGBA pixels times its alpha. Runs of opaque pixels are left alone.
void premultiplyPixels(unsigned char* p, size_t pixels) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 4 <= pixels; i += 4) {
    unsigned char* q = p + i * 4;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    // movemask gives one bit per byte, and 0x8888 picks bytes 3, 7, 11 and 15, the four alphas.
    // The group is skipped only when all four are 255.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(v, opaque), opaque)) & 0x8888) == 0x8888) continue;
    // The factor of each byte: its pixel's alpha for colours, 255 for the alpha itself.
    __m128i a = _mm_srli_epi32(v, 24);
    // Copies alpha into the three colour bytes and puts 255 over the alpha byte. Multiplying by
    // 255 and dividing by 255 gives the alpha back unchanged.
    __m128i m = _mm_or_si128(_mm_or_si128(a, _mm_slli_epi32(a, 8)), _mm_or_si128(_mm_slli_epi32(a, 16), opaque));
    // Bytes are widened to 16 bits for the same formula as scaleByAlpha. The largest sum, 255 *
    // 255 + 128 + 254 = 65407, still fits an unsigned 16-bit lane.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), _mm_unpacklo_epi8(m, zero)), half);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), _mm_unpackhi_epi8(m, zero)), half);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(lo, hi));
  }
#endif
  // Handles the last one to three pixels after the vector loop, or all of them where SSE2 is not
  // available.
  for (; i < pixels; ++i) {
    unsigned char* q = p + i * 4;
    unsigned a = q[3];
    if (a == 255) continue;
    q[0] = scaleByAlpha(q[0], a);
    q[1] = scaleByAlpha(q[1], a);
    q[2] = scaleByAlpha(q[2], a);
  }
}
}  // namespace

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) { gPremultiplyPNG = enabled; }
bool Image::isPNGPremultipliedAlphaEnabled() { return gPremultiplyPNG; }

// Leaves _filePath alone, because initWithImageData still needs it for messages. Callers clear it
// themselves.
void Image::reset() {
  _data.clear();
  _width = _height = 0;
  _hasAlpha = _premultiplied = _grayscale = false;
  _fileType = Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path) {
  std::string full = resolveResourcePath(path);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "Image: file not found: %s", path.c_str());
    return false;
  }
  auto bytes = readResourceFile(full);
  if (bytes.empty()) {
    log(LogPriority::Error, "engine", "Image: %s is empty or unreadable", full.c_str());
    return false;
  }
  return initWithImageData(bytes.data(), bytes.size(), gPremultiplyPNG.load(), full);
}

bool Image::initWithImageData(const unsigned char* data, size_t length) {
  return initWithImageData(data, length, gPremultiplyPNG.load(), std::string());
}

bool Image::initWithImageData(const unsigned char* data, size_t length, bool premultiplyPNG,
                              const std::string& sourcePath) {
  reset();
  // Set before decoding because the decoders name the picture in their log lines through
  // displayName().
  _filePath = sourcePath;
  const char* name = _filePath.empty() ? "(memory)" : _filePath.c_str();
  if (!data || length == 0) {
    log(LogPriority::Error, "engine", "Image: no data for %s", name);
    // Cleared only after logging, since `name` may point into this string.
    _filePath.clear();
    return false;
  }
  bool ok;
  if (isPNG(data, length)) {
    ok = decodePNG(data, length, premultiplyPNG);
  } else if (isJPEG(data, length)) {
    ok = decodeJPEG(data, length);
  } else {
    log(LogPriority::Error, "engine", "Image: %s is neither PNG nor JPEG", name);
    _filePath.clear();
    return false;
  }
  if (!ok) {
    reset();
    _filePath.clear();
  }
  return ok;
}

bool Image::decodePNG(const unsigned char* data, size_t length, bool premultiply) {
  PngError err{};
  PngReadSource src{data, length, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, pngOnError, pngOnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    log(LogPriority::Error, "engine", "Image: cannot start PNG decoder for %s", displayName());
    return false;
  }
  // Declared ahead of the setjmp so that an error jump stays within its scope and its destructor
  // still runs on return.
  std::vector<png_bytep> rows;
  // Any png_error below, from libpng or from this function, resumes here with a nonzero result.
  // The caller then resets whatever was already written to _data.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    log(LogPriority::Error, "engine", "Image: bad PNG %s: %s", displayName(), err.message);
    return false;
  }
  // Makes png_read_info fail on larger pictures, before any pixel memory is reserved for them.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_read_fn(png, &src, pngReadFromMemory);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // These conversions bring every PNG kind to 8-bit RGB or RGBA. A 4-bit gray picture with a tRNS
  // chunk is widened to 8 bits, gains alpha and becomes RGB, so it ends with four channels.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Must follow the conversions and precede the layout queries, which would otherwise describe the
  // file's format. A palette picture 100 pixels wide without transparency then reports 3 channels
  // and 300 bytes per row, not 1 and 100.
  png_read_update_info(png, info);
  int channels = png_get_channels(png, info);
  if (channels != 3 && channels != 4) png_error(png, "unsupported channel layout");
  size_t rowBytes = png_get_rowbytes(png, info);
  _data.resize(rowBytes * h);
  rows.resize(h);
  // png_read_image needs all the row pointers at once, as interlaced files visit the rows several
  // times. They point into _data, so it must not be resized until reading ends.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = _data.data() + y * rowBytes;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  _width = static_cast<int>(w);
  _height = static_cast<int>(h);
  _hasAlpha = channels == 4;
  // colorType is still the file's own type from before the conversions. Gray with any transparency
  // has become RGBA and does not count.
  _grayscale = colorType == PNG_COLOR_TYPE_GRAY && !_hasAlpha;
  _fileType = Format::PNG;
  if (_hasAlpha && premultiply) {
    premultiplyPixels(_data.data(), _data.size() / 4);
    _premultiplied = true;
  }
  return true;
}

bool Image::decodeJPEG(const unsigned char* data, size_t length) {
  // Zeroed so that jpeg_destroy_decompress finds nothing to free if an error strikes before the
  // decoder is set up.
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegOnError;
  err.mgr.output_message = jpegOnMessage;
  // Set before jpeg_create_decompress because that call can already report an error. The two
  // longjmp calls further down use the same exit.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    log(LogPriority::Error, "engine", "Image: bad JPEG %s: %s", displayName(), err.message);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
  jpeg_read_header(&cinfo, TRUE);
  // libjpeg does not convert CMYK or YCCK to RGB, so they are turned down once the header is
  // known.
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    std::snprintf(err.message, sizeof err.message, "CMYK pictures are not supported");
    longjmp(err.jump, 1);
  }
  if (cinfo.image_width > static_cast<unsigned>(kMaxSide) || cinfo.image_height > static_cast<unsigned>(kMaxSide)) {
    std::snprintf(err.message, sizeof err.message, "picture too large");
    longjmp(err.jump, 1);
  }
  // Gray files are expanded to three equal channels, so the buffer is always three bytes per
  // pixel.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The output size is read after jpeg_start_decompress, which settles it.
  size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 3;
  _data.resize(rowBytes * cinfo.output_height);
  // jpeg_read_scanlines advances output_scanline, which both moves the target row and ends the
  // loop.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = _data.data() + rowBytes * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  _width = static_cast<int>(cinfo.output_width);
  _height = static_cast<int>(cinfo.output_height);
  _grayscale = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  jpeg_destroy_decompress(&cinfo);
  _hasAlpha = false;
  _fileType = Format::JPG;
  return true;
}

bool Image::initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent,
                            bool preMultiplied) {
  reset();
  _filePath.clear();
  if (!data || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || bitsPerComponent != 8) {
    log(LogPriority::Error, "engine", "Image: invalid raw data (%d x %d, %d bits)", width, height, bitsPerComponent);
    return false;
  }
  size_t pixels = static_cast<size_t>(width) * height;
  // The length alone tells the formats apart: a 2 x 2 picture is RGBA with 16 bytes, RGB with 12,
  // and refused with anything else.
  if (length != pixels * 4 && length != pixels * 3) {
    log(LogPriority::Error, "engine", "Image: raw data of %zu bytes does not fit %d x %d", length, width, height);
    return false;
  }
  _data.assign(data, data + length);
  _width = width;
  _height = height;
  _hasAlpha = length == pixels * 4;
  // Only records what the caller says about the pixels; nothing is multiplied here. RGB data
  // ignores the argument.
  _premultiplied = _hasAlpha && preMultiplied;
  _fileType = Format::RAW_DATA;
  return true;
}

namespace {
// Opens `path` for writing without following a link in its last part, so a link planted
// where a picture is saved cannot send the bytes elsewhere.
FILE* openForWriting(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == ELOOP)
      log(LogPriority::Error, "engine", "Image: refused to write %s: it is a link", path.c_str());
    else
      log(LogPriority::Error, "engine", "Image: cannot write %s", path.c_str());
    return nullptr;
  }
  // From here the stream owns the descriptor, and fclose closes both. Only when fdopen fails must
  // the descriptor be closed by hand.
  FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    log(LogPriority::Error, "engine", "Image: cannot write %s", path.c_str());
  }
  return f;
}
}  // namespace

bool Image::saveToFile(const std::string& filename, bool isToRGB) const {
  if (_data.empty()) {
    log(LogPriority::Error, "engine", "Image: nothing to save to %s", filename.c_str());
    return false;
  }
  // The extension is checked before anything is opened, so an unknown one creates or truncates no
  // file.
  std::string ext = lowerExtension(filename);
  if (ext == ".png") return savePNG(filename, isToRGB);
  if (ext == ".jpg" || ext == ".jpeg") return saveJPEG(filename);
  log(LogPriority::Error, "engine", "Image: cannot save %s: unknown extension", filename.c_str());
  return false;
}

bool Image::savePNG(const std::string& path, bool toRGB) const {
  FILE* f = openForWriting(path);
  if (!f) return false;
  bool writeAlpha = _hasAlpha && !toRGB;
  int srcChannels = _hasAlpha ? 4 : 3, dstChannels = writeAlpha ? 4 : 3;
  std::vector<unsigned char> converted;
  const unsigned char* pixels = _data.data();
  // Stored RGBA is packed down to RGB in a copy, as the picture itself is const. Otherwise the
  // rows point straight into _data.
  if (srcChannels != dstChannels) {
    converted.resize(static_cast<size_t>(_width) * _height * 3);
    for (size_t i = 0, n = static_cast<size_t>(_width) * _height; i < n; ++i)
      std::memcpy(&converted[i * 3], &_data[i * 4], 3);
    pixels = converted.data();
  }
  std::vector<png_bytep> rows(static_cast<size_t>(_height));
  for (int y = 0; y < _height; ++y)
    rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * _width * dstChannels);
  PngError err{};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, pngOnError, pngOnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    log(LogPriority::Error, "engine", "Image: cannot start PNG encoder for %s", path.c_str());
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    log(LogPriority::Error, "engine", "Image: PNG encoding of %s failed: %s", path.c_str(), err.message);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(_width), static_cast<png_uint_32>(_height), 8,
               writeAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at fclose, so a full disk can show up here and must
  // count as a failed save.
  bool ok = std::fclose(f) == 0;
  if (!ok) log(LogPriority::Error, "engine", "Image: cannot finish writing %s", path.c_str());
  return ok;
}

bool Image::saveJPEG(const std::string& path) const {
  FILE* f = openForWriting(path);
  if (!f) return false;
  // Holds one RGB line at a time, so dropping alpha needs no copy of the whole picture. It is
  // created before the setjmp so that it is freed after an error too.
  std::vector<unsigned char> row(static_cast<size_t>(_width) * 3);
  jpeg_compress_struct cinfo{};
  JpegError err{};
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegOnError;
  err.mgr.output_message = jpegOnMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
    log(LogPriority::Error, "engine", "Image: JPEG encoding of %s failed: %s", path.c_str(), err.message);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = static_cast<JDIMENSION>(_width);
  cinfo.image_height = static_cast<JDIMENSION>(_height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Derives its settings from in_color_space, which therefore has to be set first. The quality
  // call in turn adjusts these defaults.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  int channels = _hasAlpha ? 4 : 3;
  // jpeg_write_scanlines advances next_scanline, which selects the source row here.
  while (cinfo.next_scanline < cinfo.image_height) {
    const unsigned char* src = _data.data() + static_cast<size_t>(cinfo.next_scanline) * _width * channels;
    for (int x = 0; x < _width; ++x) std::memcpy(&row[static_cast<size_t>(x) * 3], src + x * channels, 3);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  bool ok = std::fclose(f) == 0;
  if (!ok) log(LogPriority::Error, "engine", "Image: cannot finish writing %s", path.c_str());
  return ok;
}

}  // namespace engine
