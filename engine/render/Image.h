#pragma once
// A decoded picture: 8 bits per channel, RGBA or RGB, rows from the top. PNG (libpng) and JPEG
// (libjpeg-turbo) in, PNG and JPEG out. PNGs with alpha are premultiplied while loading unless
// the process-wide switch says otherwise. Bad input gives false and one log line.
// An Image is used by one thread at a time (decoding on a worker, then handed over).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Image : public Ref {
 public:
  enum class Format { PNG, JPG, RAW_DATA, UNKNOWN };

  Image() = default;

  // Resolves `path` through the search paths and decodes it.
  bool initWithImageFile(const std::string& path);
  // Decodes PNG or JPEG bytes (told apart by their signature).
  bool initWithImageData(const unsigned char* data, size_t length);
  // The same with an explicit premultiply choice for PNGs (worker threads pass the switch's
  // value as it was when the load was asked for) and the path the bytes came from.
  bool initWithImageData(const unsigned char* data, size_t length, bool premultiplyPNG,
                         const std::string& sourcePath);
  // Copies width x height pixels of 8-bit RGBA (length = w*h*4) or RGB (length = w*h*3), rows from the top.
  bool initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent,
                       bool preMultiplied = false);

  unsigned char* getData() { return _data.data(); }
  const unsigned char* getData() const { return _data.data(); }
  size_t getDataLen() const { return _data.size(); }
  int getWidth() const { return _width; }
  int getHeight() const { return _height; }
  bool hasAlpha() const { return _hasAlpha; }
  // 32 for RGBA, 24 for RGB.
  int getBitPerPixel() const { return _hasAlpha ? 32 : 24; }
  bool hasPremultipliedAlpha() const { return _premultiplied; }
  // True when the file held gray levels only (a grayscale PNG without transparency, a grayscale
  // JPEG); the pixels are then RGB with three equal channels.
  bool isGrayscale() const { return _grayscale; }
  Format getFileType() const { return _fileType; }
  // The full path the image was read from, when it came from a file.
  const std::string& getFilePath() const { return _filePath; }

  // Writes PNG or JPEG as the extension says (".png", ".jpg", ".jpeg", any case). With
  // `isToRGB` the alpha channel is dropped; JPEG never has one. False with a log line when the
  // extension is unknown or the file cannot be written.
  bool saveToFile(const std::string& filename, bool isToRGB = true) const;

  // The process-wide switch: when off, PNGs keep straight (not premultiplied) colours.
  static void setPNGPremultipliedAlphaEnabled(bool enabled);
  static bool isPNGPremultipliedAlphaEnabled();

 private:
  bool decodePNG(const unsigned char* data, size_t length, bool premultiply);
  bool decodeJPEG(const unsigned char* data, size_t length);
  bool savePNG(const std::string& path, bool toRGB) const;
  bool saveJPEG(const std::string& path) const;
  void reset();
  const char* displayName() const { return _filePath.empty() ? "(memory)" : _filePath.c_str(); }

  std::vector<unsigned char> _data;
  int _width = 0, _height = 0;
  bool _hasAlpha = false;
  bool _premultiplied = false;
  bool _grayscale = false;
  Format _fileType = Format::UNKNOWN;
  std::string _filePath;
};

}  // namespace engine
