/*
 * Turns pixels in memory into a GL texture and keeps the matching size, format and sampling
 * settings. Both initWithImage forms settle on a format, convert the pixels if it differs from the
 * image's own, and end in initWithData, which checks the size, creates the GL name and sends the
 * bytes through upload(). The two update methods reuse upload() on the existing storage, in the
 * format fixed at creation. Filter and wrap changes go through setTexParameters(), which keeps
 * what was really applied, so generateMipmap() has to come before a request for a mipmap filter.
 */
#include "engine/render/Texture2D.h"

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLHeaders.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/OffscreenGLContext.h"
#include "engine/render/Image.h"

namespace engine {
namespace {
// Shared by all textures and read by the one-argument initWithImage alone. AUTO leaves images in
// their own format.
Texture2D::PixelFormat gDefaultFormat = Texture2D::PixelFormat::AUTO;

using PF = Texture2D::PixelFormat;

// AUTO and NONE give 0, which initWithData takes as "no format".
int bytesPerPixel(PF f) {
  switch (f) {
    case PF::RGBA8888: return 4;
    case PF::RGB888: return 3;
    case PF::RGBA4444: return 2;
    case PF::A8: return 1;
    default: return 0;
  }
}

// v & (v - 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. The test for v > 0
// is needed because zero would pass otherwise.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Converts 8-bit RGBA or RGB pixels into `to`.
std::vector<unsigned char> convert(const unsigned char* src, size_t pixels, bool srcHasAlpha, PF to) {
  std::vector<unsigned char> out;
  // Bytes from one source pixel to the next.
  int sc = srcHasAlpha ? 4 : 3;
  switch (to) {
    case PF::RGBA8888:
      out.resize(pixels * 4);
      for (size_t i = 0; i < pixels; ++i) {
        out[i * 4] = src[i * sc];
        out[i * 4 + 1] = src[i * sc + 1];
        out[i * 4 + 2] = src[i * sc + 2];
        out[i * 4 + 3] = srcHasAlpha ? src[i * sc + 3] : 255;
      }
      break;
    case PF::RGB888:
      out.resize(pixels * 3);
      for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) out[i * 3 + c] = src[i * sc + c];
      break;
    case PF::RGBA4444:
      out.resize(pixels * 2);
      for (size_t i = 0; i < pixels; ++i) {
        // Each channel keeps its top four bits: (255, 128, 0) with alpha 255 becomes 15, 8, 0, 15
        // and packs to 0xF80F. The value is stored in the machine's own byte order, which is how
        // GL reads 16-bit pixels.
        unsigned r = src[i * sc] >> 4, g = src[i * sc + 1] >> 4, b = src[i * sc + 2] >> 4;
        unsigned a = srcHasAlpha ? src[i * sc + 3] >> 4 : 0xF;
        uint16_t v = static_cast<uint16_t>((r << 12) | (g << 8) | (b << 4) | a);
        std::memcpy(&out[i * 2], &v, 2);
      }
      break;
    case PF::A8:
      out.resize(pixels);
      for (size_t i = 0; i < pixels; ++i) {
        // The brightness weights sum to 1000 and the added 500 rounds to nearest, so white stays
        // 255 and pure red (255, 0, 0) gives 76.
        if (srcHasAlpha) {
          out[i] = src[i * 4 + 3];
        } else {
          // Without alpha the brightness serves as coverage.
          out[i] = static_cast<unsigned char>(
              (src[i * 3] * 299 + src[i * 3 + 1] * 587 + src[i * 3 + 2] * 114 + 500) / 1000);
        }
      }
      break;
    default:
      break;
  }
  return out;
}

// The format returned here also serves as the internal format in glTexImage2D, so the two cannot
// disagree.
void glFormatOf(PF f, GLenum* format, GLenum* type) {
  switch (f) {
    case PF::RGBA8888: *format = GL_RGBA; *type = GL_UNSIGNED_BYTE; break;
    case PF::RGB888: *format = GL_RGB; *type = GL_UNSIGNED_BYTE; break;
    case PF::RGBA4444: *format = GL_RGBA; *type = GL_UNSIGNED_SHORT_4_4_4_4; break;
    case PF::A8: *format = GL_ALPHA; *type = GL_UNSIGNED_BYTE; break;
    default: *format = GL_RGBA; *type = GL_UNSIGNED_BYTE; break;
  }
}

bool isMipmapFilter(unsigned f) {
  return f == GL_NEAREST_MIPMAP_NEAREST || f == GL_LINEAR_MIPMAP_NEAREST || f == GL_NEAREST_MIPMAP_LINEAR ||
         f == GL_LINEAR_MIPMAP_LINEAR;
}
}  // namespace

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { gDefaultFormat = format; }
Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return gDefaultFormat; }

Texture2D::~Texture2D() { GLStateCache::deleteTexture(_name); }

bool Texture2D::initWithData(const void* data, size_t dataLength, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
  int bpp = bytesPerPixel(format);
  if (bpp == 0) {
    log(LogPriority::Error, "engine", "Texture2D: no pixel format given");
    return false;
  }
  int maxSize = GLStateCache::maxTextureSize();
  if (pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > maxSize || pixelsHigh > maxSize) {
    log(LogPriority::Error, "engine", "Texture2D: size %d x %d is outside 1..%d", pixelsWide, pixelsHigh, maxSize);
    return false;
  }
  // The cast comes first so that the product is computed as size_t: 32768 x 32768 x 4 would not
  // fit an int. A 300 x 200 RGB888 texture needs 180000 bytes; surplus input is ignored.
  size_t needed = static_cast<size_t>(pixelsWide) * pixelsHigh * bpp;
  if (data && dataLength < needed) {
    log(LogPriority::Error, "engine", "Texture2D: %zu bytes given, %zu needed", dataLength, needed);
    return false;
  }
  // GL leaves the contents undefined when given a null pointer, so real zeros are uploaded. The
  // vector must live until upload() returns.
  std::vector<unsigned char> zeros;
  if (!data) {
    zeros.assign(needed, 0);
    data = zeros.data();
  }
  if (!OffscreenGLContext::ensureCurrent()) {
    log(LogPriority::Error, "engine", "Texture2D: no GL context");
    return false;
  }
  // The checks above leave an existing texture untouched; from here on it is replaced.
  if (_name) GLStateCache::deleteTexture(_name);
  glGenTextures(1, &_name);
  _pixelsWide = pixelsWide;
  _pixelsHigh = pixelsHigh;
  // Must be set before upload(), which takes the GL format from this field.
  _pixelFormat = format;
  _contentSize = contentSize;
  // The new texture has only its base level, whatever the previous one had.
  _hasMipmaps = false;
  if (!upload(data, false, 0, 0, pixelsWide, pixelsHigh)) return false;
  // A new GL name starts with GL's default sampling, including a mipmap filter, so the stored
  // settings are applied again.
  setTexParameters(_params);
  return true;
}

bool Texture2D::upload(const void* data, bool update, int x, int y, int w, int h) {
  GLenum format, type;
  glFormatOf(_pixelFormat, &format, &type);
  GLStateCache::bindTexture2D(_name);
  // Rows are packed without padding. With GL's default alignment of 4, a row of five RGB888 pixels
  // (15 bytes) would be read as 16 and the image would skew.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Drops errors left by earlier GL calls, so the check below reports this upload alone. The limit
  // ends the loop even if glGetError keeps returning an error.
  for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
  }
  if (update)
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, type, data);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, type, data);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    log(LogPriority::Error, "engine", "Texture2D: upload of %d x %d failed (GL error 0x%x)", w, h, err);
    return false;
  }
  return true;
}

bool Texture2D::initWithImage(Image* image) {
  PixelFormat format = PixelFormat::AUTO;
  // The default applies to images with alpha only; opaque ones stay RGB888. A null image is passed
  // on and reported by the other overload.
  if (image && image->hasAlpha() && gDefaultFormat != PixelFormat::AUTO) format = gDefaultFormat;
  return initWithImage(image, format);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
  if (!image || image->getDataLen() == 0) {
    log(LogPriority::Error, "engine", "Texture2D: no image to make a texture from");
    return false;
  }
  PixelFormat own = image->hasAlpha() ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  if (format == PixelFormat::AUTO || format == PixelFormat::NONE) format = own;
  Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
  bool ok;
  if (format == own) {
    ok = initWithData(image->getData(), image->getDataLen(), format, image->getWidth(), image->getHeight(), size);
  } else {
    auto pixels = convert(image->getData(), static_cast<size_t>(image->getWidth()) * image->getHeight(),
                          image->hasAlpha(), format);
    ok = initWithData(pixels.data(), pixels.size(), format, image->getWidth(), image->getHeight(), size);
  }
  // Conversion leaves the colours as they were with regard to alpha, so the image's flag still
  // holds for the converted pixels.
  if (ok) _premultiplied = image->hasPremultipliedAlpha();
  return ok;
}

bool Texture2D::updateWithImage(Image* image) {
  if (!image || !_name) {
    log(LogPriority::Error, "engine", "Texture2D: nothing to update from");
    return false;
  }
  // The sizes must match exactly because the conversion and upload below read the image using the
  // texture's dimensions.
  if (image->getWidth() != _pixelsWide || image->getHeight() != _pixelsHigh) {
    log(LogPriority::Error, "engine", "Texture2D: image of %d x %d cannot replace a texture of %d x %d",
        image->getWidth(), image->getHeight(), _pixelsWide, _pixelsHigh);
    return false;
  }
  PixelFormat own = image->hasAlpha() ? PixelFormat::RGBA8888 : PixelFormat::RGB888;
  if (own == _pixelFormat) return upload(image->getData(), true, 0, 0, _pixelsWide, _pixelsHigh);
  auto pixels = convert(image->getData(), static_cast<size_t>(_pixelsWide) * _pixelsHigh, image->hasAlpha(),
                        _pixelFormat);
  return upload(pixels.data(), true, 0, 0, _pixelsWide, _pixelsHigh);
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
  // The far edge may touch the border: in a texture 64 wide, offset 48 with width 16 is accepted
  // and width 17 is not. The caller guarantees that data holds width x height tightly packed
  // pixels.
  if (!data || !_name || offsetX < 0 || offsetY < 0 || width <= 0 || height <= 0 || offsetX + width > _pixelsWide ||
      offsetY + height > _pixelsHigh) {
    log(LogPriority::Error, "engine", "Texture2D: update rectangle (%d, %d, %d, %d) outside %d x %d", offsetX,
        offsetY, width, height, _pixelsWide, _pixelsHigh);
    return false;
  }
  return upload(data, true, offsetX, offsetY, width, height);
}

void Texture2D::setTexParameters(const TexParams& requested) {
  TexParams p = requested;
  bool pot = isPowerOfTwo(_pixelsWide) && isPowerOfTwo(_pixelsHigh);
  if (!pot && !GLStateCache::supportsNPOT()) {
    if (p.wrapS != GL_CLAMP_TO_EDGE || p.wrapT != GL_CLAMP_TO_EDGE) {
      log(LogPriority::Warn, "engine",
          "Texture2D: %d x %d is not a power of two, repeat wrapping falls back to clamping", _pixelsWide,
          _pixelsHigh);
      p.wrapS = p.wrapT = GL_CLAMP_TO_EDGE;
    }
  }
  // GL treats a texture without its mipmap levels as incomplete under such a filter. The fallback
  // keeps the filtering within a level: the nearest kinds become GL_NEAREST, the linear kinds
  // GL_LINEAR.
  if (isMipmapFilter(p.minFilter) && (!_hasMipmaps || (!pot && !GLStateCache::supportsNPOT()))) {
    p.minFilter = (p.minFilter == GL_NEAREST_MIPMAP_NEAREST || p.minFilter == GL_NEAREST_MIPMAP_LINEAR) ? GL_NEAREST
                                                                                                        : GL_LINEAR;
  }
  // The adjusted values are stored, not the requested ones, so a wrap mode that fell back to
  // clamping stays clamped in later calls.
  _params = p;
  // Before there is a GL texture the settings are only remembered; initWithData applies them.
  if (!_name) return;
  GLStateCache::bindTexture2D(_name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(p.minFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(p.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(p.wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(p.wrapT));
}

void Texture2D::setAntiAliasTexParameters() {
  TexParams p = _params;
  // Chosen from the mipmaps present now, so call this again after generateMipmap() to make use of
  // them.
  p.minFilter = _hasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
  p.magFilter = GL_LINEAR;
  setTexParameters(p);
}

void Texture2D::setAliasTexParameters() {
  TexParams p = _params;
  p.minFilter = _hasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
  p.magFilter = GL_NEAREST;
  setTexParameters(p);
}

void Texture2D::generateMipmap() {
  if (!_name) return;
  bool pot = isPowerOfTwo(_pixelsWide) && isPowerOfTwo(_pixelsHigh);
  if (!pot && !GLStateCache::supportsNPOT()) {
    log(LogPriority::Warn, "engine", "Texture2D: no mipmaps for %d x %d (not a power of two)", _pixelsWide,
        _pixelsHigh);
    return;
  }
  GLStateCache::bindTexture2D(_name);
  // Builds the smaller levels from the base level. The current min filter is left as it is.
  glGenerateMipmap(GL_TEXTURE_2D);
  _hasMipmaps = true;
}

int Texture2D::getBitsPerPixel() const { return bytesPerPixel(_pixelFormat) * 8; }

GLProgram* Texture2D::getGLProgram() const {
  // An A8 texture samples as black with alpha, so its colour has to come from elsewhere than the
  // texture.
  return GLProgramCache::getInstance()->getGLProgram(_pixelFormat == PixelFormat::A8
                                                         ? GLProgram::SHADER_NAME_POSITION_TEXTURE_A8_COLOR
                                                         : GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
}

std::string Texture2D::getDescription() const {
  return formatString("<Texture2D | Name = %u | Dimensions = %d x %d>", _name, _pixelsWide, _pixelsHigh);
}

}  // namespace engine
