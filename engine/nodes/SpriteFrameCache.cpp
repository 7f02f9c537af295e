/*
 * Reads atlas lists (property list dictionaries) in formats 0 to 3 and keeps their frames by name
 * for the whole program. Loading runs through readList(), a texture lookup and addFrames(), which
 * turns each entry into a SpriteFrame. Three maps are kept together: frames by name, aliases
 * pointing to real names, and the names each list brought in, keyed by the list's full path. The
 * cache holds one reference to each stored frame, and removal gives it back.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {
// Created on first use; after destroyInstance() the next getInstance() starts with an empty cache.
SpriteFrameCache* gInstance = nullptr;

// "{x,y}" -> two numbers; false when the text does not have that shape.
bool parsePair(const std::string& s, float* a, float* b) {
  // Blanks are dropped first, so "{1, 2}" and "{1,2}" read alike.
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t') t += c;
  // The extra %c catches text after the closing brace: "{1,2}" converts 2 values and passes,
  // "{1,2}x" converts 3 and is refused.
  char tail = 0;
  return std::sscanf(t.c_str(), "{%f,%f}%c", a, b, &tail) == 2;
}

// "{{x,y},{w,h}}"
bool parseRect(const std::string& s, Rect* r) {
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t') t += c;
  float x, y, w, h;
  char tail = 0;
  // Read into locals, so the caller's rectangle is untouched on failure.
  if (std::sscanf(t.c_str(), "{{%f,%f},{%f,%f}}%c", &x, &y, &w, &h, &tail) != 4) return false;
  *r = Rect(x, y, w, h);
  return true;
}

bool has(const ValueMap& m, const char* key) { return m.find(key) != m.end(); }
// Returns a reference into the map, or to the shared null value for a missing key, so the map must
// outlive the result.
const Value& at(const ValueMap& m, const char* key) {
  auto it = m.find(key);
  return it == m.end() ? Value::Null : it->second;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // The slash is kept so a file name can be appended directly: "ui/a.plist" gives "ui/", and
  // "a.plist" gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot counts as an extension only after the last slash: "ui/a.plist" becomes "ui/a.png", but
  // "v1.2/list" becomes "v1.2/list.png".
  std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? path.substr(0, dot)
                                                                                              : path;
  return base + ".png";
}

// One frame of the list; false when its values do not parse.
bool readFrame(int format, const ValueMap& f, Rect* rect, bool* rotated, Vec2* offset, Size* original,
               std::vector<std::string>* aliases) {
  *rotated = false;
  switch (format) {
    case 0: {
      if (!has(f, "x") || !has(f, "y") || !has(f, "width") || !has(f, "height")) return false;
      *rect = Rect(at(f, "x").asFloat(), at(f, "y").asFloat(), at(f, "width").asFloat(), at(f, "height").asFloat());
      *offset = Vec2(at(f, "offsetX").asFloat(), at(f, "offsetY").asFloat());
      // The sign of the original size is ignored; if either side is zero, the frame counts as
      // untrimmed and takes the rectangle's size.
      float ow = std::abs(at(f, "originalWidth").asFloat()), oh = std::abs(at(f, "originalHeight").asFloat());
      *original = (ow > 0 && oh > 0) ? Size(ow, oh) : rect->size;
      return true;
    }
    // Formats 1 and 2 share their keys, except that only format 2 reads the rotated flag.
    case 1:
    case 2: {
      if (!parseRect(at(f, "frame").asString(), rect)) return false;
      if (format == 2) *rotated = at(f, "rotated").asBool();
      float ox = 0, oy = 0, sw = 0, sh = 0;
      // A missing offset means zero, but one that is present and unreadable rejects the frame.
      if (has(f, "offset") && !parsePair(at(f, "offset").asString(), &ox, &oy)) return false;
      if (has(f, "sourceSize") && !parsePair(at(f, "sourceSize").asString(), &sw, &sh)) return false;
      *offset = Vec2(ox, oy);
      *original = has(f, "sourceSize") ? Size(sw, sh) : rect->size;
      return true;
    }
    // Position comes from textureRect and size from spriteSize: textureRect {{10,20},{30,40}} with
    // spriteSize {40,30} gives a rectangle at 10,20 that is 40 wide and 30 high.
    case 3: {
      float w, h, ox = 0, oy = 0, sw, sh;
      Rect texRect;
      if (!parsePair(at(f, "spriteSize").asString(), &w, &h)) return false;
      if (!parseRect(at(f, "textureRect").asString(), &texRect)) return false;
      if (has(f, "spriteOffset") && !parsePair(at(f, "spriteOffset").asString(), &ox, &oy)) return false;
      // Unlike the offset, an unreadable source size is tolerated. Both values are reset, as a
      // partial parse may have written one of them.
      if (!parsePair(at(f, "spriteSourceSize").asString(), &sw, &sh)) {
        sw = w;
        sh = h;
      }
      *rect = Rect(texRect.origin.x, texRect.origin.y, w, h);
      *rotated = at(f, "textureRotated").asBool();
      *offset = Vec2(ox, oy);
      *original = Size(sw, sh);
      for (const auto& a : at(f, "aliases").asValueVector()) aliases->push_back(a.asString());
      return true;
    }
    default:
      return false;
  }
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (!gInstance) gInstance = new SpriteFrameCache();
  return gInstance;
}

void SpriteFrameCache::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

bool SpriteFrameCache::readList(const std::string& plist, std::string* fullPath, ValueMap* dict) const {
  *fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
  if (fullPath->empty()) {
    log(LogPriority::Error, "engine", "SpriteFrameCache: atlas list not found: %s", plist.c_str());
    return false;
  }
  *dict = FileUtils::getInstance()->getValueMapFromFile(*fullPath);
  // An empty dictionary means the reader already logged why.
  if (dict->empty()) return false;
  // A missing key yields the null value, so this one test covers both an absent and a wrongly
  // typed entry.
  if (at(*dict, "frames").getType() != Value::Type::MAP) {
    log(LogPriority::Error, "engine", "SpriteFrameCache: %s has no \"frames\" dictionary", fullPath->c_str());
    return false;
  }
  return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  // All three overloads test this first, so a list already loaded is not read again, even when a
  // different texture is passed.
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  std::string full;
  ValueMap dict;
  if (!readList(plist, &full, &dict)) return false;
  const ValueMap& meta = at(dict, "metadata").asValueMap();
  std::string textureName = at(meta, "textureFileName").asString();
  // The name in the list is relative to the list's folder: "ui/a.plist" naming "b.png" loads
  // "ui/b.png", and with no name it loads "ui/a.png".
  std::string texturePath = textureName.empty() ? withPngExtension(full) : folderOf(full) + textureName;
  Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
  if (!texture) return false;  // the texture cache logged it
  return addFrames(full, dict, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  std::string full;
  ValueMap dict;
  if (!readList(plist, &full, &dict)) return false;
  // This path is used as given, not joined to the list's folder.
  Texture2D* texture = TextureCache::getInstance()->addImage(textureFileName);
  if (!texture) return false;
  return addFrames(full, dict, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
  if (isSpriteFramesWithFileLoaded(plist)) return true;
  if (!texture) {
    log(LogPriority::Error, "engine", "SpriteFrameCache: no texture for %s", plist.c_str());
    return false;
  }
  std::string full;
  ValueMap dict;
  if (!readList(plist, &full, &dict)) return false;
  return addFrames(full, dict, texture);
}

bool SpriteFrameCache::addFrames(const std::string& plistFull, const ValueMap& dict, Texture2D* texture) {
  const ValueMap& meta = at(dict, "metadata").asValueMap();
  // A list without a format entry is read as format 0.
  int format = has(meta, "format") ? at(meta, "format").asInt() : 0;
  if (format < 0 || format > 3) {
    log(LogPriority::Error, "engine", "SpriteFrameCache: %s has unsupported format %d", plistFull.c_str(), format);
    return false;
  }
  std::vector<std::string> names;
  int skipped = 0;
  for (const auto& [name, value] : at(dict, "frames").asValueMap()) {
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
    std::vector<std::string> aliases;
    // A bad entry is skipped and counted, and the rest still load; the result is true even if
    // every entry was skipped.
    if (value.getType() != Value::Type::MAP ||
        !readFrame(format, value.asValueMap(), &rect, &rotated, &offset, &original, &aliases) ||
        rect.size.width < 0 || rect.size.height < 0) {
      ++skipped;
      continue;
    }
    // The frame arrives autoreleased, and addSpriteFrame() takes the reference that keeps it
    // alive.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
    addSpriteFrame(frame, name);
    names.push_back(name);
    // Aliases store the real name, not the frame, so they follow a frame replaced under that name.
    for (const auto& a : aliases) _aliases[a] = name;
  }
  if (skipped > 0)
    log(LogPriority::Error, "engine", "SpriteFrameCache: %s: %d malformed frames skipped", plistFull.c_str(),
        skipped);
  // Recorded only at the end, which is what marks the list as loaded.
  _framesOfFile[plistFull] = std::move(names);
  return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
  std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
  return !full.empty() && _framesOfFile.count(full) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  // Retained before the old frame is released, so adding the same frame under its own name again
  // cannot destroy it.
  frame->retain();
  auto it = _frames.find(name);
  if (it != _frames.end()) {
    it->second->release();
    it->second = frame;
  } else {
    _frames[name] = frame;
  }
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
  // A real name wins over an alias of the same spelling, and an alias is followed one step only.
  auto it = _frames.find(name);
  if (it != _frames.end()) return it->second;
  auto alias = _aliases.find(name);
  if (alias != _aliases.end()) {
    it = _frames.find(alias->second);
    if (it != _frames.end()) return it->second;
  }
  return nullptr;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  SpriteFrame* f = findSpriteFrame(name);
  if (!f) log(LogPriority::Warn, "engine", "SpriteFrameCache: no frame named %s", name.c_str());
  return f;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
  auto it = _frames.find(name);
  if (it == _frames.end()) {
    auto alias = _aliases.find(name);
    if (alias == _aliases.end()) return;
    // Removing by an alias removes the real frame too, not just the alias. Other aliases of that
    // frame stay in the map and find nothing until the name is added again.
    it = _frames.find(alias->second);
    _aliases.erase(alias);
    if (it == _frames.end()) return;
  }
  // The pointer is saved first, because erasing the entry invalidates the iterator.
  SpriteFrame* f = it->second;
  _frames.erase(it);
  f->release();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
  auto it = _framesOfFile.find(full);
  if (it == _framesOfFile.end()) return;
  // Moved out before the erase, which destroys the stored list.
  std::vector<std::string> names = std::move(it->second);
  _framesOfFile.erase(it);
  for (const auto& n : names) removeSpriteFrameByName(n);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
  // Names are collected first because removal erases from _frames, which must not happen while
  // looping over it.
  std::vector<std::string> names;
  for (auto& [name, f] : _frames)
    if (f->getTexture() == texture) names.push_back(name);
  for (const auto& n : names) removeSpriteFrameByName(n);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
  std::vector<std::string> names;
  for (auto& [name, f] : _frames)
    if (f->getReferenceCount() == 1) names.push_back(name);
  for (const auto& n : names) removeSpriteFrameByName(n);
  if (!names.empty()) {
    // Lists whose frames are all gone may be read again.
    for (auto it = _framesOfFile.begin(); it != _framesOfFile.end();) {
      bool any = false;
      // A list stays loaded while at least one of its names is still in _frames, whichever list
      // the present frame came from.
      for (const auto& n : it->second) any = any || _frames.count(n) > 0;
      // erase() returns the next entry, so the loop goes on without touching the removed one.
      it = any ? std::next(it) : _framesOfFile.erase(it);
    }
  }
}

void SpriteFrameCache::removeSpriteFrames() {
  // The references are given back before the map is cleared, since the map holds plain pointers
  // and would not release them.
  for (auto& [name, f] : _frames) f->release();
  _frames.clear();
  _framesOfFile.clear();
  _aliases.clear();
}

}  // namespace engine
