// Writes the small pictures the render tests read. Independent of the engine on purpose:
//   g++ -std=c++20 make_fixtures.cpp -lpng -ljpeg -o /tmp/make_fixtures && /tmp/make_fixtures .
#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
using Px = std::vector<unsigned char>;

void writePng(const std::string& path, int w, int h, int colorType, const Px& data, const png_color* palette = nullptr,
              int paletteSize = 0, const png_byte* trns = nullptr, int trnsSize = 0) {
  FILE* f = std::fopen(path.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (palette) png_set_PLTE(png, info, palette, paletteSize);
  if (trns) png_set_tRNS(png, info, trns, trnsSize, nullptr);
  png_write_info(png, info);
  int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&data[size_t(y) * w * channels]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

void writeJpeg(const std::string& path, int w, int h, int components, const Px& data) {
  FILE* f = std::fopen(path.c_str(), "wb");
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, f);
  c.image_width = w;
  c.image_height = h;
  c.input_components = components;
  c.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&data[size_t(c.next_scanline) * w * components]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::fclose(f);
}

void put(Px& p, int w, int x, int y, std::initializer_list<int> c) {
  int i = 0;
  for (int v : c) p[(size_t(y) * w + x) * c.size() + i++] = static_cast<unsigned char>(v);
}

std::vector<unsigned char> readAll(const std::string& path) {
  std::vector<unsigned char> b;
  FILE* f = std::fopen(path.c_str(), "rb");
  int ch;
  while ((ch = std::fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(ch));
  std::fclose(f);
  return b;
}

void writeBytes(const std::string& path, const unsigned char* d, size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(d, 1, n, f);
  std::fclose(f);
}
}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  dir += "/";

  // quad.png 4x4: top-left red, top-right green, bottom-left blue, bottom-right white (2x2 each).
  Px quad(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      bool left = x < 2, top = y < 2;
      if (top && left) put(quad, 4, x, y, {255, 0, 0, 255});
      if (top && !left) put(quad, 4, x, y, {0, 255, 0, 255});
      if (!top && left) put(quad, 4, x, y, {0, 0, 255, 255});
      if (!top && !left) put(quad, 4, x, y, {255, 255, 255, 255});
    }
  writePng(dir + "quad.png", 4, 4, PNG_COLOR_TYPE_RGBA, quad);

  // alpha.png 2x1: a half-transparent orange pixel and a fully transparent white one.
  Px alpha = {200, 100, 50, 128, 255, 255, 255, 0};
  writePng(dir + "alpha.png", 2, 1, PNG_COLOR_TYPE_RGBA, alpha);

  // rgb.png 3x2 without alpha (odd row length).
  Px rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180};
  writePng(dir + "rgb.png", 3, 2, PNG_COLOR_TYPE_RGB, rgb);

  // gray.png 2x2 grey levels.
  Px gray = {0, 85, 170, 255};
  writePng(dir + "gray.png", 2, 2, PNG_COLOR_TYPE_GRAY, gray);

  // palette.png 2x1: index 0 opaque red, index 1 transparent.
  png_color pal[2] = {{255, 0, 0}, {0, 0, 255}};
  png_byte trns[2] = {255, 0};
  Px indices = {0, 1};
  writePng(dir + "palette.png", 2, 1, PNG_COLOR_TYPE_PALETTE, indices, pal, 2, trns, 2);

  // npot.png 3x3 opaque yellow.
  Px npot(3 * 3 * 4);
  for (int i = 0; i < 9; ++i) put(npot, 3, i % 3, i / 3, {255, 255, 0, 255});
  writePng(dir + "npot.png", 3, 3, PNG_COLOR_TYPE_RGBA, npot);

  // photo.jpg 16x16: left half red, right half blue.
  Px photo(16 * 16 * 3);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) put(photo, 16, x, y, x < 8 ? std::initializer_list<int>{255, 0, 0} : std::initializer_list<int>{0, 0, 255});
  writeJpeg(dir + "photo.jpg", 16, 16, 3, photo);

  // gray.jpg 8x8 mid grey.
  Px grayJpeg(8 * 8, 128);
  writeJpeg(dir + "gray.jpg", 8, 8, 1, grayJpeg);

  // atlas.png 8x8 with three frames (see atlas.plist): quad (0,0,4,4); "wide" 4x2 picture
  // stored turned a quarter clockwise at (4,0,2,4); a 2x2 yellow trimmed frame at (0,4).
  Px atlas(8 * 8 * 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 4; ++c) atlas[(size_t(y) * 8 + x) * 4 + c] = quad[(size_t(y) * 4 + x) * 4 + c];
  // wide picture, 4x2: top row red red green green, bottom row blue blue white white.
  int wide[2][4][4] = {{{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}},
                       {{0, 0, 255, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}}};
  // Turned clockwise: region pixel (rx, ry) shows picture pixel (x = ry, y = 1 - rx).
  for (int ry = 0; ry < 4; ++ry)
    for (int rx = 0; rx < 2; ++rx)
      for (int c = 0; c < 4; ++c) atlas[(size_t(ry) * 8 + 4 + rx) * 4 + c] = static_cast<unsigned char>(wide[1 - rx][ry][c]);
  for (int y = 4; y < 6; ++y)
    for (int x = 0; x < 2; ++x) put(atlas, 8, x, y, {255, 255, 0, 255});
  writePng(dir + "atlas.png", 8, 8, PNG_COLOR_TYPE_RGBA, atlas);

  // Damaged inputs.
  auto bytes = readAll(dir + "quad.png");
  writeBytes(dir + "truncated.png", bytes.data(), bytes.size() / 2);
  auto jpeg = readAll(dir + "photo.jpg");
  writeBytes(dir + "truncated.jpg", jpeg.data(), jpeg.size() / 3);
  const char text[] = "this is not a picture\n";
  writeBytes(dir + "notimage.png", reinterpret_cast<const unsigned char*>(text), sizeof text - 1);
  return 0;
}
