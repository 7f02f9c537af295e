#pragma once
// ZKGraphics: pixel functions on engine images (8 bits per channel, rows from the top,
// y counting rows from the first row of the data). RGBA and RGB images are both handled:
// an RGB pixel reads with alpha 255 and writes only its three bytes. Every access is
// range-checked: a pixel outside the image (or a null image) reads as (0, 0, 0, 0),
// is not written, and logs one line. The images are borrowed; nothing is kept between
// calls. Main thread (or any one thread per image).
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Image;
}

class ZKGraphics {
 public:
  ZKGraphics() = delete;

  // The colour of pixel (x, y); (0, 0, 0, 0) outside the image.
  static engine::Color4B getImagePointColor(const engine::Image* image, int x, int y);
  // The same into `color`; false (and `color` set to (0, 0, 0, 0)) outside the image.
  static bool getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B& color);
  static bool getPointColor(const engine::Image* image, int x, int y, engine::Color4B& color);
  // Writes the pixel (three bytes for RGB); false, writing nothing, outside the image.
  static bool setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);
  static bool setPointColor(engine::Image* image, int x, int y, const engine::Color4B& color);

  // True when some colour of `list` lies within `tolerance` of `color`:
  // |dr| + |dg| + |db| + |da| <= tolerance.
  static bool ccc4BEqual(const engine::Color4B& color, const std::vector<engine::Color4B>& list, int tolerance);

  // Premultiplies in place: r, g, b become value * alpha / 255 (fraction dropped). RGB: nothing.
  static void blendAlpha(engine::Image* image);
  // Straightens in place: value * 255 / alpha (fraction dropped, at most 255); alpha 0 pixels
  // and RGB images are left as they are.
  static void unblendAlpha(engine::Image* image);

  // Scan-line flood fill from `point` (clamped into the image) with `fill`, stopping at pixels
  // within `tolerance` of a boundary colour. The first and last columns are never painted; the
  // first and last rows only when the start point lies on one of them.
  static void fillColor(engine::Image* image, const engine::Vec2& point, const engine::Color4B& fill,
                        const std::vector<engine::Color4B>& boundaries, int tolerance);
  static void fillColor(engine::Image* image, const engine::Vec2& point, const engine::Color4B& fill,
                        const engine::Color4B& boundary, int tolerance);

  // Steps of the flood fill. fillLine paints row y from seed x leftwards (from x - 1) and
  // rightwards (from x), and gives the painted span's ends (left > right when nothing was
  // painted). searchNewSeed pushes the seeds of the open runs of row y within [left, right].
  struct Seed {
    int x, y;
  };
  static void fillLine(engine::Image* image, int x, int y, const engine::Color4B& fill,
                       const std::vector<engine::Color4B>& boundaries, int tolerance, int& left, int& right);
  static void searchNewSeed(const engine::Image* image, int left, int right, int y, const engine::Color4B& fill,
                            const std::vector<engine::Color4B>& boundaries, int tolerance, std::vector<Seed>& stack);
};
