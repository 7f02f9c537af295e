/*
 * Reads, writes and converts pixels directly in an image's byte buffer, and flood fills regions
 * with an explicit stack of seeds. The entry points go through inside or hasPixels first, because
 * readPixel and writePixel index the buffer without a check. In a fill, fillColor pops a seed,
 * fillLine paints the horizontal span around it, and searchNewSeed scans the rows above and below
 * that span and pushes further seeds onto the same stack. The fill ends when the stack is empty or
 * its budget of seeds is used up.
 */
#include "framework/pixels/ZKGraphics.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

using engine::Color4B;
using engine::Image;

namespace {

int bytesPerPixel(const Image* image) { return image->hasAlpha() ? 4 : 3; }

// Whether the image's data really holds width x height pixels of its format.
bool hasPixels(const Image* image) {
  // Sizes of zero or less are refused before the casts below, where a negative int would turn into
  // a huge size_t.
  if (!image || image->getWidth() <= 0 || image->getHeight() <= 0) return false;
  // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, more than a 32-bit int can hold.
  size_t need = static_cast<size_t>(image->getWidth()) * static_cast<size_t>(image->getHeight()) *
                static_cast<size_t>(bytesPerPixel(image));
  return image->getDataLen() >= need;
}

bool inside(const Image* image, int x, int y, const char* operation) {
  // hasPixels comes first so that a null image stops the test before its width and height are
  // asked for.
  if (hasPixels(image) && x >= 0 && y >= 0 && x < image->getWidth() && y < image->getHeight()) return true;
  if (!image) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, "no image");
  } else {
    std::string message = engine::formatString("(%d, %d) outside the %d x %d image", x, y, image->getWidth(),
                                               image->getHeight());
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", operation, message.c_str());
  }
  return false;
}

// Unchecked: callers have tested the range.
Color4B readPixel(const Image* image, int x, int y) {
  int bpp = bytesPerPixel(image);
  // Rows are packed without padding: pixel (2, 1) of an RGB image 10 wide starts at byte (1 * 10 +
  // 2) * 3 = 36.
  const unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * bpp;
  return Color4B(p[0], p[1], p[2], bpp == 4 ? p[3] : 255);
}

void writePixel(Image* image, int x, int y, const Color4B& c) {
  int bpp = bytesPerPixel(image);
  unsigned char* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * bpp;
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  if (bpp == 4) p[3] = c.a;
}

// The fill colour as the image will hold it (an RGB pixel keeps alpha 255).
Color4B storedColor(const Image* image, Color4B c) {
  // This has to match what readPixel returns after writePixel. searchNewSeed compares with it to
  // recognise painted pixels, and on an RGB image a fill with alpha 128 would otherwise never be
  // recognised.
  if (!image->hasAlpha()) c.a = 255;
  return c;
}

bool isBoundary(const Color4B& c, const std::vector<Color4B>& boundaries, int tolerance) {
  return ZKGraphics::ccc4BEqual(c, boundaries, tolerance);
}

}  // namespace

Color4B ZKGraphics::getImagePointColor(const Image* image, int x, int y) {
  Color4B c;
  getImagePointColor(image, x, y, c);
  return c;
}

bool ZKGraphics::getImagePointColor(const Image* image, int x, int y, Color4B& color) {
  if (!inside(image, x, y, "getImagePointColor")) {
    color = Color4B(0, 0, 0, 0);
    return false;
  }
  color = readPixel(image, x, y);
  return true;
}

bool ZKGraphics::getPointColor(const Image* image, int x, int y, Color4B& color) {
  return getImagePointColor(image, x, y, color);
}

bool ZKGraphics::setImagePointColor(Image* image, int x, int y, const Color4B& color) {
  if (!inside(image, x, y, "setImagePointColor")) return false;
  writePixel(image, x, y, color);
  return true;
}

bool ZKGraphics::setPointColor(Image* image, int x, int y, const Color4B& color) {
  return setImagePointColor(image, x, y, color);
}

bool ZKGraphics::ccc4BEqual(const Color4B& color, const std::vector<Color4B>& list, int tolerance) {
  for (const Color4B& c : list) {
    // (10, 20, 30, 255) and (12, 20, 25, 255) are 2 + 0 + 5 + 0 = 7 apart, so they match at
    // tolerance 7 but not at 6. An empty list or a negative tolerance matches nothing.
    int d = std::abs(int(color.r) - int(c.r)) + std::abs(int(color.g) - int(c.g)) + std::abs(int(color.b) - int(c.b)) +
            std::abs(int(color.a) - int(c.a));
    if (d <= tolerance) return true;
  }
  return false;
}

void ZKGraphics::blendAlpha(Image* image) {
  if (!hasPixels(image) || !image->hasAlpha()) return;
  unsigned char* p = image->getData();
  size_t count = static_cast<size_t>(image->getWidth()) * image->getHeight();
  for (size_t i = 0; i < count; ++i, p += 4) {
    unsigned a = p[3];
    // A value of 200 at alpha 128 becomes 200 * 128 / 255 = 100. Calling this twice on one image
    // darkens it twice, as nothing marks the image as done.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(p[k] * a / 255);
  }
}

void ZKGraphics::unblendAlpha(Image* image) {
  if (!hasPixels(image) || !image->hasAlpha()) return;
  unsigned char* p = image->getData();
  size_t count = static_cast<size_t>(image->getWidth()) * image->getHeight();
  for (size_t i = 0; i < count; ++i, p += 4) {
    unsigned a = p[3];
    // Alpha 0 would divide by zero. For other pixels the way back is not exact: 100 at alpha 128
    // gives 100 * 255 / 128 = 199, not the 200 it may have started from.
    if (a == 0) continue;
    // A colour above its alpha was never premultiplied: keep it in range rather than wrap.
    for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(std::min(255u, p[k] * 255u / a));
  }
}

void ZKGraphics::fillColor(Image* image, const engine::Vec2& point, const Color4B& fill,
                           const Color4B& boundary, int tolerance) {
  fillColor(image, point, fill, std::vector<Color4B>{boundary}, tolerance);
}

void ZKGraphics::fillColor(Image* image, const engine::Vec2& point, const Color4B& fill,
                           const std::vector<Color4B>& boundaries, int tolerance) {
  if (!hasPixels(image)) {
    engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "fillColor", "no image");
    return;
  }
  const int w = image->getWidth(), h = image->getHeight();
  std::vector<Seed> stack;
  stack.push_back({std::clamp(static_cast<int>(point.x), 0, w - 1), std::clamp(static_cast<int>(point.y), 0, h - 1)});
  // Every useful seed paints at least one open pixel; the bound only stops a fill colour that
  // can never take hold from spinning for ever.
  size_t budget = static_cast<size_t>(w) * h * 4 + 16;
  while (!stack.empty()) {
    if (budget-- == 0) {
      engine::log(engine::LogPriority::Debug, "ZKUtils", "%s: %s", "fillColor", "stopped: the fill never ends");
      return;
    }
    Seed seed = stack.back();
    stack.pop_back();
    int left = 0, right = -1;
    fillLine(image, seed.x, seed.y, fill, boundaries, tolerance, left, right);
    // An empty span means that the seed had nothing to paint, so its neighbouring rows are not
    // searched either.
    if (left > right) continue;
    for (int row : {seed.y - 1, seed.y + 1}) {
      // This keeps the fill out of the outer rows and also drops rows -1 and h. With h = 10, a
      // seed on row 1 looks at row 2 but not at row 0.
      if (row <= 0 || row >= h - 1) continue;
      searchNewSeed(image, left, right, row, fill, boundaries, tolerance, stack);
    }
  }
}

void ZKGraphics::fillLine(Image* image, int x, int y, const Color4B& fill, const std::vector<Color4B>& boundaries,
                          int tolerance, int& left, int& right) {
  left = 0;
  right = -1;
  if (!hasPixels(image) || x < 0 || y < 0 || x >= image->getWidth() || y >= image->getHeight()) return;
  const int w = image->getWidth();
  // Start values that the first painted pixel replaces. With x = 5 and pixels 3 to 7 open, the
  // first loop paints 4 and 3, the second 5, 6 and 7, and the span is 3 to 7.
  int low = w, high = -1;
  // Leftwards from x - 1, never into column 0.
  for (int i = x - 1; i > 0; --i) {
    if (isBoundary(readPixel(image, i, y), boundaries, tolerance)) break;
    writePixel(image, i, y, fill);
    low = std::min(low, i);
    high = std::max(high, i);
  }
  // Rightwards from x, never into column 0 or the last column.
  for (int i = std::max(x, 1); i < w - 1; ++i) {
    if (isBoundary(readPixel(image, i, y), boundaries, tolerance)) break;
    writePixel(image, i, y, fill);
    low = std::min(low, i);
    high = std::max(high, i);
  }
  if (high < 0) return;
  left = low;
  right = high;
}

void ZKGraphics::searchNewSeed(const Image* image, int left, int right, int y, const Color4B& fill,
                               const std::vector<Color4B>& boundaries, int tolerance, std::vector<Seed>& stack) {
  if (!hasPixels(image) || y < 0 || y >= image->getHeight()) return;
  left = std::max(left, 0);
  right = std::min(right, image->getWidth() - 1);
  // Pixels that already hold the fill colour count as closed; otherwise two neighbouring spans
  // would keep seeding each other.
  const Color4B stored = storedColor(image, fill);
  bool inRun = false;
  int lastOpen = -1;
  // Each open run gives one seed. For a range of 3 to 9 with 3 to 5 and 8 to 9 open, pixel 6 ends
  // the first run and is pushed, and fillLine then paints 5, 4 and 3 from it.
  for (int i = left; i <= right; ++i) {
    Color4B c = readPixel(image, i, y);
    bool open = c != stored && !isBoundary(c, boundaries, tolerance);
    if (open) {
      inRun = true;
      lastOpen = i;
    } else if (inRun) {
      // A seed on the closed pixel paints its run leftwards from the pixel before it.
      stack.push_back({i, y});
      inRun = false;
    }
  }
  // A run that reaches the end of the range has no closed pixel after it, so its last open pixel
  // is the seed. fillLine paints from there in both directions and may go beyond the range.
  if (inRun) stack.push_back({lastOpen, y});
}
