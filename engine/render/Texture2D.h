#pragma once
// A GL texture with its pixel format, size and premultiplied-alpha flag. Created with `new`
// (count 1, owned by the creator) or through the TextureCache. Main thread only, GL context current.
#include <cstddef>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Image;
class GLProgram;

class Texture2D : public Ref {
 public:
  enum class PixelFormat { AUTO, RGBA8888, RGB888, RGBA4444, A8, NONE };

  // GL enums for filters and wrap modes.
  struct TexParams {
    unsigned minFilter;
    unsigned magFilter;
    unsigned wrapS;
    unsigned wrapT;
  };

  Texture2D() = default;
  ~Texture2D() override;

  // Uploads `data` (already in `format`, rows from the top; null = zeroed pixels).
  // False with a log line for sizes beyond the GL limit or a format of AUTO/NONE.
  bool initWithData(const void* data, size_t dataLength, PixelFormat format, int pixelsWide, int pixelsHigh,
                    const Size& contentSize);
  // The image's own format (RGBA8888 or RGB888), or converted to `format`.
  bool initWithImage(Image* image);
  bool initWithImage(Image* image, PixelFormat format);
  // Replaces every pixel from an image of the same size (converted to this texture's format).
  // False with a log line on a size mismatch.
  bool updateWithImage(Image* image);
  // Replaces a sub-rectangle (x, y from the first row) with data in this texture's format.
  bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

  // Repeat wrapping on a texture whose sides are not powers of two falls back to clamping (with a
  // log line) when the context cannot repeat such textures; mipmap filters without mipmaps fall
  // back to linear.
  void setTexParameters(const TexParams& params);
  void setAntiAliasTexParameters();  // linear filtering
  void setAliasTexParameters();      // nearest filtering
  void generateMipmap();
  bool hasMipmaps() const { return _hasMipmaps; }

  unsigned getName() const { return _name; }
  int getPixelsWide() const { return _pixelsWide; }
  int getPixelsHigh() const { return _pixelsHigh; }
  // Size in points (equal to pixels: the engine draws at one pixel per point in textures).
  const Size& getContentSize() const { return _contentSize; }
  Size getContentSizeInPixels() const { return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)); }
  PixelFormat getPixelFormat() const { return _pixelFormat; }
  int getBitsPerPixel() const;
  bool hasPremultipliedAlpha() const { return _premultiplied; }
  void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }
  // The built-in program that suits the format (A8 textures need an alpha-only one). Borrowed.
  GLProgram* getGLProgram() const;
  std::string getDescription() const;

  // Format used by initWithImage(image) when set to something other than AUTO (default AUTO).
  static void setDefaultAlphaPixelFormat(PixelFormat format);
  static PixelFormat getDefaultAlphaPixelFormat();

 private:
  bool upload(const void* data, bool update, int x, int y, int w, int h);

  unsigned _name = 0;
  int _pixelsWide = 0, _pixelsHigh = 0;
  Size _contentSize;
  PixelFormat _pixelFormat = PixelFormat::NONE;
  bool _premultiplied = false;
  bool _hasMipmaps = false;
  TexParams _params{0x2601, 0x2601, 0x812F, 0x812F};  // linear, clamp to edge
};

}  // namespace engine
