/*
 * Turns one layer of a parsed map into quads grouped by tile set, and hands single cells over to
 * sprites on request. init copies the tile numbers, sorts the map's sets and loads their pictures.
 * Edits and colour changes only set _quadsDirty, and the next draw rebuilds the batches before it
 * queues them. A cell is shown either by a quad or by its sprite: _tileSprites records the
 * sprites, and rebuildQuads leaves out cells whose sprite is still a child of the layer.
 */
#include "engine/nodes/TMXLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TMXMapInfo.h"
#include "engine/nodes/TMXTilesetInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {
// The set's picture with its transparent colour keyed out, cached under a key of its own so that
// other users of the same picture still get it as it is. Only opaque pixels match: premultiplied
// colours equal the file's only there.
Texture2D* loadSheet(const TMXTilesetInfo* set) {
  TextureCache* cache = TextureCache::getInstance();
  if (!set->hasTransparentColor) return cache->addImage(set->sourceImage);
  const Color3B& key = set->transparentColor;
  std::string full = FileUtils::getInstance()->fullPathForFilename(set->sourceImage);
  // The colour is part of the key, so two sets that key the same picture differently get separate
  // textures: red 255, green 0, blue 255 ends in "#trans=ff00ff".
  std::string cacheKey = formatString("%s#trans=%02x%02x%02x", full.c_str(), key.r, key.g, key.b);
  if (Texture2D* cached = cache->getTextureForKey(cacheKey)) return cached;
  auto* image = new Image();
  Texture2D* texture = nullptr;
  if (image->initWithImageFile(full)) {  // logs on failure
    int channels = image->hasAlpha() ? 4 : 3;
    size_t pixels = static_cast<size_t>(image->getWidth()) * image->getHeight();
    const unsigned char* src = image->getData();
    std::vector<unsigned char> rgba(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
      const unsigned char* p = src + i * channels;
      unsigned char a = channels == 4 ? p[3] : 255;
      bool keyed = a == 255 && p[0] == key.r && p[1] == key.g && p[2] == key.b;
      // A keyed pixel becomes zero in all four channels. That is valid with or without
      // premultiplied alpha, and the key colour cannot bleed into neighbours when the texture is
      // filtered.
      for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = keyed ? 0 : p[c];
      rgba[i * 4 + 3] = keyed ? 0 : a;
    }
    auto* keyedImage = new Image();
    // A picture without alpha is passed as premultiplied: its pixels are now either opaque or all
    // zero, and both look the same in either form.
    if (keyedImage->initWithRawData(rgba.data(), rgba.size(), image->getWidth(), image->getHeight(), 8,
                                    !image->hasAlpha() || image->hasPremultipliedAlpha()))
      texture = cache->addImage(keyedImage, cacheKey);
    keyedImage->release();
  }
  image->release();
  return texture;
}
}  // namespace

// When init fails halfway, the destructor releases whatever had been retained up to then, so init
// needs no cleanup of its own.
TMXLayer* TMXLayer::create(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
  auto* l = new TMXLayer();
  if (!l->init(tileset, layerInfo, mapInfo)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

TMXLayer::~TMXLayer() {
  for (auto& [i, s] : _tileSprites) s->release();
  if (_tileset) _tileset->release();
  for (auto* t : _tilesets) t->release();
  for (auto* t : _textures)
    if (t) t->release();
}

bool TMXLayer::init(TMXTilesetInfo* tileset, TMXLayerInfo* layerInfo, TMXMapInfo* mapInfo) {
  if (!Node::init() || !layerInfo || !mapInfo) return false;
  _layerName = layerInfo->name;
  _layerSize = layerInfo->layerSize;
  // A copy, so later edits of the layer leave the map info's numbers alone.
  _tiles = layerInfo->tiles;
  _properties = layerInfo->properties;
  _mapTileSize = mapInfo->getTileSize();
  _orientation = mapInfo->getOrientation();
  std::vector<TMXTilesetInfo*> sets = mapInfo->getTilesets();
  // getTileSetForGID takes the last set that fits, which is right only in ascending order.
  std::stable_sort(sets.begin(), sets.end(),
                   [](const TMXTilesetInfo* a, const TMXTilesetInfo* b) { return a->firstGid < b->firstGid; });
  for (TMXTilesetInfo* set : sets) {
    Texture2D* t = nullptr;
    // A set without a picture (one per tile, logged by the map) stays, so that its numbers are
    // not taken for tiles of the set before it; its tiles are not drawn.
    if (!set->sourceImage.empty()) {
      if (!FileUtils::getInstance()->isFileExist(set->sourceImage)) {
        log(LogPriority::Error, "engine", "TMXLayer: layer %s: tile set picture %s not found", _layerName.c_str(),
            set->sourceImage.c_str());
        return false;
      }
      t = loadSheet(set);
      if (!t) return false;  // the cache or the image said why
      // Fills in a size the map file did not give. It is written to the set itself, which the map
      // shares with its other layers.
      if (set->imageSize.width <= 0 || set->imageSize.height <= 0)
        set->imageSize = Size(float(t->getPixelsWide()), float(t->getPixelsHigh()));
      t->retain();
    }
    // Set and texture are pushed together, a null texture included, because textureFor and
    // rebuildQuads use one index for both vectors.
    set->retain();
    _tilesets.push_back(set);
    _textures.push_back(t);
  }
  _tileset = tileset ? tileset : (_tilesets.empty() ? nullptr : _tilesets.front());
  if (_tileset) _tileset->retain();
  setOpacity(layerInfo->opacity);
  setVisible(layerInfo->visible);
  // The file's offset grows downwards and node positions grow upwards, hence the sign.
  setPosition(Vec2(layerInfo->offset.x, -layerInfo->offset.y));
  // An isometric layer spans half a tile per column and per row: 10 by 6 tiles of 64 by 32 give 16
  // * 32 = 512 by 16 * 16 = 256.
  float w = _layerSize.width, h = _layerSize.height;
  if (_orientation == TMXOrientationIso)
    setContentSize(Size((w + h) * _mapTileSize.width / 2, (w + h) * _mapTileSize.height / 2));
  else
    setContentSize(Size(w * _mapTileSize.width, h * _mapTileSize.height));
  return true;
}

bool TMXLayer::validCoordinate(const Vec2& c, int* index) const {
  // Written as a negated "inside" test so that NaN, which fails every comparison, is refused too.
  // The test comes before the casts, so they see only values in range.
  if (!(c.x >= 0 && c.y >= 0 && c.x < _layerSize.width && c.y < _layerSize.height)) return false;
  // Fractions are cut off: (2.7, 1.2) in a layer 10 wide is cell (2, 1), index 12. On failure the
  // index is left unset.
  int x = static_cast<int>(c.x), y = static_cast<int>(c.y);
  *index = x + y * static_cast<int>(_layerSize.width);
  return true;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags) const {
  int i;
  if (!validCoordinate(tileCoordinate, &i)) {
    if (flags) *flags = TMXTileFlags(0);
    return 0;
  }
  // A stored 0x80000005 yields tile 5 and the horizontal flag.
  uint32_t raw = _tiles[i];
  if (flags) *flags = TMXTileFlags(raw & kTMXFlipedAll);
  return raw & kTMXFlippedMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
  setTileGID(gid & kTMXFlippedMask, tileCoordinate, TMXTileFlags(gid & kTMXFlipedAll));
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate, TMXTileFlags flags) {
  int i;
  if (!validCoordinate(tileCoordinate, &i)) {
    log(LogPriority::Warn, "engine", "TMXLayer: %s: tile (%g, %g) is outside the layer", _layerName.c_str(),
        tileCoordinate.x, tileCoordinate.y);
    return;
  }
  // An empty cell is stored as plain 0 whatever flags came along, so comparing with 0 is enough
  // below. Masking both parts keeps stray bits of one out of the other.
  uint32_t raw = (gid & kTMXFlippedMask) == 0 ? 0 : ((gid & kTMXFlippedMask) | (flags & kTMXFlipedAll));
  if (_tiles[i] == raw) return;
  _tiles[i] = raw;
  _quadsDirty = true;
  auto it = _tileSprites.find(i);
  if (it == _tileSprites.end()) return;
  // The sprite is given up when the cell has nothing to show or when the sprite has left this
  // layer. In the latter case the new tile is drawn as a quad.
  if (raw == 0 || !pictured(raw) || it->second->getParent() != this) {
    Sprite* s = it->second;
    // The map's reference keeps the sprite alive through removeChild, so release comes last. The
    // base method is enough, as the quads are already marked dirty.
    _tileSprites.erase(it);
    if (s->getParent() == this) Node::removeChild(s, true);
    s->release();
  } else {
    // Sets position and rotation anew as well, so a sprite that had been moved returns to its
    // cell.
    setupTileSprite(it->second, i);
  }
}

void TMXLayer::removeTileAt(const Vec2& tileCoordinate) { setTileGID(0, tileCoordinate); }

// Null means either a set without a picture or a set that is not in this layer.
Texture2D* TMXLayer::textureFor(const TMXTilesetInfo* set) const {
  for (size_t k = 0; k < _tilesets.size(); ++k)
    if (_tilesets[k] == set) return _textures[k];
  return nullptr;
}

// Takes numbers with or without flip bits, since getTileSetForGID masks them.
bool TMXLayer::pictured(uint32_t gid) const {
  TMXTilesetInfo* set = getTileSetForGID(gid);
  return set && textureFor(set);
}

// The parent is checked because a sprite can leave the layer while its entry stays. Such an entry
// does not count, and the tile is drawn as a quad again.
bool TMXLayer::tileHasSprite(int index) const {
  auto it = _tileSprites.find(index);
  return it != _tileSprites.end() && it->second->getParent() == this;
}

// Flips of the file in sprite terms: the diagonal flip (a transpose) is a quarter turn clockwise
// seen through a mirror, so the four diagonal cases become turns with or without a flip.
void TMXLayer::setupTileSprite(Sprite* sprite, int index) const {
  uint32_t raw = _tiles[index];
  TMXTilesetInfo* set = getTileSetForGID(raw);
  if (!set) return;
  Texture2D* tex = textureFor(set);
  if (sprite->getTexture() != tex) sprite->setTexture(tex);
  sprite->setTextureRect(set->getRectForGID(raw));
  int w = static_cast<int>(_layerSize.width);
  Vec2 p = getPositionAt(Vec2(float(index % w), float(index / w))) + Vec2(set->tileOffset.x, -set->tileOffset.y);
  // With the anchor in the middle, turns and flips leave the tile in its place. A 32 by 32 tile
  // whose corner is at (64, 32) gets its centre at (80, 48).
  sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  sprite->setPosition(p + Vec2(set->tileSize.width / 2, set->tileSize.height / 2));
  bool h = raw & kTMXTileHorizontalFlag, v = raw & kTMXTileVerticalFlag;
  // These cases must match the corner swaps in rebuildQuads. Diagonal with horizontal, for
  // example, puts the picture's top left at the top right there, which is a plain 90 degree turn
  // here.
  if (raw & kTMXTileDiagonalFlag) {
    if (h && v) {
      sprite->setRotation(90);
      sprite->setFlippedX(true);
      sprite->setFlippedY(false);
    } else {
      sprite->setRotation(v ? 270 : 90);
      sprite->setFlippedX(false);
      sprite->setFlippedY(!h && !v);
    }
  } else {
    // Rotation and both flips are set in every branch, because a reused sprite still has those of
    // its previous tile.
    sprite->setRotation(0);
    sprite->setFlippedX(h);
    sprite->setFlippedY(v);
  }
}

Sprite* TMXLayer::getTileAt(const Vec2& tileCoordinate) {
  int i;
  if (!validCoordinate(tileCoordinate, &i) || (_tiles[i] & kTMXFlippedMask) == 0 || !pictured(_tiles[i]))
    return nullptr;
  auto it = _tileSprites.find(i);
  if (it != _tileSprites.end()) {
    // Repeated calls give the same sprite while it is a child. A stale entry is released and a new
    // sprite made.
    if (it->second->getParent() == this) return it->second;
    it->second->release();
    _tileSprites.erase(it);
  }
  Sprite* sprite = Sprite::create();
  if (!sprite) return nullptr;
  setupTileSprite(sprite, i);
  // This reference belongs to _tileSprites and lets tileHasSprite look at the sprite even after it
  // was removed from the layer.
  sprite->retain();
  _tileSprites[i] = sprite;
  // The tile index serves as z order, so sprites of lower rows come over those of higher rows.
  addChild(sprite, i);
  _quadsDirty = true;
  return sprite;
}

// The child may be a tile's sprite, and the rebuild then brings the tile back as a quad. To empty
// the cell, use removeTileAt.
void TMXLayer::removeChild(Node* child, bool cleanup) {
  Node::removeChild(child, cleanup);
  _quadsDirty = true;
}

// Does no range check. With 10 by 10 isometric tiles of 64 by 32, tile (0, 0) lies at (288, 288)
// and tile (9, 9) at (288, 0).
Vec2 TMXLayer::getPositionAt(const Vec2& c) const {
  float tw = _mapTileSize.width, th = _mapTileSize.height;
  if (_orientation == TMXOrientationIso)
    return Vec2(tw / 2 * (_layerSize.width + c.x - c.y - 1), th / 2 * ((_layerSize.height * 2 - c.x - c.y) - 2));
  return Vec2(c.x * tw, (_layerSize.height - c.y - 1) * th);
}

// With first numbers 1 and 101, tile 100 belongs to the first set and 101 to the second. A number
// below the first set, such as 0, gives null.
TMXTilesetInfo* TMXLayer::getTileSetForGID(uint32_t gid) const {
  gid &= kTMXFlippedMask;
  TMXTilesetInfo* found = nullptr;
  for (TMXTilesetInfo* t : _tilesets)
    if (t->firstGid <= gid) found = t;
  return found;
}

Value TMXLayer::getProperty(const std::string& name) const {
  auto it = _properties.find(name);
  return it == _properties.end() ? Value() : it->second;
}

void TMXLayer::rebuildQuads() {
  _quadsDirty = false;
  _batches.clear();
  int w = static_cast<int>(_layerSize.width);
  std::vector<int> order;
  order.reserve(_tiles.size());
  for (int i = 0; i < static_cast<int>(_tiles.size()); ++i)
    if ((_tiles[i] & kTMXFlippedMask) && !tileHasSprite(i)) order.push_back(i);
  // Isometric tiles further back (smaller x + y) are drawn first.
  if (_orientation == TMXOrientationIso)
    std::stable_sort(order.begin(), order.end(), [w](int a, int b) { return a % w + a / w < b % w + b / w; });
  // Batch index for each set, -1 until its first tile. An index is kept because pointers into
  // _batches would break as it grows.
  std::vector<int> batchOf(_tilesets.size(), -1);
  // Colour and opacity are baked into the vertices, which is why updateColor marks the quads
  // dirty.
  uint8_t a = _displayedOpacity;
  for (int i : order) {
    uint32_t raw = _tiles[i];
    TMXTilesetInfo* set = getTileSetForGID(raw);
    if (!set) continue;
    size_t s = static_cast<size_t>(std::find(_tilesets.begin(), _tilesets.end(), set) - _tilesets.begin());
    Texture2D* tex = _textures[s];
    if (!tex) continue;
    if (batchOf[s] < 0) {
      batchOf[s] = static_cast<int>(_batches.size());
      _batches.emplace_back();
      _batches.back().tileset = set;
      _batches.back().texture = tex;
    }
    // A premultiplied texture needs the tint multiplied by opacity too. The division rounds: 200
    // at opacity 128 gives 25727 / 255 = 100.
    bool pre = tex->hasPremultipliedAlpha();
    auto mul = [](int x, int y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    Color4B color(pre ? mul(_displayedColor.r, a) : _displayedColor.r, pre ? mul(_displayedColor.g, a) : _displayedColor.g,
                  pre ? mul(_displayedColor.b, a) : _displayedColor.b, a);
    Rect r = set->getRectForGID(raw);
    // Pixels become fractions of the texture: x 32 and width 32 in a picture 256 wide give 0.125
    // to 0.25. v0 is the upper edge.
    float pw = float(tex->getPixelsWide()), ph = float(tex->getPixelsHigh());
    float u0 = r.origin.x / pw, v0 = r.origin.y / ph, u1 = (r.origin.x + r.size.width) / pw,
          v1 = (r.origin.y + r.size.height) / ph;
    // Corner texture coordinates, then the file's flips: diagonal first, then horizontal, vertical.
    Tex2F tl{u0, v0}, tr{u1, v0}, bl{u0, v1}, br{u1, v1};
    if (raw & kTMXTileDiagonalFlag) std::swap(tr, bl);
    if (raw & kTMXTileHorizontalFlag) {
      std::swap(tl, tr);
      std::swap(bl, br);
    }
    if (raw & kTMXTileVerticalFlag) {
      std::swap(tl, bl);
      std::swap(tr, br);
    }
    // The same place as in setupTileSprite. Change both together, or a tile jumps when getTileAt
    // gives it a sprite.
    Vec2 p = getPositionAt(Vec2(float(i % w), float(i / w))) + Vec2(set->tileOffset.x, -set->tileOffset.y);
    // The size is the set's own, so tiles larger than the map's grid extend up and to the right of
    // their cell.
    float qw = set->tileSize.width, qh = set->tileSize.height;
    V3F_C4B_T2F_Quad q;
    q.tl = {Vec3(p.x, p.y + qh, 0), color, tl};
    q.bl = {Vec3(p.x, p.y, 0), color, bl};
    q.tr = {Vec3(p.x + qw, p.y + qh, 0), color, tr};
    q.br = {Vec3(p.x + qw, p.y, 0), color, br};
    _batches[batchOf[s]].quads.push_back(q);
  }
}

void TMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
  if (!renderer) return;
  // Any number of edits between two draws costs one rebuild.
  if (_quadsDirty) rebuildQuads();
  GLProgramState* state =
      GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
  if (!state) return;
  for (Batch& b : _batches) {
    if (b.quads.empty()) continue;
    // Must agree with the colour multiplication in rebuildQuads, which asks the same question of
    // the texture.
    BlendFunc blend = b.texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    b.command.init(_globalZOrder, b.texture, state, blend, b.quads.data(), static_cast<int>(b.quads.size()), transform,
                   flags);
    // The renderer receives the address of a command inside _batches, so that vector must not
    // change while the command is queued.
    renderer->addCommand(&b.command);
  }
}

}  // namespace engine
