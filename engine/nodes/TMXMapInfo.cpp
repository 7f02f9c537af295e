/*
 * Reads a tile map's XML into tile sets, layers, object groups and properties, refusing what the
 * other classes could not handle. Both create functions settle the folder for relative names and
 * leave the work to parse, which goes once through the children of the map element. The first
 * error logs a line and ends the parse, and the half-filled object is deleted. For that reason
 * each set, layer and group is retained and stored before its contents are checked. Tile numbers
 * keep their flip bits in layers but are split from them in objects.
 */
#include "engine/nodes/TMXMapInfo.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/base/DataCodec.h"
#include "engine/base/Log.h"
#include "engine/nodes/TMXLayerInfo.h"
#include "engine/nodes/TMXObjectGroup.h"
#include "engine/nodes/TMXTilesetInfo.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// Keeps the slash, as joined simply appends: "maps/a.tmx" gives "maps/". A bare file name gives an
// empty folder.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A relative name against a folder; absolute names stay as they are.
std::string joined(const std::string& folder, const std::string& name) {
  // An empty name stays empty, so it cannot turn into the folder itself.
  if (name.empty() || FileUtils::isAbsolutePath(name)) return name;
  return folder + name;
}

// Each value is stored as a string, whatever type the file declares. Of two properties with the
// same name the later one wins.
void readProperties(const pugi::xml_node& owner, ValueMap* out) {
  for (pugi::xml_node p : owner.child("properties").children("property")) {
    const char* name = p.attribute("name").as_string();
    // Multi-line values live in the element's text.
    pugi::xml_attribute value = p.attribute("value");
    (*out)[name] = Value(std::string(value ? value.as_string() : p.text().as_string()));
  }
}

// Comma-separated tile numbers; false on anything but digits, commas and whitespace.
bool readCsv(const char* text, std::vector<uint32_t>* out) {
  // Does not check the count, which parse compares with the layer size. "5, 2147483653" gives 5
  // and 0x80000005, the latter being tile 5 with the horizontal flag.
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
    // Reached after a trailing comma or in blank text, both of which are accepted.
    if (!*p) break;
    char* end = nullptr;
    // strtoul sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    unsigned long v = std::strtoul(p, &end, 10);
    // strtoul accepts a minus sign and wraps the value, so the sign is refused explicitly. The
    // upper bound matters where unsigned long has 64 bits; with 32 bits errno reports the
    // overflow.
    if (end == p || errno != 0 || v > 0xFFFFFFFFul || *p == '-') return false;
    out->push_back(static_cast<uint32_t>(v));
    p = end;
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
    // After a number only a comma or the end may follow, so "1 2" is refused.
    if (*p == ',') ++p;
    else if (*p) return false;
  }
  return true;
}

// "rrggbb" or "#rrggbb".
bool readColour(const char* text, Color3B* out) {
  if (*text == '#') ++text;
  // Length and digits are checked first because strtoul alone would also take signs, blanks and a
  // "0x" prefix. "#ff00ff" gives red 255, green 0, blue 255.
  if (std::strlen(text) != 6 || std::strspn(text, "0123456789abcdefABCDEF") != 6) return false;
  unsigned long v = std::strtoul(text, nullptr, 16);
  *out = Color3B(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
  return true;
}

// fail returns false so that parse can log and leave in one statement.
struct Reader {
  std::string file;  // for log lines
  bool fail(const char* what) {
    log(LogPriority::Error, "engine", "TMXMapInfo: %s: %s", file.c_str(), what);
    return false;
  }
};
}  // namespace

TMXMapInfo* TMXMapInfo::create(const std::string& tmxFile) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(tmxFile);
  if (full.empty()) {
    log(LogPriority::Error, "engine", "TMXMapInfo: map file not found: %s", tmxFile.c_str());
    return nullptr;
  }
  auto* info = new TMXMapInfo();
  info->_filename = full;
  // Names inside the map are relative to the map's own folder, not to the caller's.
  if (!info->parse(FileUtils::getInstance()->getStringFromFile(full), folderOf(full))) {
    // Deleted directly, since the object is not in the autorelease pool yet. The destructor
    // releases the parts read so far.
    delete info;
    return nullptr;
  }
  info->autorelease();
  return info;
}

TMXMapInfo* TMXMapInfo::createWithXML(const std::string& xml, const std::string& resourcePath) {
  auto* info = new TMXMapInfo();
  info->_filename = "(text)";
  std::string folder = resourcePath;
  // joined needs the closing slash. An empty path stays empty, so names are then used as written.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (!info->parse(xml, folder)) {
    delete info;
    return nullptr;
  }
  info->autorelease();
  return info;
}

// Gives back the references parse took, also after a parse that stopped early.
TMXMapInfo::~TMXMapInfo() {
  for (auto* l : _layers) l->release();
  for (auto* t : _tilesets) t->release();
  for (auto* g : _objectGroups) g->release();
}

bool TMXMapInfo::parse(const std::string& xml, const std::string& folder) {
  Reader r{_filename};
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return r.fail("not well-formed XML");
  pugi::xml_node map = doc.child("map");
  if (!map) return r.fail("no <map> element");

  // A map without the attribute counts as orthogonal.
  std::string orientation = map.attribute("orientation").as_string("orthogonal");
  if (orientation == "orthogonal") _orientation = TMXOrientationOrtho;
  else if (orientation == "isometric") _orientation = TMXOrientationIso;
  else return r.fail(("unsupported orientation " + orientation).c_str());
  if (map.attribute("infinite").as_int(0) != 0)
    return r.fail("infinite maps (layer data in chunks) are not supported");
  int w = map.attribute("width").as_int(0), h = map.attribute("height").as_int(0);
  int tw = map.attribute("tilewidth").as_int(0), th = map.attribute("tileheight").as_int(0);
  if (w <= 0 || h <= 0 || tw <= 0 || th <= 0) return r.fail("map or tile size is not positive");
  // Multiplied as long long, since two large ints could overflow. The limit is 16777216 tiles,
  // 4096 by 4096 for example, and each side up to it is also exact as a float in Size.
  if (static_cast<long long>(w) * h > (1 << 24)) return r.fail("map has too many tiles");
  _mapSize = Size(float(w), float(h));
  _tileSize = Size(float(tw), float(th));
  readProperties(map, &_properties);

  // Only direct children with the three tags below are read; others are passed over without a log
  // line.
  for (pugi::xml_node node : map.children()) {
    std::string tag = node.name();
    if (tag == "tileset") {
      // Must live as long as ts, because a pugixml node is only a handle into its document.
      pugi::xml_document external;
      pugi::xml_node ts = node;
      std::string tsFolder = folder;
      if (const char* source = node.attribute("source").as_string(nullptr)) {
        std::string path = joined(folder, source);
        std::string text = FileUtils::getInstance()->getStringFromFile(path);
        if (text.empty() || !external.load_buffer(text.data(), text.size()) || !external.child("tileset"))
          return r.fail(("tile set file missing or malformed: " + path).c_str());
        ts = external.child("tileset");
        // Pictures of an external set are relative to that set's file: with "maps/../sets/b.tsx"
        // they are looked up in "maps/../sets/".
        tsFolder = folderOf(path);
      }
      TMXTilesetInfo* info = TMXTilesetInfo::create();
      info->retain();
      _tilesets.push_back(info);
      // Taken from the map's own element even for an external set, because the number is given by
      // the map. The bound leaves the three flip bits free.
      long firstGid = node.attribute("firstgid").as_llong(1);
      if (firstGid < 1 || firstGid > static_cast<long>(kTMXFlippedMask)) return r.fail("bad firstgid");
      info->firstGid = static_cast<uint32_t>(firstGid);
      info->name = ts.attribute("name").as_string();
      // A set that gives no tile size takes the map's.
      info->tileSize = Size(ts.attribute("tilewidth").as_float(float(tw)), ts.attribute("tileheight").as_float(float(th)));
      if (info->tileSize.width <= 0 || info->tileSize.height <= 0) return r.fail("tile set tile size is not positive");
      info->spacing = ts.attribute("spacing").as_float(0);
      info->margin = ts.attribute("margin").as_float(0);
      if (pugi::xml_node off = ts.child("tileoffset"))
        info->tileOffset = Vec2(off.attribute("x").as_float(0), off.attribute("y").as_float(0));
      pugi::xml_node image = ts.child("image");
      bool picturePerTile = false;
      // Decides between an image collection, which is tolerated, and a set with no picture at all,
      // which is an error.
      for (pugi::xml_node tile : ts.children("tile")) picturePerTile = picturePerTile || tile.child("image");
      if (!image && picturePerTile) {
        // An image collection: the map still loads, without those tiles.
        log(LogPriority::Warn, "engine",
            "TMXMapInfo: %s: tile set %s has one picture per tile, which is not supported; its tiles are not drawn",
            _filename.c_str(), info->name.c_str());
      } else if (!image || !*image.attribute("source").as_string()) {
        return r.fail(("tile set without one picture: " + info->name).c_str());
      } else {
        info->sourceImage = joined(tsFolder, image.attribute("source").as_string());
        // Zero when the file gives no size; TMXLayer::init then takes it from the loaded picture.
        info->imageSize = Size(image.attribute("width").as_float(0), image.attribute("height").as_float(0));
        if (pugi::xml_attribute trans = image.attribute("trans")) {
          if (!readColour(trans.as_string(), &info->transparentColor))
            return r.fail(("tile set transparent colour is not six hex digits: " + info->name).c_str());
          info->hasTransparentColor = true;
        }
      }
      for (pugi::xml_node tile : ts.children("tile")) {
        long long id = tile.attribute("id").as_llong(-1);
        if (id < 0) return r.fail("tile without id");
        // Bounded before the first number is added: the sum must stay a tile number.
        if (id > static_cast<long long>(kTMXFlippedMask - info->firstGid)) return r.fail("tile id out of range");
        ValueMap props;
        readProperties(tile, &props);
        // The key is the number used in layers: id 4 of a set starting at 101 is stored under 105.
        // Tiles without properties get no entry.
        if (!props.empty()) _tileProperties[static_cast<int>(info->firstGid + id)] = Value(std::move(props));
      }
    } else if (tag == "layer") {
      TMXLayerInfo* layer = TMXLayerInfo::create();
      layer->retain();
      _layers.push_back(layer);
      layer->name = node.attribute("name").as_string();
      // The layer's own size counts, with the map's as default, and it has to pass the same limit.
      int lw = node.attribute("width").as_int(w), lh = node.attribute("height").as_int(h);
      if (lw <= 0 || lh <= 0 || static_cast<long long>(lw) * lh > (1 << 24))
        return r.fail(("layer size is not positive: " + layer->name).c_str());
      layer->layerSize = Size(float(lw), float(lh));
      layer->visible = node.attribute("visible").as_int(1) != 0;
      float opacity = node.attribute("opacity").as_float(1);
      // Clamped before the cast so that it fits a byte. An opacity of 0.5 gives 127.5, rounded to
      // 128.
      layer->opacity = static_cast<uint8_t>(std::lround(255 * std::min(1.0f, std::max(0.0f, opacity))));
      // Kept with y down; TMXLayer::init changes the sign.
      layer->offset = Vec2(node.attribute("offsetx").as_float(0), node.attribute("offsety").as_float(0));
      readProperties(node, &layer->properties);
      pugi::xml_node data = node.child("data");
      if (!data) return r.fail(("layer without data: " + layer->name).c_str());
      if (data.child("chunk")) return r.fail("infinite maps (layer data in chunks) are not supported");
      std::string encoding = data.attribute("encoding").as_string();
      std::string compression = data.attribute("compression").as_string();
      size_t count = static_cast<size_t>(lw) * lh;
      if (encoding == "base64") {
        std::vector<uint8_t> bytes, inflated;
        if (!base64Decode(data.text().as_string(), &bytes))
          return r.fail(("layer data is not base64: " + layer->name).c_str());
        if (compression == "zlib" || compression == "gzip") {
          // One byte above the wanted size, so that overlong data cannot pass for data of the
          // right length. For 100 tiles that is 401.
          if (!inflateData(bytes.data(), bytes.size(), &inflated, count * 4 + 1))
            return r.fail(("layer data does not inflate: " + layer->name).c_str());
          bytes.swap(inflated);
        } else if (!compression.empty()) {
          return r.fail(("unsupported layer compression " + compression).c_str());
        }
        // Has to come before the loop, which reads four bytes for every tile without a further
        // check.
        if (bytes.size() != count * 4)
          return r.fail(("layer data does not hold one number per tile: " + layer->name).c_str());
        layer->tiles.resize(count);
        // Numbers are stored low byte first and are put together by shifts, so the host's byte
        // order does not matter. Bytes 05 00 00 80 become 0x80000005.
        for (size_t i = 0; i < count; ++i)
          layer->tiles[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 |
                            uint32_t(bytes[i * 4 + 2]) << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
      } else if (encoding == "csv") {
        if (!readCsv(data.text().as_string(), &layer->tiles))
          return r.fail(("layer CSV is malformed: " + layer->name).c_str());
      } else if (encoding.empty()) {
        // A tile element without a gid is an empty cell. Reading unsigned keeps the highest flip
        // bit.
        for (pugi::xml_node t : data.children("tile")) layer->tiles.push_back(t.attribute("gid").as_uint(0));
      } else {
        return r.fail(("unsupported layer encoding " + encoding).c_str());
      }
      // Covers the CSV and element forms. TMXLayer computes its index from the layer size alone,
      // so a shorter list would be read past its end.
      if (layer->tiles.size() != count)
        return r.fail(("layer data does not hold one number per tile: " + layer->name).c_str());
    } else if (tag == "objectgroup") {
      TMXObjectGroup* group = TMXObjectGroup::create();
      group->retain();
      _objectGroups.push_back(group);
      group->setGroupName(node.attribute("name").as_string());
      // Unlike a layer's offset, this one is turned to y up here.
      group->setPositionOffset(Vec2(node.attribute("offsetx").as_float(0), -node.attribute("offsety").as_float(0)));
      readProperties(node, &group->getProperties());
      float mapHeight = float(h) * float(th);
      for (pugi::xml_node o : node.children("object")) {
        ValueMap obj;
        // Custom properties go in first, so the built-in fields below overwrite any of the same
        // name.
        readProperties(o, &obj);
        float x = o.attribute("x").as_float(0), y = o.attribute("y").as_float(0);
        float ow = o.attribute("width").as_float(0), oh = o.attribute("height").as_float(0);
        obj["name"] = Value(std::string(o.attribute("name").as_string()));
        obj["type"] = Value(std::string(o.attribute("type").as_string()));
        obj["id"] = Value(o.attribute("id").as_int(0));
        obj["x"] = Value(x);
        // In a map 320 pixels high, y 64 and height 32 give 224 for a shape and 256 for a tile
        // object.
        pugi::xml_attribute gid = o.attribute("gid");
        // A tile object's y is its bottom edge, a shape's its top.
        obj["y"] = Value(gid ? mapHeight - y : mapHeight - y - oh);
        obj["width"] = Value(ow);
        obj["height"] = Value(oh);
        obj["rotation"] = Value(o.attribute("rotation").as_float(0));
        obj["visible"] = Value(o.attribute("visible").as_int(1) != 0);
        if (gid) {
          // The number without flip bits fits an int, and the flips go under a key of their own.
          // Objects without a gid have neither key.
          uint32_t raw = gid.as_uint(0);
          obj["gid"] = Value(static_cast<int>(raw & kTMXFlippedMask));
          obj["flags"] = Value(raw & kTMXFlipedAll);
        }
        if (o.child("ellipse")) obj["ellipse"] = Value(true);
        for (const char* shape : {"polygon", "polyline"}) {
          pugi::xml_node s = o.child(shape);
          if (!s) continue;
          ValueVector points;
          std::istringstream in(s.attribute("points").as_string());
          std::string pair;
          while (in >> pair) {
            size_t comma = pair.find(',');
            // A pair without a comma is skipped and the remaining points are kept.
            if (comma == std::string::npos) continue;
            ValueMap p;
            // strtof stops at the comma. Points are offsets from the object, so y only changes its
            // sign: "16,8" becomes (16, -8).
            p["x"] = Value(std::strtof(pair.c_str(), nullptr));
            p["y"] = Value(-std::strtof(pair.c_str() + comma + 1, nullptr));
            points.emplace_back(std::move(p));
          }
          // The two shapes use different keys, so a reader can tell a closed outline from an open
          // line.
          obj[std::strcmp(shape, "polygon") == 0 ? "points" : "polylinePoints"] = Value(std::move(points));
        }
        group->getObjects().emplace_back(std::move(obj));
      }
    }
  }
  // A map without any layer or tile set is accepted, and tile numbers are not checked against the
  // sets.
  return true;
}

}  // namespace engine
