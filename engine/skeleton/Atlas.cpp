/*
 * Parses atlas text into pages and regions in one pass, then optionally ties the pages to
 * textures. The file and text entry points all lead to the same parser; those given a loader go on
 * to bind textures, or only check that the images exist when off the main thread. Binding replaces
 * a page's size by that of the loaded texture, so UVs are computed once while parsing and again at
 * the bind. Pages and regions are held by unique_ptr, which keeps the raw pointers to them steady
 * while the vectors grow.
 */
#include "engine/skeleton/Atlas.h"

#include <charconv>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLHeaders.h"

namespace engine::skeleton {
namespace {

// Also strips '\r', so text with CRLF line ends reads the same. The result is a view into the
// caller's characters, empty when the line is all blanks.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// Comma-separated values of one "key: value" line.
std::vector<std::string_view> splitValues(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t comma = s.find(',', start);
    // The piece is pushed before the end test, so the result is never empty: "" gives one empty
    // value and "1,,2" gives three. The parser relies on this when it reads values[0] without a
    // size check.
    out.push_back(trim(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

// C-locale number; finite only.
bool parseFloat(std::string_view s, float& out) {
  // from_chars does not accept a leading plus sign.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  float v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12px" fails. On failure `out` keeps its old value.
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Reads through parseFloat, so a fraction is accepted and cut toward zero: "12.7" gives 12. The
// range test must precede the cast, because converting a float that does not fit an int is
// undefined.
bool parseInt(std::string_view s, int& out) {
  float f = 0;
  if (!parseFloat(s, f) || f < -1e9f || f > 1e9f) return false;
  out = static_cast<int>(f);
  return true;
}

// Unknown text counts as Linear instead of failing the parse.
AtlasPage::Filter parseFilter(std::string_view s) {
  using F = AtlasPage::Filter;
  if (s == "Nearest") return F::Nearest;
  if (s == "MipMap") return F::MipMap;
  if (s == "MipMapNearestNearest") return F::MipMapNearestNearest;
  if (s == "MipMapLinearNearest") return F::MipMapLinearNearest;
  if (s == "MipMapNearestLinear") return F::MipMapNearestLinear;
  if (s == "MipMapLinearLinear") return F::MipMapLinearLinear;
  return F::Linear;
}

std::string joinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

}  // namespace

Atlas::~Atlas() = default;

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& folder, std::string* error) {
  std::unique_ptr<Atlas> atlas(new Atlas());
  // Returning null also destroys the partly built atlas, which is still owned by the local
  // pointer.
  auto fail = [&](size_t line, const std::string& why) -> std::unique_ptr<Atlas> {
    if (error) *error = "atlas line " + std::to_string(line) + ": " + why;
    return nullptr;
  };

  AtlasPage* page = nullptr;
  AtlasRegion* region = nullptr;
  bool expectPage = true;   // at the start and after a blank line
  bool inPageHeader = false;
  bool regionHasOrig = false;
  // Closes the open region, if there is one. It must run while `page` is still that region's page,
  // because the UVs are derived from the page's size; hence the calls before a new page or region
  // is begun. Without an "orig" or "offsets" line the packed size doubles as the original size.
  auto finishRegion = [&]() {
    if (!region) return;
    if (!regionHasOrig) {
      region->originalWidth = region->width;
      region->originalHeight = region->height;
    }
    region->updateUVs(page->width, page->height);
    region = nullptr;
  };

  size_t lineNumber = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    // Without a further newline `pos` goes one past the size, which ends the loop. Since the loop
    // test is <=, empty text still yields one blank line, and then fails with "no page".
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNumber;
    std::string_view line = trim(raw);
    if (line.empty()) {
      finishRegion();
      expectPage = true;
      continue;
    }
    if (expectPage) {
      finishRegion();
      auto p = std::make_unique<AtlasPage>();
      p->name = std::string(line);
      p->path = joinPath(folder, line);
      p->atlas = atlas.get();
      page = p.get();
      atlas->_pages.push_back(std::move(p));
      expectPage = false;
      inPageHeader = true;
      continue;
    }
    size_t colon = line.find(':');
    std::string_view key = colon == std::string_view::npos ? std::string_view() : trim(line.substr(0, colon));
    std::vector<std::string_view> values;
    if (colon != std::string_view::npos) values = splitValues(line.substr(colon + 1));

    if (inPageHeader && colon != std::string_view::npos) {
      bool known = true;
      if (key == "size") {
        if (values.size() < 2 || !parseFloat(values[0], page->width) || !parseFloat(values[1], page->height))
          return fail(lineNumber, "bad page size");
      } else if (key == "format") {
        page->format = std::string(values[0]);
      } else if (key == "filter") {
        page->minFilter = parseFilter(values[0]);
        // A single filter value serves for both shrinking and enlarging.
        page->magFilter = values.size() > 1 ? parseFilter(values[1]) : page->minFilter;
      } else if (key == "repeat") {
        std::string_view r = values[0];
        // Any value other than "x", "y" or "xy" clamps both axes.
        page->wrapU = (r == "x" || r == "xy") ? AtlasPage::Wrap::Repeat : AtlasPage::Wrap::ClampToEdge;
        page->wrapV = (r == "y" || r == "xy") ? AtlasPage::Wrap::Repeat : AtlasPage::Wrap::ClampToEdge;
      } else if (key == "pma") {
        page->premultipliedAlpha = values[0] == "true";
      } else {
        known = false;
      }
      if (known) continue;
      // Not a page property: a region whose name holds a colon.
    }

    // A line without a colon names a region. One with a colon does so only while the page header
    // is open and no page property matched; after that the same line is read as a property of the
    // open region.
    if (colon == std::string_view::npos || (inPageHeader && region == nullptr)) {
      finishRegion();
      inPageHeader = false;
      auto r = std::make_unique<AtlasRegion>();
      r->name = std::string(line);
      r->page = page;
      region = r.get();
      regionHasOrig = false;
      atlas->_regions.push_back(std::move(r));
      continue;
    }

    // A region property.
    auto need = [&](size_t n) { return values.size() >= n; };
    // `region` is set from here on: the header flag is cleared only where a region is opened, and
    // a blank line that closes the region makes the next line a page.
    bool ok = true;
    if (key == "rotate") {
      std::string_view r = values[0];
      if (r == "true") {
        region->degrees = 90;
      } else if (r == "false") {
        region->degrees = 0;
      } else {
        int d = 0;
        ok = parseInt(r, d);
        // Brings the angle into 0 to 359, negative ones included: -90 becomes 270 and 450 becomes
        // 90.
        d = ((d % 360) + 360) % 360;
        if (ok && d % 90 != 0) return fail(lineNumber, "rotation must be a multiple of 90");
        region->degrees = d;
      }
    } else if (key == "xy") {
      ok = need(2) && parseFloat(values[0], region->x) && parseFloat(values[1], region->y);
    } else if (key == "size") {
      ok = need(2) && parseFloat(values[0], region->width) && parseFloat(values[1], region->height);
    } else if (key == "bounds") {
      ok = need(4) && parseFloat(values[0], region->x) && parseFloat(values[1], region->y) &&
           parseFloat(values[2], region->width) && parseFloat(values[3], region->height);
    } else if (key == "orig") {
      ok = need(2) && parseFloat(values[0], region->originalWidth) && parseFloat(values[1], region->originalHeight);
      regionHasOrig = true;
    } else if (key == "offset") {
      ok = need(2) && parseFloat(values[0], region->offsetX) && parseFloat(values[1], region->offsetY);
    } else if (key == "offsets") {
      ok = need(4) && parseFloat(values[0], region->offsetX) && parseFloat(values[1], region->offsetY) &&
           parseFloat(values[2], region->originalWidth) && parseFloat(values[3], region->originalHeight);
      regionHasOrig = true;
    } else if (key == "split" || key == "pad") {
      int* dst = key == "split" ? region->splits : region->pads;
      ok = need(4);
      // values[i] is read only once four values are known to be there; the first bad one stops the
      // loop and fails the parse.
      for (int i = 0; ok && i < 4; ++i) ok = parseInt(values[i], dst[i]);
      (key == "split" ? region->hasSplits : region->hasPads) = true;
    } else if (key == "index") {
      ok = parseInt(values[0], region->index);
    }
    // Other keys are properties this runtime does not use.
    if (!ok) return fail(lineNumber, "bad value for \"" + std::string(key) + "\"");
  }
  // The text may end without a blank line, which leaves the last region open and without UVs.
  finishRegion();
  if (atlas->_pages.empty()) return fail(lineNumber, "no page");
  return atlas;
}

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& folder,
                                             std::shared_ptr<AtlasTextureLoader> loader, std::string* error) {
  auto atlas = createFromText(text, folder, error);
  if (!atlas || !loader) return atlas;
  atlas->_loader = std::move(loader);
  // Off the main thread the existence check leaves `textureTried` false, so
  // AtlasPage::getTexture() can still bind the page later. In either case one missing image
  // discards the whole atlas.
  bool main = isMainThread();
  for (auto& page : atlas->_pages) {
    if (main) {
      if (!atlas->bindTexture(*page, error)) return nullptr;
    } else if (!atlas->_loader->exists(*page)) {
      if (error) *error = "atlas page image not found: " + page->path;
      return nullptr;
    }
  }
  return atlas;
}

namespace {

bool readAtlasFile(const std::string& path, std::string& text, std::string& folder, std::string* error) {
  FileUtils* files = FileUtils::getInstance();
  if (path.empty() || !files->isFileExist(path)) {
    if (error) *error = "cannot read atlas file " + path;
    return false;
  }
  text = files->getStringFromFile(path);
  size_t slash = path.find_last_of('/');
  // "ui/hero.atlas" gives the folder "ui"; a path without a slash gives an empty folder, and
  // joinPath then uses the bare page name.
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  return true;
}

}  // namespace

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& path, std::string* error) {
  std::string text, folder;
  if (!readAtlasFile(path, text, folder, error)) return nullptr;
  return createFromText(text, folder, error);
}

std::unique_ptr<Atlas> Atlas::createFromFile(const std::string& path, std::shared_ptr<AtlasTextureLoader> loader,
                                             std::string* error) {
  std::string text, folder;
  if (!readAtlasFile(path, text, folder, error)) return nullptr;
  return createFromText(text, folder, std::move(loader), error);
}

// Compares names one by one in reading order, so a lookup costs time in proportion to the number
// of regions.
AtlasRegion* Atlas::findRegion(std::string_view name) const {
  for (auto& r : _regions)
    if (r->name == name) return r.get();
  return nullptr;
}

namespace {

// MipMap and MipMapLinearLinear give the same GL filter. The return after the switch covers a
// value outside the enum.
unsigned glFilter(AtlasPage::Filter f) {
  switch (f) {
    case AtlasPage::Filter::Nearest: return GL_NEAREST;
    case AtlasPage::Filter::Linear: return GL_LINEAR;
    case AtlasPage::Filter::MipMap: return GL_LINEAR_MIPMAP_LINEAR;
    case AtlasPage::Filter::MipMapNearestNearest: return GL_NEAREST_MIPMAP_NEAREST;
    case AtlasPage::Filter::MipMapLinearNearest: return GL_LINEAR_MIPMAP_NEAREST;
    case AtlasPage::Filter::MipMapNearestLinear: return GL_NEAREST_MIPMAP_LINEAR;
    case AtlasPage::Filter::MipMapLinearLinear: return GL_LINEAR_MIPMAP_LINEAR;
  }
  return GL_LINEAR;
}

bool isMipMap(AtlasPage::Filter f) { return f != AtlasPage::Filter::Nearest && f != AtlasPage::Filter::Linear; }

}  // namespace

bool Atlas::bindTexture(AtlasPage& page, std::string* error) {
  // Set before loading, so that a failed load counts as the attempt and getTexture() does not load
  // and log again at each call.
  page.textureTried = true;
  Texture2D* texture = _loader ? _loader->load(page) : nullptr;
  if (!texture) {
    if (error) *error = "atlas page image not found: " + page.path;
    return false;
  }
  page.texture = texture;
  bool defaults = page.minFilter == AtlasPage::Filter::Linear && page.magFilter == AtlasPage::Filter::Linear &&
                  page.wrapU == AtlasPage::Wrap::ClampToEdge && page.wrapV == AtlasPage::Wrap::ClampToEdge;
  // A shared texture keeps the engine's defaults unless the atlas asks for something else.
  if (!defaults) {
    // GL treats a texture without its mip levels as incomplete under a mipmapping filter, so the
    // levels must exist before the filter is set.
    if (isMipMap(page.minFilter) && !texture->hasMipmaps()) texture->generateMipmap();
    auto wrap = [](AtlasPage::Wrap w) { return w == AtlasPage::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; };
    // GL takes only GL_NEAREST or GL_LINEAR for enlarging, so a mipmapping magFilter becomes
    // GL_LINEAR.
    texture->setTexParameters({glFilter(page.minFilter), static_cast<unsigned>(page.magFilter == AtlasPage::Filter::Nearest ? GL_NEAREST : GL_LINEAR),
                               static_cast<unsigned>(wrap(page.wrapU)), static_cast<unsigned>(wrap(page.wrapV))});
  }
  // Coordinates follow the texture actually loaded.
  setPageSize(page, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
  return true;
}

// A page keeps no list of its regions, so all regions of the atlas are scanned and matched by page
// address.
void Atlas::setPageSize(AtlasPage& page, float width, float height) {
  page.width = width;
  page.height = height;
  for (auto& r : _regions)
    if (r->page == &page) r->updateUVs(width, height);
}

}  // namespace engine::skeleton
