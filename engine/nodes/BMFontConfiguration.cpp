/*
 * Reads the text form of a bitmap font into lookup tables for glyphs, kerning and page files.
 * create() finds and loads the file, createWithString() owns the object until parse() succeeds,
 * and parse() goes line by line, with splitLine() cutting each into a tag and pairs and readInt()
 * turning values into numbers. Checks that need the whole file, on the common line and the pages,
 * run after the last line. A failed parse discards the half-filled object, so callers see a
 * complete font or null.
 */
#include "engine/nodes/BMFontConfiguration.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
using Pairs = std::map<std::string, std::string>;

// "tag key=value key="quoted value" ..." -> tag and pairs; false when a quote is not closed.
bool splitLine(const std::string& line, std::string* tag, Pairs* pairs) {
  size_t i = 0, n = line.size();
  auto skipSpace = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  // For `page id=0 file="a b.png"` the tag is "page" and the pairs are id to 0 and file to a
  // b.png, since blanks inside quotes do not end a value.
  skipSpace();
  size_t start = i;
  while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
  *tag = line.substr(start, i - start);
  while (true) {
    skipSpace();
    if (i >= n) return true;
    size_t keyStart = i;
    while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
    // A key with no "=" after it is stored with an empty value, which readInt() later refuses as
    // malformed.
    std::string key = line.substr(keyStart, i - keyStart);
    std::string value;
    if (i < n && line[i] == '=') {
      ++i;
      if (i < n && line[i] == '"') {
        size_t close = line.find('"', i + 1);
        if (close == std::string::npos) return false;
        value = line.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        size_t vs = i;
        while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        value = line.substr(vs, i - vs);
      }
    }
    (*pairs)[key] = value;
  }
}

// Reads an integer key; a missing key gives `fallback`, a malformed one false.
bool readInt(const Pairs& p, const char* key, long* out, long fallback) {
  auto it = p.find(key);
  if (it == p.end()) {
    *out = fallback;
    return true;
  }
  const char* s = it->second.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but does not reset it on success, so an older error would
  // otherwise be taken for this one.
  errno = 0;
  long v = std::strtol(s, &end, 10);
  // Refuses a value with no digits, one with trailing characters such as "12px", and one that does
  // not fit a long.
  if (end == s || *end != '\0' || errno != 0) return false;
  *out = v;
  return true;
}

std::string folderOf(const std::string& path) {
  // The slash is kept so a file name can be appended directly: "fonts/a.fnt" gives "fonts/", and a
  // bare name gives an empty folder.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

BMFontConfiguration* BMFontConfiguration::create(const std::string& fntFile) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(fntFile);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "BMFontConfiguration: font file not found: %s", fntFile.c_str());
    return nullptr;
  }
  return createWithString(FileUtils::getInstance()->getStringFromFile(full), full);
}

BMFontConfiguration* BMFontConfiguration::createWithString(const std::string& text, const std::string& fntFullPath) {
  auto* c = new BMFontConfiguration();
  if (!c->parse(text, fntFullPath)) {
    // Deleted directly because it has not been given to the autorelease pool yet.
    delete c;
    return nullptr;
  }
  c->autorelease();
  return c;
}

bool BMFontConfiguration::parse(const std::string& text, const std::string& fullPath) {
  _path = fullPath;
  const char* name = fullPath.c_str();
  if (text.compare(0, 3, "BMF") == 0) {
    log(LogPriority::Error, "engine", "BMFontConfiguration: %s is a binary font; only the text form is read", name);
    return false;
  }
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  start = text.find_first_not_of(" \t\r\n", start);
  if (start != std::string::npos && text[start] == '<') {
    log(LogPriority::Error, "engine", "BMFontConfiguration: %s is an XML font; only the text form is read", name);
    return false;
  }
  std::istringstream in(text);
  std::string line, tag;
  bool haveCommon = false;
  int lineNo = 0;
  // Sorted by id, so page lines may come in any order in the file.
  std::map<long, std::string> pages;
  // Chars are checked against the pages only at the end, because a char line may come before its
  // page line. The line number is kept for the log.
  std::vector<std::pair<int, long>> charPages;  // line number, page
  while (std::getline(in, line)) {
    ++lineNo;
    Pairs p;
    if (!splitLine(line, &tag, &p)) {
      log(LogPriority::Error, "engine", "BMFontConfiguration: %s line %d: unclosed quote", name, lineNo);
      return false;
    }
    bool ok = true;
    // Lines with a tag not handled in this chain, and blank lines, are passed over without an
    // error.
    if (tag == "info") {
      long size = 0;
      ok = readInt(p, "size", &size, 0);
      _fontSize = static_cast<float>(size < 0 ? -size : size);  // negative sizes mean "match char height"
      _face = p.count("face") ? p["face"] : "";
    } else if (tag == "common") {
      long lh = 0, base = 0;
      long alpha, red, green, blue;
      // The chain stops at the first malformed number and leaves the later variables unset, so the
      // channels are read only when ok is true.
      ok = readInt(p, "lineHeight", &lh, 0) && readInt(p, "base", &base, 0) && readInt(p, "alphaChnl", &alpha, -1) &&
           readInt(p, "redChnl", &red, -1) && readInt(p, "greenChnl", &green, -1) &&
           readInt(p, "blueChnl", &blue, -1);
      // Values outside 0 to 4 count as not stated.
      auto use = [](long v) { return v >= 0 && v <= 4 ? static_cast<int>(v) : -1; };
      if (ok) _channels = Channels{use(alpha), use(red), use(green), use(blue)};
      // A missing lineHeight falls back to 0 and is therefore refused here too.
      if (ok && lh <= 0) {
        log(LogPriority::Error, "engine", "BMFontConfiguration: %s: line height %ld is not positive", name, lh);
        return false;
      }
      _lineHeight = static_cast<float>(lh);
      _base = static_cast<float>(base);
      haveCommon = ok;
    } else if (tag == "page") {
      long id = 0;
      // The fallback of -1 makes a page line without an id fail the range test.
      ok = readInt(p, "id", &id, -1) && id >= 0 && p.count("file") && !p["file"].empty();
      if (ok) pages[id] = folderOf(fullPath) + p["file"];
    } else if (tag == "char") {
      long id, x, y, w, h, xo, yo, xa, page;
      // Only the id is required; other missing numbers count as 0. The range tests stand last so
      // that they run only once every number has been read.
      ok = p.count("id") && readInt(p, "id", &id, 0) && readInt(p, "x", &x, 0) && readInt(p, "y", &y, 0) &&
           readInt(p, "width", &w, 0) && readInt(p, "height", &h, 0) && readInt(p, "xoffset", &xo, 0) &&
           readInt(p, "yoffset", &yo, 0) && readInt(p, "xadvance", &xa, 0) && readInt(p, "page", &page, 0) &&
           id >= 0 && id <= 0x10FFFF && w >= 0 && h >= 0 && x >= 0 && y >= 0;
      if (ok) {
        CharDef d;
        d.rect = Rect(float(x), float(y), float(w), float(h));
        d.xOffset = float(xo);
        d.yOffset = float(yo);
        d.xAdvance = float(xa);
        d.page = static_cast<int>(page);
        // A later line with the same id replaces the earlier glyph.
        _chars[static_cast<char32_t>(id)] = d;
        charPages.emplace_back(lineNo, page);
      }
    } else if (tag == "kerning") {
      long a, b, amount;
      ok = p.count("first") && p.count("second") && readInt(p, "first", &a, 0) && readInt(p, "second", &b, 0) &&
           readInt(p, "amount", &amount, 0);
      // Packs the pair into one key with the left character in the upper 32 bits: 65 and 86 give
      // 0x4100000056. getKerning() must build its key the same way. The casts to 32 bits keep a
      // negative value from spilling into the other half.
      if (ok) _kerning[(uint64_t(uint32_t(a)) << 32) | uint32_t(b)] = float(amount);
    }
    if (!ok) {
      log(LogPriority::Error, "engine", "BMFontConfiguration: %s line %d: malformed \"%s\" line", name, lineNo,
          tag.c_str());
      return false;
    }
  }
  if (!haveCommon) {
    log(LogPriority::Error, "engine", "BMFontConfiguration: %s has no \"common\" line", name);
    return false;
  }
  // Page ids must run 0, 1, 2 ... so that a char's page is an index.
  long expect = 0;
  for (auto& [id, file] : pages) {
    // The map yields ids in ascending order, so ids 0 and 2 fail at 2, where 1 was expected, and a
    // font starting at 1 fails at once.
    if (id != expect++) {
      log(LogPriority::Error, "engine", "BMFontConfiguration: %s: page ids are not consecutive", name);
      return false;
    }
    _pages.push_back(file);
  }
  if (_pages.empty()) {
    log(LogPriority::Error, "engine", "BMFontConfiguration: %s names no page picture", name);
    return false;
  }
  for (auto& [ln, page] : charPages) {
    if (page < 0 || page >= static_cast<long>(_pages.size())) {
      log(LogPriority::Error, "engine", "BMFontConfiguration: %s line %d: char on missing page %ld", name, ln, page);
      return false;
    }
  }
  return true;
}

const BMFontConfiguration::CharDef* BMFontConfiguration::getCharacter(char32_t c) const {
  auto it = _chars.find(c);
  // The pointer refers into the table, which is filled only while parsing, so it holds for as long
  // as the font object lives.
  return it == _chars.end() ? nullptr : &it->second;
}

float BMFontConfiguration::getKerning(char32_t left, char32_t right) const {
  if (_kerning.empty()) return 0;
  auto it = _kerning.find((uint64_t(uint32_t(left)) << 32) | uint32_t(right));
  return it == _kerning.end() ? 0 : it->second;
}

}  // namespace engine
